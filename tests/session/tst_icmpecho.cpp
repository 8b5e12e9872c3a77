#include "TTestNetwork.h"
#include "session/TIcmpEcho.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using Outcome = TIcmpEcho::Outcome;
using Kind = TIcmpEcho::SocketKind;

/// The echo client against hosts in a network of the test's own: loopback answers, the documentation ranges
/// never do. Every case runs through the unprivileged datagram socket and through the raw one.
class TestIcmpEcho : public QObject
{
    Q_OBJECT

private:
    static constexpr int ShortTimeout = 400;

    /// Selects the socket the next echo client gets.
    static void useSocket(Kind kind) { QVERIFY(TTestNetwork::AllowDatagramEcho(kind == Kind::Datagram)); }

    static void addSocketColumn() { QTest::addColumn<Kind>("socket"); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = TTestNetwork::Enter();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cleanup()
    {
        QVERIFY(TTestNetwork::AllowRawSockets(true));
        QVERIFY(TTestNetwork::AllowDatagramEcho(false));
    }

    void oneRequest_data()
    {
        addSocketColumn();
        QTest::addColumn<QString>("host");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("answer");
        for (const Kind kind : {Kind::Datagram, Kind::Raw}) {
            const QByteArray socket = kind == Kind::Datagram ? "datagram " : "raw ";
            QTest::newRow(socket + "IPv4 address") << kind << "127.0.0.1" << Outcome::Answered << "127.0.0.1";
            QTest::newRow(socket + "IPv6 address") << kind << "::1" << Outcome::Answered << "::1";
            QTest::newRow(socket + "name, looked up first, IPv4 preferred")
                << kind << "localhost" << Outcome::Answered << "127.0.0.1";
            QTest::newRow(socket + "silent IPv4") << kind << TTestNetwork::SilentV4(7) << Outcome::NoReply << "";
            QTest::newRow(socket + "silent IPv6") << kind << TTestNetwork::SilentV6(7) << Outcome::NoReply << "";
            QTest::newRow(socket + "port suffix is no host name")
                << kind << "127.0.0.1:3389" << Outcome::Failed << "127.0.0.1:3389";
            QTest::newRow(socket + "name nobody knows")
                << kind << "nosuchhost.invalid" << Outcome::Failed << "nosuchhost.invalid";
            QTest::newRow(socket + "empty") << kind << "" << Outcome::Failed << "";
        }
    }

    /// One request ends exactly once, never inside `Send`: an answer names the replying address, no answer
    /// comes after the time-out, and a failure says which host it was about.
    void oneRequest()
    {
        QFETCH(Kind, socket);
        QFETCH(QString, host);
        QFETCH(Outcome, outcome);
        QFETCH(QString, answer);
        useSocket(socket);
        TIcmpEcho echo;
        QSignalSpy replies(&echo, &TIcmpEcho::replied);
        QElapsedTimer clock;
        clock.start();
        const int id = echo.Send(host, ShortTimeout);
        QCOMPARE(replies.count(), 0);
        QCOMPARE(echo.Pending(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 5000);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(replies.at(0).at(0).toInt(), id);
        QCOMPARE(replies.at(0).at(1).value<Outcome>(), outcome);
        QCOMPARE(echo.Pending(), 0);
        switch (outcome) {
        case Outcome::Answered:
            QCOMPARE(replies.at(0).at(2).toString(), answer);
            QCOMPARE(echo.Kind(host.contains(u':') ? QAbstractSocket::IPv6Protocol : QAbstractSocket::IPv4Protocol),
                     socket);
            QVERIFY2(elapsed < ShortTimeout, qPrintable(QString::number(elapsed)));
            break;
        case Outcome::NoReply:
            QVERIFY2(elapsed >= ShortTimeout - 5 && elapsed < ShortTimeout + 500, qPrintable(QString::number(elapsed)));
            break;
        case Outcome::Failed:
            QVERIFY2(replies.at(0).at(3).toString().contains(answer), qPrintable(replies.at(0).at(3).toString()));
            break;
        }
        // Nothing comes late for the same request.
        QTest::qWait(50);
        QCOMPARE(replies.count(), 1);
    }

    void sideBySide_data()
    {
        addSocketColumn();
        QTest::newRow("datagram") << Kind::Datagram;
        QTest::newRow("raw") << Kind::Raw;
    }

    /// Many requests at once: hosts that never answer take one time-out together, answers come at once, and
    /// two clients in one process (both numbering their requests from zero) never take each other's answers.
    void sideBySide()
    {
        QFETCH(Kind, socket);
        useSocket(socket);
        TIcmpEcho first;
        TIcmpEcho second;
        QSignalSpy firstReplies(&first, &TIcmpEcho::replied);
        QSignalSpy secondReplies(&second, &TIcmpEcho::replied);
        constexpr int Silent = 300;
        QElapsedTimer clock;
        clock.start();
        QList<int> answering;
        for (int i = 0; i < Silent; ++i) {
            first.Send(i % 2 ? TTestNetwork::SilentV4(i) : TTestNetwork::SilentV6(i), ShortTimeout);
            if (i % 30 == 0)
                answering.append(first.Send(QStringLiteral("127.0.0.1"), ShortTimeout));
        }
        const int secondId = second.Send(QStringLiteral("127.0.0.1"), ShortTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(firstReplies.count(), Silent + answering.size(), 4 * ShortTimeout);
        QVERIFY2(clock.elapsed() < 3 * ShortTimeout, qPrintable(QString::number(clock.elapsed())));
        QList<int> answered;
        for (const QList<QVariant>& reply : std::as_const(firstReplies)) {
            if (reply.at(1).value<Outcome>() == Outcome::Answered)
                answered.append(reply.at(0).toInt());
        }
        std::sort(answered.begin(), answered.end());
        QCOMPARE(answered, answering);
        QCOMPARE(secondReplies.count(), 1);
        QCOMPARE(secondReplies.at(0).at(0).toInt(), secondId);
        QCOMPARE(secondReplies.at(0).at(1).value<Outcome>(), Outcome::Answered);
    }

    /// Cancelled requests, name lookups among them, are never reported.
    void cancelAllReportsNothing()
    {
        useSocket(Kind::Raw);
        TIcmpEcho echo;
        QSignalSpy replies(&echo, &TIcmpEcho::replied);
        echo.Send(TTestNetwork::SilentV4(1), ShortTimeout);
        echo.Send(QStringLiteral("localhost"), ShortTimeout);
        echo.Send(QStringLiteral("a:b"), ShortTimeout);
        echo.CancelAll();
        QCOMPARE(echo.Pending(), 0);
        QTest::qWait(ShortTimeout + 200);
        QCOMPARE(replies.count(), 0);
        // The client is as good as new afterwards.
        echo.Send(QStringLiteral("127.0.0.1"), ShortTimeout);
        QTRY_COMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0).at(1).value<Outcome>(), Outcome::Answered);
    }

    /// Where the system allows neither socket, each request fails and the message says what to change.
    void noSocketSaysWhy()
    {
        useSocket(Kind::Raw);
        QVERIFY(TTestNetwork::AllowRawSockets(false));
        TIcmpEcho echo;
        QSignalSpy replies(&echo, &TIcmpEcho::replied);
        echo.Send(QStringLiteral("127.0.0.1"));
        echo.Send(QStringLiteral("::1"));
        QTRY_COMPARE(replies.count(), 2);
        for (const QList<QVariant>& reply : std::as_const(replies)) {
            QCOMPARE(reply.at(1).value<Outcome>(), Outcome::Failed);
            const QString message = reply.at(3).toString();
            QVERIFY2(message.contains(QStringLiteral("ping_group_range")) && message.contains("CAP_NET_RAW"),
                     qPrintable(message));
        }
        QCOMPARE(echo.Kind(QAbstractSocket::IPv4Protocol), Kind::None);
        // Once allowed again, the same client gets its socket.
        QVERIFY(TTestNetwork::AllowRawSockets(true));
        echo.Send(QStringLiteral("127.0.0.1"));
        QTRY_COMPARE(replies.count(), 3);
        QCOMPARE(replies.at(2).at(1).value<Outcome>(), Outcome::Answered);
    }
};

QTEST_GUILESS_MAIN(TestIcmpEcho)
#include "tst_icmpecho.moc"
