// Session fault drills against the local test server, with the real FreeRDP client:
//   drill_sessions serverkill [TIMES]           the server is killed mid-session TIMES times (100)
//   drill_sessions cycles [SESSIONS] [ROUNDS]   SESSIONS sessions connect and disconnect ROUNDS times (10, 20)
// Each prints the Disconnected events and their reasons, and the process's memory, threads and descriptors
// before and after; exit code 1 when an event is missing or a session never came up.
#include "../tests/session/TTestServer.h"
#include "session/TDisconnectReasons.h"
#include "session/TFreeRDPClient.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {
struct TProcessFigures
{
    qint64 RssKiB = 0;
    /// After handing freed memory back to the system: what is still in use, without the allocator's reserve.
    qint64 TrimmedRssKiB = 0;
    int Threads = 0;
    int Descriptors = 0;
};

// Reads the VmRSS line of /proc/self/status: for "VmRSS:   123456 kB" the label is cut, the rest
// trimmed and the first blank-separated word, 123456, is returned in KiB; without the file or the
// line the result is 0.
qint64 rssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

TProcessFigures figures()
{
    TProcessFigures result;
    result.RssKiB = rssKiB();
    // Each thread of the process has one directory under /proc/self/task, so the count of
    // directories is the thread count.
    result.Threads = int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    // The entries of /proc/self/fd are links, one per open descriptor; System is listed as well so
    // that descriptors on sockets and pipes, whose links name no regular file, are counted too.
    result.Descriptors = int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files).size());
    return result;
}

void print(const char* when, const TProcessFigures& f)
{
    std::printf("%-28s RSS %7lld KiB (%7lld KiB trimmed), threads %3d, descriptors %3d\n", when, f.RssKiB,
                f.TrimmedRssKiB, f.Threads, f.Descriptors);
}

// Runs the event loop in slices of up to 5 ms until the condition holds, so client signals keep
// arriving while waiting; returns false once more than the given milliseconds have passed. A
// condition that is already true returns true at once, and one that never holds turns this into a
// sleep that still delivers events.
bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

/// Lets helper threads that end a moment after the session (name lookup, channels) go, then measures.
TProcessFigures settled()
{
    (void)waitFor([] { return TFreeRDPClient::RunningWorkers() == 0; }, 10000);
    // The wait for the workers above gives up after 10 s and its result is ignored, so the figures
    // are taken even when workers are still running.
    TProcessFigures last = figures();
    // Samples every 200 ms and ends only after five samples in a row with the thread and
    // descriptor counts of the sample before; any change sets quiet back to 0, so at least one
    // second passes.
    for (int quiet = 0; quiet < 5;) {
        (void)waitFor([] { return false; }, 200);
        const TProcessFigures now = figures();
        quiet = now.Threads == last.Threads && now.Descriptors == last.Descriptors ? quiet + 1 : 0;
        last = now;
    }
    // Hands freed heap memory back to the system, so TrimmedRssKiB is what is still in use, while
    // RssKiB keeps the figure from before the trim.
    malloc_trim(0);
    last.TrimmedRssKiB = rssKiB();
    return last;
}

/// One session's client and what it reported.
struct TDrillSession
{
    std::unique_ptr<TFreeRDPClient> Client;
    int Connected = 0;
    int Disconnected = 0;
    // Stays -1 until the first Disconnected; after that it holds the reason of the latest one.
    int LastReason = -1;
    QMap<int, int> Reasons;

