// Connect from the window to the first frame painted in its tab, beside xfreerdp's first frame on the same server
// (both with their default graphics settings). Many sessions from the window: "Connect to all" on a folder of N
// connections to N local servers, the time until all are connected, the event loop's longest stall meanwhile and the
// memory each session adds; then the time the window takes to close with all of them open. Usage: bench_windowsessions
// [N [C]] (N sessions, default 10; C more connections in the catalogue, each with a last-used day in the history,
// default 0).
#include "TBenchFixture.h"
#include "TXfreerdpProbe.h"

#include "../tests/TestFiles.h"
#include "../tests/TestPrompt.h"
#include "../tests/session/TTestServer.h"
#include "core/TAppCore.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "session/TFrameRDP.h"
#include "session/TFreeRDPClient.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
/// The longest time the event loop went without running a 5 ms timer.
class TStallMeter
{
public:
    TStallMeter()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        Reset();
        m_timer.start();
    }
    void Reset()
    {
        m_clock.start();
        m_longest = 0;
    }
    qint64 Longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

/// The graphics pipeline may compress with loss: close to the colour is what the server painted.
bool nearBackground(QRgb pixel)
{
    const QColor c = QColor::fromRgb(pixel);
    const QColor b(0x33, 0x66, 0xcc); // TTestServer's default background
    return std::abs(c.red() - b.red()) < 16 && std::abs(c.green() - b.green()) < 16 &&
           std::abs(c.blue() - b.blue()) < 16;
}

