#include "../TestFiles.h"
#include "../TestPrompt.h"
#include "TScriptedPrompts.h"
#include "TXrdpServer.h"
#include "core/TQVRDElementList.h"
#include "session/TElementSession.h"
#include "session/TFakeRdpClient.h"
#include "session/TFrameRDP.h"
#include "session/TFreeRDPClient.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

/// What "redirect drives" shares: the one folder of the options, never the home folder, and nothing (said in
/// the log) without one. Checked at the session, and on a real server by what its session sees of the client.
class TestSharedFolder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    /// Where FreeRDP writes its log in this test.
    QTemporaryDir m_log;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestFiles::useOwnHome(m_home));
        // Read once, when FreeRDP first logs: before any client of this test.
        qputenv("WLOG_LEVEL", "INFO");
        qputenv("WLOG_APPENDER", "FILE");
        qputenv("WLOG_FILEAPPENDER_OUTPUT_FILE_PATH", QFile::encodeName(m_log.path()));
        qputenv("WLOG_FILEAPPENDER_OUTPUT_FILE_NAME", "freerdp.log");
    }

    void sessionHandsOverTheFolderOrSaysWhyNot_data()
    {
        QTest::addColumn<bool>("redirectDrives");
        QTest::addColumn<QString>("folder"); // "<share>": a folder of the test; "<home>": the home folder
        QTest::addColumn<QString>("shared");
        QTest::addColumn<QString>("note");
        QTest::newRow("the chosen folder") << true << "<share>"
                                           << "<share>"
                                           << "";
        QTest::newRow("no folder chosen: nothing, and the log says so")
            << true << ""
            << ""
            << "Drives not shared: no shared folder is chosen in the options";
        QTest::newRow("a folder gone since") << true << "/nonexistent/velmora"
                                             << ""
                                             << "Drives not shared: the shared folder \"/nonexistent/velmora\" does "
                                                "not exist";
        QTest::newRow("the home folder is never shared") << true << "<home>"
                                                         << ""
                                                         << "holds the home folder";
        QTest::newRow("drives not redirected: no folder, no note") << false << "<share>"
                                                                   << ""
                                                                   << "";
    }

    void sessionHandsOverTheFolderOrSaysWhyNot()
    {
        QFETCH(bool, redirectDrives);
        QFETCH(QString, folder);
        QFETCH(QString, shared);
        QFETCH(QString, note);
        QTemporaryDir share;
        const auto place = [&](QString path) {
            return path.replace("<share>", share.path()).replace("<home>", QDir::homePath());
        };
        TQVRDElementList list;
        auto record = std::make_unique<TRDPFile>(QStringLiteral("/c/web.rdp"));
        record->FullAddress = QStringLiteral("srv01");
        record->RedirectDrives = redirectDrives ? 1 : 0;
        TQVRDElement* element = list.Add(std::move(record));
        TFakeRdpClient* client = nullptr;
        TestPrompt prompt;
        auto owned = std::make_unique<TElementSession>(
            *element,
            [&client](QObject*) -> TMsRdpClient5* {
                client = new TFakeRdpClient;
                return client;
            },
            &prompt);
        TElementSession& session = *owned;
        element->AttachSession(std::move(owned));
        QStringList events;
        session.OnEvent = [&events](TQVRDElement*, const QString& name, int, const QString&) { events.append(name); };
        int asked = 0;
        session.SharedFolder = [&] {
            ++asked;
            return place(folder);
        };
        auto* tab = new QWidget;
        session.SetTabSheet(tab);
        QVERIFY(client);

        session.ConnectSession();
        QCOMPARE(client->Settings().SharedFolder, place(shared));
        QCOMPARE(asked, redirectDrives ? 1 : 0);
        const QStringList notes = events.filter("Drives not shared");
        if (note.isEmpty()) {
            QVERIFY2(notes.isEmpty(), qPrintable(notes.join(u'|')));
        } else {
            // Once for the connect, before the client starts.
            QCOMPARE(notes.size(), 1);
            QVERIFY2(notes.first().contains(note), qPrintable(notes.first()));
            QVERIFY(events.indexOf(notes.first()) < events.indexOf("Connecting"));
        }
    }

    /// FreeRDP 2.11 announces drives only after the server's "user logged on" message, and drops that message
    /// from a server that did not offer it among its capabilities, as xrdp 0.9 does not: no drive reaches an
    /// xrdp session, whatever the client shares. So the real connection is checked from the client's side,
    /// where FreeRDP loads one drive service per shared folder and logs it.
    void realConnectionLoadsTheChosenFolderOnly()
    {
        if (geteuid() != 0)
            QFAIL("the xrdp test creates a user and runs xrdp's session manager, which needs root");
        TXrdpServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QTemporaryDir config;
        QTemporaryDir share;
        TScriptedPrompts prompts;
        TFreeRDPClient client(&prompts, config.path());
        client.SetGraphicsPipeline(false);
        (void)client.SetProperty(TClientProperty::Server, QStringLiteral("127.0.0.1"));
        (void)client.SetProperty(TClientProperty::RDPPort, server.port());
        (void)client.SetProperty(TClientProperty::AudioRedirectionMode, 2);
        (void)client.SetProperty(TClientProperty::RedirectDrives, true);
        const auto drivesLoaded = [&](const QString& folder) {
            client.SetSharedFolder(folder);
            QFile::remove(m_log.filePath("freerdp.log"));
            bool connected = false;
            const QMetaObject::Connection watch =
                connect(&client, &TMsRdpClient5::eventRaised, this,
                        [&](TClientEvent e, int, int) { connected |= e == TClientEvent::Connected; });
            client.Connect();
            QDeadlineTimer deadline(20000);
            while (!connected && !deadline.hasExpired())
                QTest::qWait(50);
            disconnect(watch);
            // The device channel starts with the connection; its services are loaded once it is up.
            QTest::qWait(2000);
            const bool stillUp = client.IsActive();
            client.Disconnect();
            QDeadlineTimer ended(10000);
            while (client.IsActive() && !ended.hasExpired())
                QTest::qWait(50);
            QStringList drives;
            const QRegularExpression loading(QStringLiteral("Loading device service drive \\[(.*)\\]"));
            for (const QString& line : QString::fromUtf8(TestFiles::read(m_log.filePath("freerdp.log"))).split(u'\n')) {
                if (const QRegularExpressionMatch m = loading.match(line); m.hasMatch())
                    drives.append(m.captured(1));
            }
            return std::pair(connected && stillUp, drives);
        };

        const auto [shared, drives] = drivesLoaded(share.path());
        QVERIFY(shared);
        // One drive, named after the folder; no "home" and no drive of every mounted file system.
        QCOMPARE(drives, QStringList{QFileInfo(share.path()).fileName()});

        const auto [none, noDrives] = drivesLoaded({});
        QVERIFY(none);
        QVERIFY2(noDrives.isEmpty(), qPrintable(noDrives.join(u'|')));
    }
};

QTEST_MAIN(TestSharedFolder)
#include "tst_sharedfolder.moc"
