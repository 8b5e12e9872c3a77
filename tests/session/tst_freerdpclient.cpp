/*
 * Drives TFreeRDPClient end to end against a local TTestServer, a QTcpServer that accepts and
 * never speaks, or hosts that cannot be reached, and checks only what the client reports through
 * its signals and the frame it exposes. EventLog keeps the raised events in order, so a test can
 * ask whether an event came, how often, in what order and with which disconnect reason. Every
 * client from makeClient shares m_prompts and the m_config directory, and init swaps in fresh
 * scripted prompts before each test. The tests cover one session's life, reconnecting after a
 * drop, the reason each kind of failure reports, time-outs, quick teardown of stuck workers,
 * password and certificate prompts, input reaching the server and two sessions side by side.
 */
#include "TScriptedPrompts.h"
#include "TTestServer.h"
#include "session/TDisconnectReasons.h"
#include "session/TFrameRDP.h"
#include "session/TFreeRDPClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <atomic>
#include <thread>

// Lets TClientEvent travel inside a QVariant; initTestCase also registers it at run time so queued
// signal arguments of this type can be delivered.
Q_DECLARE_METATYPE(TClientEvent)

namespace {
/// The events a client raised, in order.
class EventLog : public QObject
{
public:
    // The connection uses the log as its context, so it ends when the log is destroyed; the third
    // signal argument is ignored here.
    explicit EventLog(TMsRdpClient5* client)
    {
        connect(client, &TMsRdpClient5::eventRaised, this, [this](TClientEvent e, int value, int) {
            events.append({e, value});
        });
    }
    // Pairs of event and its first argument, in arrival order; for Disconnected that argument is
    // the disconnect reason.
    QList<QPair<TClientEvent, int>> events;

    bool has(TClientEvent e) const
    {
        return std::any_of(events.begin(), events.end(), [e](const auto& p) { return p.first == e; });
    }
    int count(TClientEvent e) const
    {
        return int(std::count_if(events.begin(), events.end(), [e](const auto& p) { return p.first == e; }));
    }
    // Gives the reason of the first Disconnected only, and -100 when none was logged, so a test
    // that compares it with a TDisconnectReasons value also fails when the session never ended.
    int reason() const
    {
        for (const auto& [e, value] : events) {
            if (e == TClientEvent::Disconnected)
                return value;
        }
        return -100;
    }
    // Position of the first matching event, or -1 when it never came.
    int indexOf(TClientEvent e) const
    {
        for (int i = 0; i < int(events.size()); ++i) {
            if (events[i].first == e)
                return i;
        }
        return -1;
    }
};

/// Connects and waits for the session to come up; false when it does not within the time-out.
bool connectAndWait(TMsRdpClient5& client, const EventLog& log)
{
    client.Connect();
    // qWaitFor keeps the event loop running, so the client's signals are delivered while it waits
    // up to 15 s.
    return QTest::qWaitFor([&] { return log.has(TClientEvent::Connected); }, 15000);
}

// Reads one pixel of the client's current frame with alpha masked off, so it compares with a
// 0xRRGGBB value; gives 0 while the frame does not contain the point, for instance before anything
// was drawn.
QRgb pixel(const TMsRdpClient5& client, QPoint at)
{
    QRgb value = 0;
    client.withFrame([&](const QImage& frame) {
        if (frame.rect().contains(at))
            value = frame.pixel(at) & 0xFFFFFF;
    });
    return value;
}
} // namespace

class TestFreeRDPClient : public QObject
{
    Q_OBJECT

private:
    // Configuration directory shared by every client from makeClient for the life of the test
    // object, so whatever a client keeps there is seen by the next one.
    QTemporaryDir m_config;
    TScriptedPrompts m_prompts;

