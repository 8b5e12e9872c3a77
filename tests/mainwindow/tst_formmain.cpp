/*
 * Qt Test cases for the main window's life cycle: the first start, closing before the window was
 * ever activated, closing while sessions are connected, and a log file that cannot be written at
 * shutdown. They check what closing writes to the start directory: the settings file, the
 * qvrdps.ini file and the log. When the window never became active, closing must leave the
 * settings file byte for byte as it was. The fixture's prompt records questions and messages, so
 * each case can check what the user would have been asked or told.
 */
#include "TWindowFixture.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/favorites/TRecentPane.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "mainwindow/widgets/TRibbon.h"
#include "mainwindow/widgets/TTrayIcon.h"

#include <QLineEdit>
#include <QTest>

/// The window as a whole: start-up, activation and shutdown.
class TestFormMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartAndClose()
    {
        TWindowFixture f;
        TFormMain* window = &f.Open();
        const TestPrompt& prompt = f.Prompt;
        QVERIFY(window->Core().Ready());
        // A first start creates the Connections folder and shows only the ribbon's tab headers.
        QVERIFY(QFileInfo(f.StartDir() + "Connections").isDir());
        QVERIFY(!window->Ribbon().TabGroupsVisible());
        QCOMPARE(window->Ribbon().TabCaption(0), QStringLiteral("Start"));
        QCOMPARE(window->Core().Log.Entries().size(), 1);
        QVERIFY(window->close());
        QVERIFY(prompt.questions.isEmpty());
        for (const char* file : {"qvrd.ini", "qvrdps.ini", "qvrd.log"})
            QVERIFY2(QFile::exists(f.StartDir() + file), file);
        const QByteArray log = TestFiles::read(f.StartDir() + "qvrd.log");
        // Closing puts a STOP line at the very start of the log, with the START line after it.
        QVERIFY(log.startsWith("STOP;"));
        QVERIFY(log.contains("START;"));
        // Every overview column's width; "Filename" starts hidden, as its menu item is unchecked.
        const TIniFile settings(f.StartDir() + "qvrd.ini");
        // 14 keys, one per overview column, named by column number; column 8 is saved with width
        // 0.
        QCOMPARE(settings.ReadSection("OVERVIEW").size(), 14);
        QCOMPARE(settings.ReadInteger("OVERVIEW", "0", -1), 120);
        QCOMPARE(settings.ReadInteger("OVERVIEW", "4", -1), 120); // "Username" takes its item's width
        QCOMPARE(settings.ReadInteger("OVERVIEW", "8", -1), 0);
    }

    void closeBeforeActivationLeavesTheSettings_data()
    {
        QTest::addColumn<bool>("fromTray");
        QTest::addColumn<bool>("folderAway");
        // Three ways to close a window that was shown but never activated: closed directly,
        // through the tray's Close action, or with the connection folder moved away.
        QTest::newRow("window closed") << false << false;
        QTest::newRow("tray's Close") << true << false;
        QTest::newRow("connection folder not mounted yet") << false << true;
    }

    void closeBeforeActivationLeavesTheSettings()
    {
        // The session manager, the tray or a taskbar may close the window before it was ever active: the
        // sections the window reads at its first activation must then stay as the user left them.
        QFETCH(bool, fromTray);
        QFETCH(bool, folderAway);
        TWindowFixture f;
        QVERIFY(f.Write("Prod/web.rdp", "full address:s:web\r\n"));
        QVERIFY(f.Write("Lab/web.rdp", "full address:s:lab\r\n"));
        {
            TFormMain& window = f.Open();
            // The first, activated run stores values the second run must not lose: the colour
            // scheme, an event log flag, two favorites, an export separator, recent files and a
            // recent edit.
            f.Trigger("blbBlack");
            f.Core().LogEvents.SetEntries({{"Connected", false}});
            for (const char* file : {"Prod/web.rdp", "Lab/web.rdp"})
                QVERIFY(f.Core().Favorites.Add(*f.Core().List->FindByFileName(f.Root() + file), QLatin1String(file)));
            f.Core().Settings->Export.Separator = QStringLiteral(",");
            f.Core().List->RecentFiles = {f.Root() + "Prod/web.rdp"};
            f.Window().Recent().PutRecentEdit(*f.Core().List->FindByFileName(f.Root() + "Lab/web.rdp"));
            QVERIFY(window.close());
        }
        // The settings bytes as the first run saved them, compared after the second run closes.
        const QByteArray settings = TestFiles::read(f.StartDir() + "qvrd.ini");
        QVERIFY(settings.contains("Connected=0"));
        QVERIFY(settings.contains("ColorSchemeName=Black"));

        if (folderAway)
            QVERIFY(QDir().rename(f.Root(), f.StartDir() + "away"));
        // Opened with false and then only shown, this window is never activated before it closes.
        TFormMain& window = f.Open(false);
        window.show();
        if (fromTray)
            window.findChild<TTrayIcon*>()->CloseAction()->trigger();
        else
            QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        // Byte for byte unchanged, so no section read at activation was overwritten with empty
        // values.
        QCOMPARE(TestFiles::read(f.StartDir() + "qvrd.ini"), settings);

        // The next run that is activated finds everything back.
        if (folderAway) {
            // The root is removed first, since a folder may have been made there again, then the
            // saved folder is renamed back.
            QVERIFY(QDir(f.Root()).removeRecursively());
            QVERIFY(QDir().rename(f.StartDir() + "away", f.Root()));
        }
        TFormMain& again = f.Open();
        QCOMPARE(again.Ribbon().ColorScheme(), QStringLiteral("Black"));
        QVERIFY(!f.Core().LogEvents.IsEventLogged("Connected"));
        QCOMPARE(f.Core().Favorites.rowCount(), 2);
        QCOMPARE(f.Core().List->RecentFiles, QStringList{f.Root() + "Prod/web.rdp"});
        again.close();
    }

    void closingWithSessionsAsksWithTheStopSign()
    {
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        // A connected element makes closing ask. The answer "no" keeps the window open, and the
        // question uses the Error kind.
        f.Element("web")->Connected = true;
        f.Prompt.answer = false;
        QVERIFY(!window.close());
        QCOMPARE(f.Prompt.questions.value(0).section(u'|', 0, 0), QStringLiteral("Confirm Application Close"));
        QCOMPARE(f.Prompt.questionKinds, QList<IPrompt::Kind>{IPrompt::Kind::Error});
        f.Prompt.answer = true;
        QVERIFY(window.close());
    }

    void logThatCannotBeWrittenAtShutdown()
    {
        // The error box runs an event loop after the connections were freed: nothing may still show them.
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        window.Overview().FillOverview();
        QCOMPARE(window.Overview().Model().rowCount(), 1);
        QFile::remove(f.StartDir() + "qvrd.log");
        // A folder named like the log file makes writing the log fail at close.
        QVERIFY(QDir().mkpath(f.StartDir() + "qvrd.log/blocked"));
        int rowsWhileShowing = -1;
        // Runs while the error box shows: filtering the overview then finds 0 rows, not the 1 row
        // it had before.
        f.Prompt.whileShowing = [&](const QString&) {
            window.Overview().FilterBox().setText("w");
            QTest::qWait(250);
            rowsWhileShowing = window.Overview().Model().rowCount();
        };
        QVERIFY(window.close());
        QCOMPARE(f.Prompt.messages.size(), 1);
        QVERIFY2(f.Prompt.messages[0].contains("qvrd.log"), qPrintable(f.Prompt.messages[0]));
        QCOMPARE(rowsWhileShowing, 0);
    }
};

QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
