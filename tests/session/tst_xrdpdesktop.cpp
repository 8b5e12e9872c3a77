#include "TRemoteTyping.h"
#include "TScriptedPrompts.h"
#include "TTestServer.h"
#include "TXrdpServer.h"
#include "session/TFrameRDP.h"
#include "session/TFreeRDPClient.h"
#include "session/TMouseFlags.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <unistd.h>

/// A real logon at xrdp, with the local keyboard of a display of the test's own: its layout comes from
/// VELMORA_TEST_LAYOUT ("de" unless set), and the desktop follows the frame's size.
class TestXrdpDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("the xrdp test creates a user and runs xrdp's session manager, which needs root");
        // FreeRDP reads the local layout once per process, from the display it finds: ours.
        m_layout = qEnvironmentVariable("VELMORA_TEST_LAYOUT", QStringLiteral("de"));
        const QString display = TTestServer::startDisplay(m_xvfb);
        QVERIFY2(!display.isEmpty(), "no display for the local keyboard");
        QProcess setxkbmap;
        setxkbmap.start(QStringLiteral("setxkbmap"), {QStringLiteral("-display"), display, m_layout});
        QVERIFY(setxkbmap.waitForFinished(10000) && setxkbmap.exitCode() == 0);
        qputenv("DISPLAY", display.toUtf8());
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    }

    void cleanupTestCase() { TTestServer::stopProcess(m_xvfb); }

    void keyboardAndDesktopFollowTheClient()
    {
        // Before the frame: the client's events may come until the frame, and with it the client, is gone.
        bool connected = false;
        QList<QSize> sizeEvents;
        QTemporaryDir config;
        TScriptedPrompts prompts;
        auto* client = new TFreeRDPClient(&prompts, config.path());
        QWidget tab;
        auto* layout = new QVBoxLayout(&tab);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* frame = new TFrameRDP(client, &tab);
        client->setParent(frame);
        layout->addWidget(frame);
        tab.resize(800, 600);
        tab.show();

        client->SetGraphicsPipeline(false);
        client->SetDynamicResolution(true);
        (void)client->SetProperty(TClientProperty::Server, QStringLiteral("127.0.0.1"));
        (void)client->SetProperty(TClientProperty::RDPPort, m_server.port());
        (void)client->SetProperty(TClientProperty::AudioRedirectionMode, 2);
        (void)client->SetProperty(TClientProperty::DesktopWidth, 800);
        (void)client->SetProperty(TClientProperty::DesktopHeight, 600);
        connect(client, &TMsRdpClient5::eventRaised, client, [&](TClientEvent e, int value, int extra) {
            connected |= e == TClientEvent::Connected;
            if (e == TClientEvent::RemoteDesktopSizeChange)
                sizeEvents.append(QSize(value, extra));
        });
        client->Connect();
        QTRY_VERIFY_WITH_TIMEOUT(connected, 15000);
        QTest::qWait(1500);
        // The logon screen reads keys with the session's layout already: "-" is another key on a German one.
        const QStringList name = TXrdpServer::User.split(u'-');
        typeOnServer(*client, name.at(0));
        const quint16 minus = m_layout == QLatin1String("de") ? 0x35 : 0x0C;
        client->SendKey(minus, false, true);
        client->SendKey(minus, false, false);
        typeOnServer(*client, name.at(1) + u'\t' + TXrdpServer::Password + u'\n');
        QDeadlineTimer deadline(30000);
        while (m_server.sessionDisplay().isEmpty() && !deadline.hasExpired())
            QTest::qWait(500);
        QVERIFY2(!m_server.sessionDisplay().isEmpty(), "the logon did not start a session");

        // The session's keyboard map is the local layout's (xrdp does not name it in the root window's
        // rules, so the map itself is asked).
        const QString keyZ = m_layout == QLatin1String("de") ? QStringLiteral("z Z") : QStringLiteral("y Y");
        QString keymap;
        deadline.setRemainingTime(20000);
        const QRegularExpression keycode29(QStringLiteral("keycode  29 = (\\S+ \\S+)"));
        while (keycode29.match(keymap).captured(1) != keyZ && !deadline.hasExpired()) {
            keymap = m_server.runInSession("xmodmap", {"-pke"}).value_or(QString());
            QTest::qWait(500);
        }
        QCOMPARE(keycode29.match(keymap).captured(1), keyZ);

        // Keys give the layout's characters: the key with X11 key code 29 and AltGr with Q.
        QTemporaryDir output;
        const QString typed = output.filePath(QStringLiteral("typed"));
        QProcess terminal;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_server.sessionDisplay());
        environment.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/home/%1/.Xauthority").arg(TXrdpServer::User));
        terminal.setProcessEnvironment(environment);
        terminal.start(QStringLiteral("xterm"),
                       {"-geometry", "80x24+0+0", "-e", "sh", "-c", "stty -echo; head -n 1 > " + typed});
        QVERIFY(terminal.waitForStarted(5000));
        QTest::qWait(1500);
        // A click into the terminal gives it the keyboard.
        client->SendMouse(TMouseFlags::Move, 100, 100);
        client->SendMouse(TMouseFlags::Button1 | TMouseFlags::Down, 100, 100);
        client->SendMouse(TMouseFlags::Button1, 100, 100);
        QTest::qWait(300);
        const auto key = [&](quint16 scancode, bool extended = false) {
            client->SendKey(scancode, extended, true);
            client->SendKey(scancode, extended, false);
            QTest::qWait(30);
        };
        const bool german = m_layout == QLatin1String("de");
        key(29 - 8); // key code 29 is scancode 0x15
        // AltGr and Q on a German keyboard; a plain Q on a US one, where AltGr means nothing of its own.
        if (german)
            client->SendKey(0x38, true, true);
        key(0x10);
        if (german)
            client->SendKey(0x38, true, false);
        key(0x1C); // Enter
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(typed), 10000);
        const auto written = [&typed] {
            QFile file(typed);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
        };
        const QString expected = german ? QStringLiteral("z@") : QStringLiteral("yq");
        QTRY_COMPARE_WITH_TIMEOUT(written(), expected, 5000);
        TTestServer::stopProcess(terminal);

        // The desktop follows the frame, twice; the session's own screen has the new size.
        for (const QSize size : {QSize(1000, 700), QSize(640, 480)}) {
            tab.resize(size);
            QTRY_VERIFY_WITH_TIMEOUT(sizeEvents.contains(size), 20000);
            QCOMPARE(client->FrameSize(), size);
            QString screen;
            deadline.setRemainingTime(10000);
            const QString wanted = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            while (!screen.contains(wanted) && !deadline.hasExpired()) {
                screen = m_server.runInSession("xdpyinfo", {}).value_or(QString());
                QTest::qWait(300);
            }
            QVERIFY2(screen.contains(QStringLiteral("dimensions:    ") + wanted), qPrintable(wanted));
        }
        client->Disconnect();
    }

private:
    QProcess m_xvfb;
    TXrdpServer m_server;
    QString m_layout;
};

QTEST_MAIN(TestXrdpDesktop)
#include "tst_xrdpdesktop.moc"