    // Baseline client: graphics pipeline and auto-reconnect off, audio redirection mode 2, and the
    // given authentication level; tests switch on what they need. SetProperty results are
    // discarded.
    std::unique_ptr<TFreeRDPClient> makeClient(const QString& server, int port, unsigned authenticationLevel = 0)
    {
        auto client = std::make_unique<TFreeRDPClient>(&m_prompts, m_config.filePath(QStringLiteral("freerdp")));
        client->SetGraphicsPipeline(false);
        (void)client->SetProperty(TClientProperty::Server, server);
        (void)client->SetProperty(TClientProperty::RDPPort, port);
        (void)client->SetProperty(TClientProperty::EnableAutoReconnect, false);
        (void)client->SetProperty(TClientProperty::AuthenticationLevel, authenticationLevel);
        (void)client->SetProperty(TClientProperty::AudioRedirectionMode, 2);
        return client;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<TClientEvent>();
        TFreeRDPClient::WarmUp();
    }

    // New scripted prompts per test, so answers set and prompts recorded by one test never reach
    // the next.
    void init() { m_prompts = TScriptedPrompts(); }

    void connectShowsTheServersPixelsAndOwnDisconnectEnds()
    {
        TTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        auto client = makeClient(QStringLiteral("127.0.0.1"), server.port());
        EventLog log(client.get());
        QVERIFY(connectAndWait(*client, log));
        // The server's picture is expected at (20, 20) within 10 s of the session coming up.
        QTRY_COMPARE_WITH_TIMEOUT(pixel(*client, {20, 20}), QRgb(0x3366cc), 10000);
        QVERIFY(log.indexOf(TClientEvent::Connecting) < log.indexOf(TClientEvent::Connected));
        client->Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 5000);
        QCOMPARE(log.reason(), TDisconnectReasons::LocalDisconnect);
        QVERIFY(!client->IsActive());