    TDrillSession(const QString& configDir, int port)
        : Client(std::make_unique<TFreeRDPClient>(nullptr, configDir))
    {
        Client->SetGraphicsPipeline(false);
        (void)Client->SetProperty(TClientProperty::Server, QStringLiteral("127.0.0.1"));
        (void)Client->SetProperty(TClientProperty::RDPPort, port);
        (void)Client->SetProperty(TClientProperty::AudioRedirectionMode, 2);
        // The drill counts one Disconnected per kill: reconnect attempts would stretch each one to minutes.
        (void)Client->SetProperty(TClientProperty::EnableAutoReconnect, false);
        // The handler captures this, so a session must stay at its address while its client can
        // raise events; cycles keeps the sessions behind unique_ptr for that reason. The counters
        // only grow, and the drills compare them with earlier values or with the round index.
        QObject::connect(Client.get(), &TMsRdpClient5::eventRaised, [this](TClientEvent e, int value, int) {
            if (e == TClientEvent::Connected) {
                ++Connected;
            } else if (e == TClientEvent::Disconnected) {
                ++Disconnected;
                LastReason = value;
                ++Reasons[value];
            }
        });
    }
};

// QMap keeps its keys sorted, so the reasons print in ascending code order, one line each with the
// count.
void printReasons(const QMap<int, int>& reasons)
{
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        std::printf("  reason %d (%s): %d\n", it.key(), qPrintable(TDisconnectReasons::Text(it.key())), it.value());
}

// One client is connected, cut off by the kill and connected again for every round. Returns 1 at
// once when a connect fails or the server does not come back; otherwise 0 only when no kill went
// without its event and the Disconnected count equals TIMES.
int serverKill(TTestServer& server, const QString& configDir, int times)
{
    TDrillSession session(configDir, server.port());
    TProcessFigures baseline;
    int missing = 0;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < times; ++i) {
        const int connectedBefore = session.Connected;
        const int disconnectedBefore = session.Disconnected;
        session.Client->Connect();
        // A Disconnected also ends the wait, so a refused connect fails at once instead of after
        // 20 s; the reason printed is then the one that event carried.
        if (!waitFor([&] { return session.Connected > connectedBefore || session.Disconnected > disconnectedBefore; },
                     20000) ||
            session.Connected == connectedBefore) {
            std::fprintf(stderr, "kill %d: the session did not come up (reason %d)\n", i + 1, session.LastReason);
            return 1;
        }
        server.killServer();
        // Without an event in time, the kill counts as missing and the session is closed by hand,
        // so the next Connect starts from a closed client; an event that still arrives later adds
        // to Disconnected but not to the passed kills.
        if (!waitFor([&] { return session.Disconnected > disconnectedBefore; }, 20000)) {
            std::fprintf(stderr, "kill %d: no Disconnected event\n", i + 1);
            ++missing;
            session.Client->Disconnect();
            (void)waitFor([&] { return session.Disconnected > disconnectedBefore; }, 5000);
        }
        if (!server.restartServer()) {
            std::fprintf(stderr, "kill %d: the server did not come back: %s\n", i + 1, qPrintable(server.error()));
            return 1;
        }
        // The first round loads FreeRDP's channels and caches: the baseline is taken after it.
        if (i == 0) {
            // With TIMES 0 or a word that is not a number (toInt gives 0), no round runs: the
            // baseline stays all zeros and the exit code is 0.
            baseline = settled();
            print("after the first kill", baseline);
        }
    }
    const TProcessFigures end = settled();
    print("after the last kill", end);
    std::printf("server killed %d times in %.0f s: %d Disconnected events, %d missing\n", times,
                double(total.elapsed()) / 1000, session.Disconnected, missing);
    printReasons(session.Reasons);
    std::printf("RSS %+lld KiB (trimmed %+lld KiB), threads %+d, descriptors %+d against the first kill\n",
                end.RssKiB - baseline.RssKiB, end.TrimmedRssKiB - baseline.TrimmedRssKiB,
                end.Threads - baseline.Threads, end.Descriptors - baseline.Descriptors);
    return missing == 0 && session.Disconnected == times ? 0 : 1;
}

