// "Keep alive ping" over 1,000 hosts in a network namespace of the bench's own (needs root): hosts that never
// answer, against one such host alone (the floor: one time-out), and hosts that all answer on loopback. For each
// run the wall time until "Start" is enabled again and the event loop's longest stall, measured by a 1 ms timer
// that records the longest gap between its ticks while the dialog is painted offscreen.
#include "../tests/session/TTestNetwork.h"
#include "tools/ping/TFormPing.h"
#include "tools/ping/TPingRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {
struct Figures
{
    double totalMs = 0;
    double longestStallMs = 0;
    int state8 = 0;
    int state9 = 0;
};

Figures run(TFormPing& dialog, int count, const std::function<QString(int)>& host)
{
    QList<TFormPing::Target> targets;
    for (int i = 0; i < count; ++i)
        targets.append({i + 1, QStringLiteral("host-%1").arg(i), host(i)});
    dialog.FillList(targets);
    QApplication::processEvents();

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - lastTick);
        lastTick = now;
    });
    clock.start();
    probe.start(1);
    QTest::mouseClick(&dialog.StartButton(), Qt::LeftButton);
    while (!dialog.StartButton().isEnabled())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Figures figures;
    figures.totalMs = double(clock.nsecsElapsed()) / 1e6;
    probe.stop();
    figures.longestStallMs = double(longest) / 1e6;
    for (int row = 0; row < count; ++row) {
        const int state = dialog.ListViewStatus().topLevelItem(row)->data(0, TFormPing::StateRole).toInt();
        figures.state8 += state == TFormPing::NoReply;
        figures.state9 += state == TFormPing::ReplyReceived;
    }
    return figures;
}
} // namespace

int main(int argc, char* argv[])
{
    const QString network = TTestNetwork::Enter();
    if (!network.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(network));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kCount = 1000;
    const auto silent = [](int i) { return i % 2 ? TTestNetwork::SilentV4(i) : TTestNetwork::SilentV6(i); };
    const auto answering = [](int i) { return i % 2 ? QStringLiteral("127.0.0.1") : QStringLiteral("::1"); };
    std::printf("keep alive ping, time-out %d ms, at most %d requests in flight, %d started per turn of the loop:\n",
                TIcmpEcho::DefaultTimeout, TPingRun::MaxInFlight, TPingRun::BatchSize);
    bool complete = true;
    // Raw sockets first (no group may use datagram sockets in a new namespace), then datagram sockets.
    for (const bool datagram : {false, true}) {
        if (!TTestNetwork::AllowDatagramEcho(datagram)) {
            std::fprintf(stderr, "cannot set net.ipv4.ping_group_range\n");
            return 1;
        }
        TFormPing dialog;
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            std::fprintf(stderr, "the dialog did not come up\n");
            return 1;
        }
        const Figures one = run(dialog, 1, silent);
        const Figures many = run(dialog, kCount, silent);
        const Figures answered = run(dialog, kCount, answering);
        std::printf(" %s sockets:\n", datagram ? "datagram" : "raw");
        std::printf("  1 silent host (floor)         %6.0f ms   longest stall %5.1f ms\n", one.totalMs,
                    one.longestStallMs);
        std::printf("  %d silent hosts            %6.0f ms   longest stall %5.1f ms   (%.2fx the floor; %d rows "
                    "\"no reply\")\n",
                    kCount, many.totalMs, many.longestStallMs, many.totalMs / one.totalMs, many.state8);
        std::printf("  %d answering hosts         %6.0f ms   longest stall %5.1f ms   (%d rows \"reply\")\n", kCount,
                    answered.totalMs, answered.longestStallMs, answered.state9);
        complete = complete && many.state8 == kCount && answered.state9 == kCount;
    }
    std::printf(" one request after the other would take %d x %d ms = %.0f minutes\n", kCount,
                TIcmpEcho::DefaultTimeout, kCount * TIcmpEcho::DefaultTimeout / 60000.0);
    return complete ? 0 : 1;
}