        // The same client connects again.
        log.events.clear();
        // The log was cleared, so the count below checks that the second session reports exactly
        // one Disconnected.
        QVERIFY(connectAndWait(*client, log));
        client->Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 5000);
        QCOMPARE(log.count(TClientEvent::Disconnected), 1);
    }

    void graphicsPipelineShowsThePicture()
    {
        TTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        auto client = makeClient(QStringLiteral("127.0.0.1"), server.port());
        client->SetGraphicsPipeline(true);
        EventLog log(client.get());
        QVERIFY(connectAndWait(*client, log));
        // The pipeline may compress with loss: the colour is close, not exact.
        const auto close = [&] {
            const QColor c = QColor::fromRgb(pixel(*client, {512, 384}));
            // Each channel may differ by less than 16 from 0x33, 0x66, 0xcc; a red of 0x38 differs
            // by 5 and passes.
            return std::abs(c.red() - 0x33) < 16 && std::abs(c.green() - 0x66) < 16 && std::abs(c.blue() - 0xcc) < 16;
        };
        QTRY_VERIFY_WITH_TIMEOUT(close(), 10000);
        client->Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 5000);
    }

    void serverKilledMidSession()
    {
        TTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        auto client = makeClient(QStringLiteral("127.0.0.1"), server.port());
        EventLog log(client.get());
        QVERIFY(connectAndWait(*client, log));
        server.killServer();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 10000);
        // A server that vanishes mid-session must be reported as the socket closing, not as the
        // user's own disconnect.
        QCOMPARE(log.reason(), TDisconnectReasons::SocketClosed);
    }

    void droppedSessionReconnects()
    {
        TTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        auto client = makeClient(QStringLiteral("127.0.0.1"), server.port());
        (void)client->SetProperty(TClientProperty::EnableAutoReconnect, true);
        QList<int> attempts;
        // The second argument is the reason the session dropped and the third the attempt number,
        // counted from 1 as checked below.
        connect(client.get(), &TMsRdpClient5::eventRaised, this, [&](TClientEvent e, int value, int attempt) {
            if (e == TClientEvent::AutoReconnecting) {
                QCOMPARE(value, TDisconnectReasons::SocketClosed);
                attempts.append(attempt);
            }
        });
        EventLog log(client.get());
        client->Connect();
        QTRY_COMPARE_WITH_TIMEOUT(pixel(*client, {20, 20}), QRgb(0x3366cc), 15000);
        server.killServer();
        QTRY_VERIFY_WITH_TIMEOUT(!attempts.isEmpty(), 10000);
        QCOMPARE(attempts.first(), 1);
        // Both spies start after the drop and before the restart, so what they collect comes from
        // the reconnect.
        QSignalSpy painted(client.get(), &TMsRdpClient5::frameChanged);
        QSignalSpy back(client.get(), &TMsRdpClient5::reconnected);
        QVERIFY(server.restartServer());
        // Back on the same client: the picture is drawn again and the session never ended.
        QTRY_VERIFY_WITH_TIMEOUT(!painted.isEmpty(), 20000);
        QTRY_COMPARE(back.size(), 1);
        QCOMPARE(pixel(*client, {20, 20}), QRgb(0x3366cc));
        // With auto-reconnect the drop must never surface as Disconnected; the session only ends
        // with the own disconnect below.
        QVERIFY(!log.has(TClientEvent::Disconnected));
        client->Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 5000);
        QCOMPARE(log.reason(), TDisconnectReasons::LocalDisconnect);
    }

    void failedConnects_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("reason");
        QTest::newRow("closed port") << "127.0.0.1" << TDisconnectReasons::SocketConnectFailure;
        QTest::newRow("unresolvable name") << "velmora-test.invalid" << TDisconnectReasons::DnsLookupFailure;
    }
    void failedConnects()
    {
        QFETCH(QString, host);
        QFETCH(int, reason);
        // A free port has no listener, so the first row fails on connect; in the second row the
        // name lookup fails before any port is used.
        auto client = makeClient(host, TTestServer::freePort());
        EventLog log(client.get());
        client->Connect();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 20000);
        QCOMPARE(log.reason(), reason);
        // A failed attempt must end with Disconnected only, never after a Connected.
        QCOMPARE(log.count(TClientEvent::Connected), 0);
    }

    void silentPeerEndsQuickly_data()
    {
        QTest::addColumn<bool>("disconnect");
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("within");
        // With the connect time-out set to 2000 ms, waiting for the time-out must end within 6000
        // ms; ending the attempt oneself must take under 3000 ms.
        QTest::newRow("connect time-out") << false << TDisconnectReasons::ConnectionTimedOut << 6000;
        QTest::newRow("own disconnect while connecting") << true << TDisconnectReasons::LocalDisconnect << 3000;
    }
    void silentPeerEndsQuickly()
    {
        QFETCH(bool, disconnect);
        QFETCH(int, reason);
        QFETCH(int, within);
        // A peer that accepts the connection and never speaks.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto client = makeClient(QStringLiteral("127.0.0.1"), silent.serverPort());
        client->SetConnectTimeout(2000);
        EventLog log(client.get());
        client->Connect();
        // Waits until the silent peer has accepted the TCP connection, so the timer starts while
        // the attempt is stuck in the handshake.
        QTRY_VERIFY(silent.hasPendingConnections() || silent.waitForNewConnection(100));
        QElapsedTimer timer;
        timer.start();
        if (disconnect)
            client->Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 10000);
        QCOMPARE(log.reason(), reason);
        // Measured from the accepted connection, not from Connect.
        QVERIFY(timer.elapsed() < within);
    }

    void destroyingAStuckAttemptNeverWaits_data()
    {
        QTest::addColumn<int>("silentPeers");
        QTest::addColumn<int>("stuckLookups");
        QTest::newRow("silent peer") << 1 << 0;
        QTest::newRow("name lookup that never answers") << 0 << 1;
        // Five silent peers plus five stuck lookups make the ten sessions.
        QTest::newRow("ten sessions closed with the window") << 5 << 5;
    }
    void destroyingAStuckAttemptNeverWaits()
    {
        QFETCH(int, silentPeers);
        QFETCH(int, stuckLookups);
        // Workers left by earlier tests must be gone first, or the count below would include them.
        QTRY_COMPARE(TFreeRDPClient::RunningWorkers(), 0);
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        // Captured by value in the resolver, the shared pointer keeps the counter alive while a
        // sleeping resolver outlives this test; atomic because it is increased on worker threads
        // and read here.
        auto lookups = std::make_shared<std::atomic<int>>(0);
        std::vector<std::unique_ptr<TFreeRDPClient>> clients;
        for (int i = 0; i < silentPeers + stuckLookups; ++i) {
            const bool lookup = i >= silentPeers;
            auto client =
                makeClient(lookup ? QStringLiteral("stuck.example") : QStringLiteral("127.0.0.1"), silent.serverPort());
            if (lookup) {
                client->SetNameResolver([lookups](const QString&) {
                    ++*lookups;
                    // One minute is far beyond every wait of this test, so the lookup is stuck for
                    // the whole check.
                    std::this_thread::sleep_for(std::chrono::minutes(1));
                    return false;
                });
            }
            client->Connect();
            clients.push_back(std::move(client));
        }
        // Each Connect starts one worker.
        QCOMPARE(TFreeRDPClient::RunningWorkers(), silentPeers + stuckLookups);
        // Every attempt is stuck: the peers hold their connections without a word, the lookups never return.
        QList<QTcpSocket*> held;
        // Takes every accepted socket and keeps it open, so the peers stay connected and silent;
        // the sockets belong to the server and go with it.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     while (silent.hasPendingConnections())
                                         held.append(silent.nextPendingConnection());
                                     return held.size() == silentPeers && *lookups == stuckLookups;
                                 }()),
                                 10000);

        QElapsedTimer timer;
        timer.start();
        // Destroying every client must return within 50 ms although each is blocked, and all
        // workers must be gone within 2 s after.
        clients.clear();
        QVERIFY2(timer.elapsed() < 50, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(TFreeRDPClient::RunningWorkers(), 0, 2000);
    }

    void reconnectOnASilentPeerStaysAbortable_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("own disconnect") << "disconnect";
        QTest::newRow("client destroyed") << "destroy";
        QTest::newRow("connect time-out moves to the next attempt") << "time-out";
    }
    void reconnectOnASilentPeerStaysAbortable()
    {
        QFETCH(QString, ending);
        TTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        auto client = makeClient(QStringLiteral("127.0.0.1"), server.port());
        (void)client->SetProperty(TClientProperty::EnableAutoReconnect, true);
        QList<int> attempts;
        connect(client.get(), &TMsRdpClient5::eventRaised, this, [&](TClientEvent e, int, int attempt) {
            if (e == TClientEvent::AutoReconnecting)
                attempts.append(attempt);
        });
        EventLog log(client.get());
        QVERIFY(connectAndWait(*client, log));
        // Set after the first session is up, so the shorter time-out only matters for reconnect
        // attempts.
        client->SetConnectTimeout(1000);

        // The server goes; in its place a peer that accepts the reconnect and never answers.
        server.killServer();
        QTcpServer silent;
        // Retries until the port left by the killed server can be bound; once listening,
        // isListening stops further tries.
        QTRY_VERIFY(silent.isListening() || silent.listen(QHostAddress::LocalHost, quint16(server.port())));
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 15000);
        // The attempt number now stuck on the silent peer.
        const int stuckAttempt = attempts.last();

        QElapsedTimer timer;
        timer.start();
        if (ending == QLatin1String("disconnect")) {
            client->Disconnect();
            QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 2000);
            QCOMPARE(log.reason(), TDisconnectReasons::LocalDisconnect);
        } else if (ending == QLatin1String("destroy")) {
            client.reset();
            QVERIFY2(timer.elapsed() < 50, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
            QTRY_COMPARE_WITH_TIMEOUT(TFreeRDPClient::RunningWorkers(), 0, 2000);
        } else {
            // A 1000 ms connect time-out must move on to a higher attempt number within 3 s
            // without ending the session.
            QTRY_VERIFY_WITH_TIMEOUT(attempts.last() > stuckAttempt, 3000);
            QVERIFY(!log.has(TClientEvent::Disconnected));
            client->Disconnect();
            QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 2000);
        }
    }

    void networkLevelAuthenticationAsksForThePassword()
    {
        TTestServer server;
        // The server demands this user and password and fills its screen with this colour.
        QVERIFY2(server.start({QStringLiteral("test"), QStringLiteral("secret"), QColor(0x33, 0x66, 0xcc)}),
                 qPrintable(server.error()));
        // The scripted answer the credential prompt will give.
        m_prompts.credentials = TCredentials{QStringLiteral("test"), QString(), QStringLiteral("secret")};
        auto client = makeClient(QStringLiteral("127.0.0.1"), server.port());
        (void)client->SetProperty(TClientProperty::UserName, QStringLiteral("test"));
        EventLog log(client.get());
        client->Connect();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Connected) || log.has(TClientEvent::Disconnected), 15000);
        // On failure the message shows the reported reason, or -100 when nothing ended.
        QVERIFY2(log.has(TClientEvent::Connected), qPrintable(QString::number(log.reason())));
        // The password is asked for once, with the user name set on the client passed to the
        // prompt.
        QCOMPARE(m_prompts.credentialsAsked.size(), 1);
        QCOMPARE(m_prompts.credentialsAsked[0].UserName, QStringLiteral("test"));
        client->Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 5000);

        // Cancelling the prompt ends the attempt as the user's own doing.
        m_prompts.credentials.reset();
        log.events.clear();
        // With no scripted credentials the prompt gives no answer.
        client->Connect();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 15000);
        QCOMPARE(log.reason(), TDisconnectReasons::LocalDisconnect);
        QCOMPARE(log.count(TClientEvent::Connected), 0);
    }

    void certificateTrustedAlwaysIsNotAskedAgain()
    {
        TTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        m_prompts.certificateAnswer = TCertificateDecision::TrustAlways;
        for (int round = 0; round < 2; ++round) {
            // Two clients in turn, sharing m_config and both answered TrustAlways.
            auto client = makeClient(QStringLiteral("127.0.0.1"), server.port(), 2);
            EventLog log(client.get());
            client->Connect();
            QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Connected) || log.has(TClientEvent::Disconnected), 15000);
            QVERIFY(log.has(TClientEvent::Connected));
            client->Disconnect();
            QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 5000);
        }
        // Only the first round asks, and the certificate shown to the prompt carries a
        // fingerprint.
        QCOMPARE(m_prompts.certificatesAsked.size(), 1);
        QVERIFY(!m_prompts.certificatesAsked[0].Fingerprint.isEmpty());

        // A rejected certificate ends the attempt.
        m_prompts.certificateAnswer = TCertificateDecision::Reject;
        // A fresh configuration directory, so the certificate kept as trusted under m_config does
        // not apply and the prompt is asked again, this time answered with Reject.
        QTemporaryDir otherConfig;
        TFreeRDPClient client(&m_prompts, otherConfig.path());
        client.SetGraphicsPipeline(false);
        (void)client.SetProperty(TClientProperty::Server, QStringLiteral("127.0.0.1"));
        (void)client.SetProperty(TClientProperty::RDPPort, server.port());
        (void)client.SetProperty(TClientProperty::AuthenticationLevel, 2);
        EventLog log(&client);
        client.Connect();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 15000);
        QCOMPARE(log.count(TClientEvent::Connected), 0);
        // Rejecting the certificate is reported as the user's own disconnect.
        QCOMPARE(log.reason(), TDisconnectReasons::LocalDisconnect);
    }

    void keysAndButtonsArriveOnTheServer()
    {
        TTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        // xev prints what reaches its window; the pointer over it gives it the keyboard too.
        auto xev =
            server.runOnDisplay(QStringLiteral("stdbuf"), {"-oL", "xev", "-geometry", "1024x768+0+0", "-event",
                                                           "keyboard", "-event", "button", "-event", "structure"});
        QString printed;
        connect(xev.get(), &QProcess::readyReadStandardOutput, this,
                [&] { printed += QString::fromUtf8(xev->readAllStandardOutput()); });
        // MapNotify means xev's window is shown, so input sent from now on can reach it.
        QTRY_VERIFY_WITH_TIMEOUT(printed.contains("MapNotify"), 10000);

        // release hands the client to the frame: as its QObject parent the frame deletes it.
        auto* client = makeClient(QStringLiteral("127.0.0.1"), server.port()).release();
        TFrameRDP frame(client);
        client->setParent(&frame);
        frame.resize(1024, 768);
        frame.show();
        EventLog log(client);
        QVERIFY(connectAndWait(*client, log));
        QTRY_VERIFY_WITH_TIMEOUT(!client->FrameSize().isEmpty(), 10000);

        // Moves the pointer into xev's window before any key is sent, then gives the move time to
        // arrive.
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 300), QPointF(300, 300), Qt::NoButton, {}, {});
        QApplication::sendEvent(&frame, &move);
        QTest::qWait(300);
        const auto key = [&](quint32 keycode, bool down) {
            // Key code 0 with the X11 key code as the native scan code, which is what the frame
            // has to forward.
            QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, 0, {}, keycode, 0, 0);
            QApplication::sendEvent(&frame, &event);
        };
        // X11 key codes of a US keyboard: a, Shift+b, Tab, Escape, F5, Left, AltGr+q.
        for (const QList<quint32>& chord : QList<QList<quint32>>{{38}, {50, 56}, {23}, {9}, {71}, {113}, {108, 24}}) {
            for (const quint32 keycode : chord)
                key(keycode, true);
            // Keys come up in reverse order, so a modifier stays held until its key is released.
            for (auto it = chord.rbegin(); it != chord.rend(); ++it)
                key(*it, false);
        }
        QTest::mousePress(&frame, Qt::LeftButton, {}, QPoint(300, 300));
        QTest::mouseRelease(&frame, Qt::LeftButton, {}, QPoint(300, 300));
        // An angle delta of 120 is one notch up, which xev reports as button 4.
        QWheelEvent wheel(QPointF(300, 300), QPointF(300, 300), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&frame, &wheel);

        // Shift+b must show up as the upper-case B keysym, and AltGr+q must still give q.
        for (const char* expected : {"keysym 0x61, a)", "keysym 0x42, B)", "Tab)", "Escape)", "F5)", "Left)",
                                     "keysym 0x71, q)", "button 1,", "button 4,"}) {
            QTRY_VERIFY2_WITH_TIMEOUT(printed.contains(QLatin1String(expected)),
                                      qPrintable(QStringLiteral("%1 missing in:\n%2").arg(expected, printed)), 5000);
        }
        // The AltGr key itself may be reported under either keysym.
        QVERIFY(printed.contains("ISO_Level3_Shift)") || printed.contains("Alt_R)"));
        client->Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(log.has(TClientEvent::Disconnected), 5000);
        // Stops xev and waits so the process is gone before the server goes out of scope.
        xev->kill();
        xev->waitForFinished();
    }

    void twoSessionsAtOnce()
    {
        TTestServer first;
        QVERIFY2(first.start(), qPrintable(first.error()));
        TTestServer second;
        QVERIFY2(second.start({{}, {}, QColor(0xcc, 0x33, 0x66)}), qPrintable(second.error()));
        auto a = makeClient(QStringLiteral("127.0.0.1"), first.port());
        // The port is given in the address while RDPPort is 1, so the port in the address must
        // take precedence for this session to connect.
        auto b = makeClient(QStringLiteral("127.0.0.1:%1").arg(second.port()), 1);
        EventLog logA(a.get());
        EventLog logB(b.get());
        a->Connect();
        b->Connect();
        QTRY_COMPARE_WITH_TIMEOUT(pixel(*a, {20, 20}), QRgb(0x3366cc), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(pixel(*b, {20, 20}), QRgb(0xcc3366), 15000);
        a->Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(logA.has(TClientEvent::Disconnected), 5000);
        // Ending one session must leave the other running.
        QVERIFY(!logB.has(TClientEvent::Disconnected));
        b->Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(logB.has(TClientEvent::Disconnected), 5000);
    }
};

// QTEST_MAIN builds a QApplication, which the TFrameRDP widget in the input test needs.
QTEST_MAIN(TestFreeRDPClient)
#include "tst_freerdpclient.moc"
