// Time from Connect() to the first painted frame against the local test server, beside xfreerdp's time to
// its first frame on the same server, and the memory each session costs.
#include "TXfreerdpProbe.h"

#include "../tests/session/TTestServer.h"
#include "session/TFreeRDPClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Compared against the low 24 bits of a frame pixel by both our client and xfreerdp.
constexpr QRgb kBackground = 0x3366cc;

/// Milliseconds until our client shows the server's background.
double ourFirstFrame(int port, const QString& configDir)
{
    TFreeRDPClient client(nullptr, configDir);
    client.SetGraphicsPipeline(false);
    (void)client.SetProperty(TClientProperty::Server, QStringLiteral("127.0.0.1"));
    (void)client.SetProperty(TClientProperty::RDPPort, port);
    (void)client.SetProperty(TClientProperty::AudioRedirectionMode, 2);
    (void)client.SetProperty(TClientProperty::DesktopWidth, 1024);
    (void)client.SetProperty(TClientProperty::DesktopHeight, 768);
    QElapsedTimer timer;
    double elapsed = -1;
    // Only the first matching frame sets `elapsed`. The point (512, 384) is the centre of the
    // 1024x768 desktop. The rect check skips frames too small to hold that point.
    QObject::connect(&client, &TMsRdpClient5::frameChanged, [&] {
        client.withFrame([&](const QImage& frame) {
            if (elapsed < 0 && frame.rect().contains(512, 384) && (frame.pixel(512, 384) & 0xFFFFFF) == kBackground)
                elapsed = double(timer.nsecsElapsed()) / 1e6;
        });
    });
    bool ended = false;
    // Disconnected ends both wait loops, so a failed connect returns -1 without waiting out the 20
    // s.
    QObject::connect(&client, &TMsRdpClient5::eventRaised, [&](TClientEvent e, int, int) {
        if (e == TClientEvent::Disconnected)
            ended = true;
    });
    timer.start();
    client.Connect();
    // Events run in 5 ms slices. If no match arrives within 20 s, `elapsed` stays -1.
    while (elapsed < 0 && !ended && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    client.Disconnect();
    // Waits for the session to end so the next run does not overlap it. The 30 s limit counts from
    // the same timer as the connect.
    while (!ended && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return elapsed;
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before QApplication is constructed, which is when the platform plugin is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    TFreeRDPClient::WarmUp();
    // A second's pause after WarmUp before any measured connect.
    QThread::msleep(1000);
    const QString configDir = server.folder() + QStringLiteral("/client");

    constexpr int kRuns = 9;
    (void)ourFirstFrame(server.port(), configDir); // the process's first connect loads FreeRDP's channels
    // Interleaved, so that the server's own ups and downs fall on both clients alike.
    std::vector<double> ours;
    std::vector<double> external;
    // Starts at 0, so a run whose PeakKiB stays -1 cannot pull the maximum below zero.
    qint64 externalPeak = 0;
    for (int i = 0; i < kRuns; ++i) {
        ours.push_back(ourFirstFrame(server.port(), configDir));
        // HOME points at the server's folder. The size, colour depth and audio mode match what
        // ourFirstFrame sets for our client.
        const TXfreerdpProbe::Result run = TXfreerdpProbe::FirstFrame(
            server.port(), server.folder(),
            {QStringLiteral("/cert:ignore"), QStringLiteral("/size:1024x768"), QStringLiteral("/bpp:32"),
             QStringLiteral("/audio-mode:2"), QStringLiteral("-grab-keyboard")},
            [](QRgb pixel) { return pixel == kBackground; }, true);
        external.push_back(run.FirstFrame);
        externalPeak = std::max(externalPeak, run.PeakKiB);
    }

    // What open sessions add to the process: four at once, against none.
    const qint64 idle = TXfreerdpProbe::StatusKiB(QStringLiteral("self"), "VmRSS:");
    // The clients stay alive in this vector so all four sessions are open at once. Clearing it
    // destroys them.
    std::vector<std::unique_ptr<TFreeRDPClient>> held;
    for (int i = 0; i < 4; ++i) {
        auto client = std::make_unique<TFreeRDPClient>(nullptr, configDir);
        client->SetGraphicsPipeline(false);
        (void)client->SetProperty(TClientProperty::Server, QStringLiteral("127.0.0.1"));
        (void)client->SetProperty(TClientProperty::RDPPort, server.port());
        (void)client->SetProperty(TClientProperty::AudioRedirectionMode, 2);
        client->Connect();
        held.push_back(std::move(client));
    }
    QElapsedTimer wait;
    wait.start();
    // Five seconds of event processing give the four connections time to come up before memory is
    // sampled again.
    while (wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 busy = TXfreerdpProbe::StatusKiB(QStringLiteral("self"), "VmRSS:");
    held.clear();

    const double ourMedian = TXfreerdpProbe::Median(ours);
    const double externalMedian = TXfreerdpProbe::Median(external);
    // A ratio above 1 means our client was slower to its first frame.
    std::printf("first frame, median of %d: Velmora %.0f ms, xfreerdp %.0f ms, ratio %.2f\n", kRuns, ourMedian,
                externalMedian, ourMedian / externalMedian);
    std::printf("memory: one open session adds %lld KiB to the process (4 sessions: %lld KiB); xfreerdp peak "
                "%lld KiB per session\n",
                (busy - idle) / 4, busy - idle, externalPeak);
    return 0;
}