/// Notes the time of the first paint of the session's frame widget while its picture shows the server's desktop.
class TFirstPaint : public QObject
{
public:
    TFirstPaint(TFrameRDP& frame, const QElapsedTimer& clock)
        : m_clock(clock)
    {
        frame.installEventFilter(this);
    }
    double At = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (At < 0 && event->type() == QEvent::Paint) {
            auto* frame = static_cast<TFrameRDP*>(watched);
            bool shown = false;
            frame->MsRdpClient()->withFrame([&](const QImage& image) {
                shown = image.rect().contains(512, 384) && nearBackground(image.pixel(512, 384));
            });
            if (shown)
                At = double(m_clock.nsecsElapsed()) / 1e6;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
};

/// Milliseconds from Enter on the connection in the tree of a new window to the first painted frame in its tab.
double windowFirstFrame(int port)
{
    QTemporaryDir dir;
    TestFiles::write(dir.path() + QStringLiteral("/Connections/first.rdp"),
                     QStringLiteral("full address:s:127.0.0.1:%1\r\naudiomode:i:2\r\ndesktopwidth:i:1024\r\n"
                                    "desktopheight:i:768\r\n")
                         .arg(port)
                         .toUtf8());
    const TQVAppInfo info(dir.path() + QStringLiteral("/velmora"));
    TestPrompt prompt;
    TFormMain window(info, prompt);
    window.resize(1100, 900);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window) ||
        !QTest::qWaitFor([&] { return window.Core().List && window.Core().List->FindByName("first"); }, 10000))
        return -1;
    TQVRDElement& element = *window.Core().List->FindByName("first");
    if (!window.Selection().SelectServerNode(&element))
        return -1;
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(&window.ServerTree(), Qt::Key_Return);
    auto* tab = qobject_cast<QWidget*>(element.TabSheet);
    TFrameRDP* frame = tab ? tab->findChild<TFrameRDP*>() : nullptr;
    if (!frame)
        return -1;
    TFirstPaint paint(*frame, clock);
    (void)QTest::qWaitFor([&] { return paint.At >= 0; }, 20000);
    window.close();
    return paint.At;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int catalogue = argc > 2 ? std::max(0, atoi(argv[2])) : 0;
    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/xdg")).toUtf8());
    TFreeRDPClient::WarmUp();

    // The servers start one after the other: started together they compete for ports and the processor.
    std::vector<std::unique_ptr<TTestServer>> servers;
    const QString startDir = dir.path() + u'/';
    for (int i = 0; i < count; ++i) {
        auto server = std::make_unique<TTestServer>();
        if (!server->start()) {
            std::fprintf(stderr, "server %d: %s\n", i, qPrintable(server->error()));
            return 1;
        }
        TestFiles::write(
            startDir + QStringLiteral("Connections/All/s%1.rdp").arg(i),
            QStringLiteral("full address:s:127.0.0.1:%1\r\naudiomode:i:2\r\n").arg(server->port()).toUtf8());
        servers.push_back(std::move(server));
    }

    if (catalogue > 0) {
        const QStringList files =
            TBenchFixture::writeConnections(startDir + QStringLiteral("Connections/Catalogue"), catalogue, 100);
        TestFiles::write(startDir + QStringLiteral("qvrd.ini"), TBenchFixture::historySection(files, 365));
    }

    // (a) One connection in a new window each time, against xfreerdp, interleaved so that the server's ups and
    // downs fall on both alike.
    {
        (void)windowFirstFrame(servers[0]->port()); // the process's first connect loads FreeRDP's channels
        constexpr int kRuns = 5;
        std::vector<double> ours;
        std::vector<double> external;
        for (int i = 0; i < kRuns; ++i) {
            ours.push_back(windowFirstFrame(servers[0]->port()));
            external.push_back(
                TXfreerdpProbe::FirstFrame(servers[0]->port(), servers[0]->folder(),
                                           {QStringLiteral("/cert:ignore"), QStringLiteral("/size:1024x768"),
                                            QStringLiteral("/audio-mode:2"), QStringLiteral("-grab-keyboard")},
                                           nearBackground, false)
                    .FirstFrame);
        }
        std::printf("first frame, median of %d: Enter in the window to the painted tab %.0f ms, xfreerdp %.0f ms, "
                    "ratio %.2f\n",
                    kRuns, TXfreerdpProbe::Median(ours), TXfreerdpProbe::Median(external),
                    TXfreerdpProbe::Median(ours) / TXfreerdpProbe::Median(external));
    }

    const TQVAppInfo info(startDir + QStringLiteral("velmora"));
    TestPrompt prompt;
    auto window = std::make_unique<TFormMain>(info, prompt);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()) ||
        !QTest::qWaitFor([&] { return window->Core().List && window->Core().List->FindByName("s0"); }, 10000)) {
        std::fprintf(stderr, "the window did not come up\n");
        return 1;
    }
    QList<TQVRDElement*> elements;
    for (int i = 0; i < count; ++i)
        elements.append(window->Core().List->FindByName(QStringLiteral("s%1").arg(i)));
    // Settle after start-up, so that the figures below are the sessions' own.
    QTest::qWait(1000);
    const qint64 idle = TXfreerdpProbe::StatusKiB(QStringLiteral("self"), "VmRSS:");

    TServerTreeModel& tree = window->Core().Tree;
    QModelIndex folder;
    for (int row = 0; row < tree.rowCount(); ++row) {
        if (tree.StripFolderCount(tree.index(row, 0)) == QLatin1String("All"))
            folder = tree.index(row, 0);
    }
    window->ServerTree().setCurrentIndex(folder);
    TStallMeter stalls;
    QElapsedTimer timer;
    timer.start();
    window->Actions().acServerRunGroup->trigger();
    const qint64 triggerMs = timer.elapsed();
    const auto connected = [&] {
        return std::all_of(elements.begin(), elements.end(), [](const TQVRDElement* e) { return e->Connected; });
    };
    if (!QTest::qWaitFor(connected, 60000)) {
        std::fprintf(stderr, "not all sessions connected within 60 s\n");
        return 1;
    }
    const qint64 allConnectedMs = timer.elapsed();
    // The command's own time counts: the timer's first tick after it measures it.
    const qint64 connectStall = stalls.Longest();
    QTest::qWait(3000);
    const qint64 busy = TXfreerdpProbe::StatusKiB(QStringLiteral("self"), "VmRSS:");

    stalls.Reset();
    timer.restart();
    window->close();
    window.reset();
    const qint64 closeMs = timer.elapsed();
    (void)QTest::qWaitFor([] { return TFreeRDPClient::RunningWorkers() == 0; }, 10000);
    const qint64 workersGoneMs = timer.elapsed();

    if (catalogue > 0)
        std::printf("with %d more connections in the catalogue and its history:\n", catalogue);
    std::printf("%d sessions, \"Connect to all\": command %lld ms, all connected after %lld ms, longest event-loop "
                "stall meanwhile %lld ms\n",
                count, triggerMs, allConnectedMs, connectStall);
    std::printf("memory: %lld KiB per session (%lld KiB for %d)\n", (busy - idle) / count, busy - idle, count);
    std::printf("closing the window with %d sessions: window gone after %lld ms, every session ended after %lld ms\n",
                count, closeMs, workersGoneMs);
    return 0;
}
