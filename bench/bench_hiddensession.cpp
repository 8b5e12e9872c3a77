// What a session costs while nobody sees it: a session on a desktop that changes all the time (an animation
// on the local test server), measured shown, hidden as before (pictures still sent) and hidden as now (the
// server asked to send none). Figures per second: CPU time of this process, bytes received and repaints.
#include "../tests/session/TTestServer.h"
#include "session/TFrameRDP.h"
#include "session/TFreeRDPClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <cstdio>

namespace {
struct Sample
{
    double cpuMs = 0;
    double readBytes = 0;
    int repaints = 0;
};

double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

/// Bytes the client received from the server so far, as the kernel counts them for its connection.
double receivedBytes(int port)
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-tinH"), QStringLiteral("dport = :%1").arg(port)});
    ss.waitForFinished(5000);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("bytes_received:(\\d+)"))
                                              .match(QString::fromUtf8(ss.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

Sample measure(int& repaints, int port, int milliseconds)
{
    const double cpu = cpuMilliseconds();
    const double bytes = receivedBytes(port);
    const int before = repaints;
    runFor(milliseconds);
    const double seconds = milliseconds / 1000.0;
    return {(cpuMilliseconds() - cpu) / seconds, (receivedBytes(port) - bytes) / seconds,
            int((repaints - before) / seconds)};
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int period = argc > 1 ? std::max(1000, atoi(argv[1])) : 5000;
    // "bitmaps": no graphics pipeline; "pipeline": the pipeline without video; "video" (default): with H.264.
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray("video");
    TTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    auto animation =
        server.runOnDisplay(QStringLiteral("ico"), {QStringLiteral("-sleep"), QStringLiteral("0.02"),
                                                    QStringLiteral("-geometry"), QStringLiteral("600x600+100+50")});
    QTabWidget pages;
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    QTemporaryDir config;
    auto* client = new TFreeRDPClient(nullptr, config.path());
    client->SetGraphicsPipeline(mode != "bitmaps");
    client->SetVideoCodec(mode == "video");
    auto* frame = new TFrameRDP(client, tab);
    client->setParent(frame);
    layout->addWidget(frame);
    pages.addTab(tab, QStringLiteral("session"));
    pages.addTab(new QWidget, QStringLiteral("other"));
    pages.resize(1024, 800);
    pages.show();

    (void)client->SetProperty(TClientProperty::Server, QStringLiteral("127.0.0.1"));
    (void)client->SetProperty(TClientProperty::RDPPort, server.port());
    (void)client->SetProperty(TClientProperty::AudioRedirectionMode, 2);
    (void)client->SetProperty(TClientProperty::DesktopWidth, 1024);
    (void)client->SetProperty(TClientProperty::DesktopHeight, 768);
    bool connected = false;
    QObject::connect(client, &TMsRdpClient5::eventRaised,
                     [&](TClientEvent e, int, int) { connected |= e == TClientEvent::Connected; });
    int repaints = 0;
    QElapsedTimer sinceConnect;
    qint64 firstFrame = -1;
    QObject::connect(client, &TMsRdpClient5::frameChanged, [&] {
        ++repaints;
        if (firstFrame < 0)
            firstFrame = sinceConnect.elapsed();
    });
    sinceConnect.start();
    client->Connect();
    for (int waited = 0; !connected && waited < 20000; waited += 50)
        runFor(50);
    if (!connected) {
        std::fprintf(stderr, "no session\n");
        return 1;
    }
    runFor(2000);

    const Sample shown = measure(repaints, server.port(), period);
    pages.setCurrentIndex(1);
    // Hidden as before: the frame asked for no pictures; asking for them again is what the old code did.
    client->SetOutputSuppressed(false);
    runFor(1000);
    const Sample hiddenBefore = measure(repaints, server.port(), period);
    client->SetOutputSuppressed(true);
    runFor(1000);
    const Sample hiddenNow = measure(repaints, server.port(), period);

    std::printf("mode %s, first frame after %lld ms\n", mode.constData(), firstFrame);
    std::printf("per second          CPU ms   KiB recv   repaints\n");
    const auto row = [](const char* name, const Sample& s) {
        std::printf("%-18s %7.1f %10.1f %10d\n", name, s.cpuMs, s.readBytes / 1024, s.repaints);
    };
    row("shown", shown);
    row("hidden, before", hiddenBefore);
    row("hidden, now", hiddenNow);
    std::printf("hidden now / hidden before: CPU %.2f, bytes %.2f\n", hiddenNow.cpuMs / hiddenBefore.cpuMs,
                hiddenNow.readBytes / std::max(1.0, hiddenBefore.readBytes));
    client->Disconnect();
    runFor(500);
    return 0;
}