// All clients are built before the first connect, so the figures before it contain idle clients
// but no session. Each round connects every client at once, waits for all, then disconnects every
// client.
int cycles(TTestServer& server, const QString& configDir, int count, int rounds)
{
    std::vector<std::unique_ptr<TDrillSession>> sessions;
    for (int i = 0; i < count; ++i)
        sessions.push_back(std::make_unique<TDrillSession>(configDir, server.port()));
    const TProcessFigures before = settled();
    print("before the first connect", before);
    TProcessFigures baseline;
    QElapsedTimer total;
    total.start();
    for (int round = 0; round < rounds; ++round) {
        for (auto& s : sessions)
            s->Client->Connect();
        const bool up = waitFor(
            [&] {
                // After round r each healthy session has r + 1 events of each kind: in round 2 the
                // wait ends when every session has three Connected events or three Disconnected
                // ones, so a refused session ends the wait early.
                return std::all_of(sessions.begin(), sessions.end(),
                                   [round](const auto& s) { return s->Connected > round || s->Disconnected > round; });
            },
            60000);
        const auto connected =
            std::count_if(sessions.begin(), sessions.end(), [round](const auto& s) { return s->Connected > round; });
        // A single session that did not come up ends the drill with exit code 1.
        if (!up || connected != count) {
            std::fprintf(stderr, "round %d: %d of %d sessions came up\n", round + 1, int(connected), count);
            return 1;
        }
        for (auto& s : sessions)
            s->Client->Disconnect();
        if (!waitFor(
                [&] {
                    return std::all_of(sessions.begin(), sessions.end(),
                                       [round](const auto& s) { return s->Disconnected > round; });
                },
                20000)) {
            std::fprintf(stderr, "round %d: a session never reported Disconnected\n", round + 1);
            return 1;
        }
        if (round == 0) {
            baseline = settled();
            print("after the first round", baseline);
        } else if ((round + 1) % 5 == 0 && round + 1 < rounds) {
            print(qPrintable(QStringLiteral("after round %1").arg(round + 1)), settled());
        }
    }
    const TProcessFigures end = settled();
    print("after the last round", end);
    QMap<int, int> reasons;
    for (const auto& s : sessions) {
        for (auto it = s->Reasons.cbegin(); it != s->Reasons.cend(); ++it)
            reasons[it.key()] += it.value();
    }
    std::printf("%d sessions x %d rounds in %.0f s; Disconnected events:\n", count, rounds,
                double(total.elapsed()) / 1000);
    printReasons(reasons);
    std::printf("RSS %+lld KiB (trimmed %+lld KiB), threads %+d, descriptors %+d against the first round\n",
                end.RssKiB - baseline.RssKiB, end.TrimmedRssKiB - baseline.TrimmedRssKiB,
                end.Threads - baseline.Threads, end.Descriptors - baseline.Descriptors);
    // Destroying the clients frees their threads and descriptors; only those two are compared with
    // before the first connect.
    sessions.clear();
    const TProcessFigures gone = settled();
    print("clients destroyed", gone);
    std::printf("threads %+d, descriptors %+d against before the first connect\n", gone.Threads - before.Threads,
                gone.Descriptors - before.Descriptors);
    // After all rounds the exit code is 0: growth in memory, threads or descriptors is printed,
    // not judged.
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    // Has to be set before QApplication is built, so that it runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString mode = arguments.value(1);
    if (mode != QLatin1String("serverkill") && mode != QLatin1String("cycles")) {
        std::fprintf(stderr, "usage: drill_sessions serverkill [TIMES] | cycles [SESSIONS] [ROUNDS]\n");
        return 1;
    }
    TTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    TFreeRDPClient::WarmUp();
    const QString configDir = server.folder() + QStringLiteral("/client");
    if (mode == QLatin1String("serverkill"))
        return serverKill(server, configDir, arguments.value(2, QStringLiteral("100")).toInt());
    return cycles(server, configDir, arguments.value(2, QStringLiteral("10")).toInt(),
                  arguments.value(3, QStringLiteral("20")).toInt());
}
