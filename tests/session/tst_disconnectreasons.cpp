/*
 * Table-driven checks of three mappings. The first turns FreeRDP's last error and error info, plus
 * whether the disconnect was the user's own, whether it timed out and whether the connection had
 * come up, into a disconnect reason number. The second decides which last errors count as logon
 * failures and which logon code each gets. The third gives the text and log level for each reason
 * number. Each test slot reads the columns its _data slot declares through QFETCH, once per row.
 */
#include "session/TDisconnectReasons.h"
#include "session/TFreeRDPErrors.h"

#include <QTest>

class TestDisconnectReasons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows show the priority. An own disconnect gives 1 whatever the error, and a time-out
    // gives 264. The same transport error 0x2000D gives 516 before the connection came up and 2308
    // after it, so wasConnected alone separates those two rows.
    void fromFreeRDP_data()
    {
        QTest::addColumn<quint32>("lastError");
        QTest::addColumn<quint32>("errorInfo");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<bool>("wasConnected");
        QTest::addColumn<int>("reason");
        QTest::newRow("own disconnect wins") << 0x2000Du << 0u << true << false << true << 1;
        QTest::newRow("own abort while connecting") << 0x2000Bu << 0u << true << false << false << 1;
        QTest::newRow("time-out") << 0x2000Bu << 0u << false << true << false << 264;
        QTest::newRow("refused port") << 0x2000Du << 0u << false << false << false << 516;
        QTest::newRow("dropped after connect") << 0x2000Du << 0u << false << false << true << 2308;
        QTest::newRow("name not found") << 0x20005u << 0u << false << false << false << 260;
        QTest::newRow("name lookup error") << 0x20004u << 0u << false << false << false << 1288;
        QTest::newRow("TLS failure") << 0x20008u << 0u << false << false << false << 2310;
        QTest::newRow("security negotiation") << 0x2000Cu << 0u << false << false << false << 2310;
        // Cancelled credentials give reason 1, the same as the user's own disconnect, even though
        // own is false in this row.
        QTest::newRow("credentials cancelled") << 0x2001Bu << 0u << false << false << false << 1;
        QTest::newRow("server disconnect") << 0u << 0x1u << false << false << true << 3;
        // A non-zero errorInfo decides the reason even when a transport error is also set. Here
        // 0x2000D with errorInfo 0x3 gives 3, the server's disconnection, not 2308.
        QTest::newRow("idle time-out by server") << 0x2000Du << 0x3u << false << false << true << 3;
        QTest::newRow("user logged off") << 0u << 0xCu << false << false << true << 2;
        QTest::newRow("disconnected by user") << 0u << 0xBu << false << false << true << 2;
        QTest::newRow("decrypt failure") << 0u << 0x1192u << false << false << true << 3078;
        QTest::newRow("encrypt failure") << 0u << 0x1193u << false << false << true << 2822;
        QTest::newRow("error info wins over transport") << 0x2000Du << 0x1u << false << false << true << 3;
    }
    void fromFreeRDP()
    {
        QFETCH(quint32, lastError);
        QFETCH(quint32, errorInfo);
        QFETCH(bool, own);
        QFETCH(bool, timedOut);
        QFETCH(bool, wasConnected);
        QFETCH(int, reason);
        // The five values are passed by position in the column order lastError, errorInfo, own,
        // timedOut, wasConnected, so new columns must keep that order.
        QCOMPARE(TFreeRDPErrors::DisconnectReason({lastError, errorInfo, own, timedOut, wasConnected}), reason);
    }

    void logonFailures_data()
    {
        // The code is the logon error's own number (0 bad password, 1 password to update, 2 other), never
        // FreeRDP's error number.
        QTest::addColumn<quint32>("lastError");
        QTest::addColumn<bool>("logonFailure");
        QTest::addColumn<int>("code");
        QTest::newRow("wrong password") << 0x20015u << true << 0;
        QTest::newRow("logon failure") << 0x20014u << true << 0;
        QTest::newRow("authentication failed") << 0x20009u << true << 0;
        QTest::newRow("password expired") << 0x2000Eu << true << 1;
        QTest::newRow("password must change") << 0x20013u << true << 1;
        QTest::newRow("account locked out") << 0x20018u << true << 2;
        QTest::newRow("account disabled") << 0x20012u << true << 2;
        // The -1 in this row is only a filler. The slot never compares it, because this error is
        // not a logon failure.
        QTest::newRow("dropped transport is no logon failure") << 0x2000Du << false << -1;
    }
    void logonFailures()
    {
        QFETCH(quint32, lastError);
        QFETCH(bool, logonFailure);
        QFETCH(int, code);
        QCOMPARE(TFreeRDPErrors::IsLogonFailure(lastError), logonFailure);
        // LogonErrorCode is checked only for rows that are logon failures. This is why the
        // transport row needs no real code.
        if (logonFailure)
            QCOMPARE(TFreeRDPErrors::LogonErrorCode(lastError), code);
    }

    void texts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        // Reason 3 logs at the Disconnecting level and 0 logs as a warning, while the time-out and
        // socket reasons log as errors. Reason 5 has no text and falls back to Info.
        QTest::newRow("server") << 3 << "Remote disconnection by server. (Not an error code.)"
                                << int(TLogLevel::Disconnecting);
        QTest::newRow("time-out") << 264 << "Connection timed out." << int(TLogLevel::Error);
        QTest::newRow("socket closed") << 2308 << "Socket closed." << int(TLogLevel::Error);
        QTest::newRow("host not found") << 520 << "\"Host not found\" error." << int(TLogLevel::Error);
        QTest::newRow("no information") << 0 << "No information is available." << int(TLogLevel::Warning);
        QTest::newRow("unknown") << 5 << "" << int(TLogLevel::Info);
    }
    void texts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, level);
        QCOMPARE(TDisconnectReasons::Text(code), text);
        // Level returns a TLogLevel value, so it is cast to int to match the column's declared
        // type.
        QCOMPARE(int(TDisconnectReasons::Level(code)), level);
    }
};

// The mappings need no widgets, so the test runs with a GUI-less Qt main.
QTEST_GUILESS_MAIN(TestDisconnectReasons)
#include "tst_disconnectreasons.moc"
