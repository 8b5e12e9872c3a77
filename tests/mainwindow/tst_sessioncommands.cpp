/*
 * Drives the main window through a fixture with fake RDP clients and checks that each way of
 * asking for a session reaches the right command: Enter in the tree or search box, double clicks
 * on tree nodes and log rows, ribbon buttons, tab close buttons, middle clicks and tray menu
 * entries. Each test writes .rdp files, opens the window, selects a server and then reads the fake
 * client's call counters, the prompts the fixture records and the window's tab pages. Connection
 * state changes only when a test emits a client event, so tests emit Connected or Disconnected
 * before they check what the commands allow next.
 */
#include "TViewInput.h"
#include "TWindowFixture.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/log/TLogView.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/sessions/TSessionCommands.h"
#include "mainwindow/sessions/TSessionPages.h"
#include "mainwindow/widgets/TTrayIcon.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>

/// The session commands and the places that ask for them.
class TestSessionCommands : public QObject
{
    Q_OBJECT

private:
    // Finds the named element's existing session and returns its client cast to the fake type. The
    // result is null when no session was made (or the client is not a fake), so tests use it both
    // to prove a session exists and to reach its counters.
    static TFakeRdpClient* clientOf(TWindowFixture& f, const QString& name)
    {
        const TElementSession* session = TSessionPages::ExistingSession(*f.Element(name));
        return session ? qobject_cast<TFakeRdpClient*>(session->Client()) : nullptr;
    }

private Q_SLOTS:
    // Four entry points are exercised in one window, so the fake client counters carry over from
    // one step to the next.
    void requestsReachTheirCommands()
    {
        TWindowFixture f;
        QVERIFY(f.Write("Prod/web.rdp", "full address:s:web\r\n"));
        QVERIFY(f.Write("db.rdp", "full address:s:db\r\n"));
        TFormMain& window = f.Open();
        TServerTreeView& tree = window.ServerTree();
        tree.FullExpand();

        QVERIFY(window.Selection().SelectServerNode(f.Element("db")));
        // Return on the tree with db selected starts the first connect, and the counter reaching 1
        // shows the key reached the connect command.
        QTest::keyClick(&tree, Qt::Key_Return);
        QVERIFY(clientOf(f, "db"));
        QCOMPARE(clientOf(f, "db")->ConnectCalls, 1);
        // While it connects, Connect is disabled and Enter in the search box does nothing.
        auto* search = window.findChild<QLineEdit*>("bteServer");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(clientOf(f, "db")->ConnectCalls, 1);
        // The disconnect event ends the connecting state, which lets the next Enter in the search
        // box connect again and brings the count to 2.
        clientOf(f, "db")->Emit(TClientEvent::Disconnected, 516);
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(clientOf(f, "db")->ConnectCalls, 2);

        // A double click connects a server; on a folder it only opens or closes the folder.
        TViewInput::DoubleClick(tree, f.Node("/Prod/web"));
        QVERIFY(clientOf(f, "web"));
        clientOf(f, "web")->Emit(TClientEvent::Disconnected, 516);
        // After web's disconnect, a double click on its folder must not connect: the counter stays
        // at 1, and the fixture still holds only the two clients made for db and web.
        TViewInput::DoubleClick(tree, f.Node("/Prod"));
        QCOMPARE(clientOf(f, "web")->ConnectCalls, 1);
        QCOMPARE(f.Clients.size(), 2);

        // A log row of a server selects it and connects.
        auto* log = window.findChild<TLogView*>("ListViewLog");
        window.Pages().setCurrentWidget(log);
        // Scans the log from the top for the first entry about web. The loop relies on such an
        // entry existing, which the earlier connect of web provides.
        int row = 0;
        while (f.Core().Log.Entries().at(row).Server != "web")
            ++row;
        // Column 2 of that row is double-clicked. The expected result is web selected in the tree
        // and its connect count going from 1 to 2.
        TViewInput::DoubleClick(*log, f.Core().Log.index(row, 2));
        QCOMPARE(tree.currentIndex().data().toString(), QStringLiteral("web"));
        QCOMPARE(clientOf(f, "web")->ConnectCalls, 2);
        window.close();
    }

    void connectOrShowShowsAConnectedSession()
    {
        TWindowFixture f;
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        TFormMain& window = f.Open();
        QVERIFY(window.Selection().SelectServerNode(f.Element("a")));
        f.Trigger("acServerConnect");
        clientOf(f, "a")->Emit(TClientEvent::Connected);
        // Moving to page 0 first means the later index check can only pass if the double click
        // switched to a's tab. The connect count staying at 1 shows the connected session was
        // shown, not reconnected.
        window.Pages().setCurrentIndex(0);
        TViewInput::DoubleClick(window.ServerTree(), f.Node("/a"));
        QCOMPARE(window.Pages().currentIndex(), f.TabOf("a"));
        QCOMPARE(clientOf(f, "a")->ConnectCalls, 1);
        window.close();
    }

    void screenshotSavesTheSessionsPicture()
    {
        TWindowFixture f;
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        TFormMain& window = f.Open();
        window.Ribbon().SetTabGroupsVisible(true);
        QToolButton* screenshot = f.RibbonButton("acSessionScreenshot");
        QVERIFY(screenshot);
        QVERIFY(window.Selection().SelectServerNode(f.Element("a")));
        // With no session yet, the screenshot button must be disabled.
        QVERIFY(!screenshot->isEnabled());
        f.Trigger("acServerConnect");
        clientOf(f, "a")->Emit(TClientEvent::Connected);
        // The desktop's own size, not the tab's: larger than the window here.
        QImage desktop(1600, 1200, QImage::Format_RGB32);
        desktop.fill(QColor(0x10, 0x20, 0x30));
        // One odd pixel in the last corner, compared with the uniform fill at 0,0, shows the saved
        // file holds the full 1600x1200 frame, not a cropped or scaled one.
        desktop.setPixel(1599, 1199, qRgb(0xfe, 0x01, 0x80));
        clientOf(f, "a")->ShowFrame(desktop);
        QTemporaryDir pictures;
        const QString path = pictures.filePath(QStringLiteral("shot.png"));
        // The fixture's prompt hands this path back from the save chooser instead of asking
        // anyone.
        f.Prompt.chosenPath = path;
        // Retries until the button enables, since that need not happen in the same step as
        // ShowFrame.
        QTRY_VERIFY(screenshot->isEnabled());
        QTest::mouseClick(screenshot, Qt::LeftButton);
        QCOMPARE(f.Prompt.choosers.size(), 1);
        // The recorded chooser request is the title, a pipe, and text ending in the png filter.
        QVERIFY2(f.Prompt.choosers.first().startsWith(QStringLiteral("Save Screenshot|")) &&
                     f.Prompt.choosers.first().endsWith(QStringLiteral(".png")),
                 qPrintable(f.Prompt.choosers.first()));
        const QImage saved(path);
        QCOMPARE(saved.size(), desktop.size());
        QCOMPARE(saved.pixel(1599, 1199), desktop.pixel(1599, 1199));
        QCOMPARE(saved.pixel(0, 0), desktop.pixel(0, 0));

        // A folder that cannot take the file: a message naming it, nothing else.
        f.Prompt.chosenPath = pictures.filePath(QStringLiteral("missing/shot.png"));
        // The missing subfolder is not created by the save, so this click must fail with exactly
        // one message that contains the path.
        QTest::mouseClick(screenshot, Qt::LeftButton);
        QCOMPARE(f.Prompt.messages.size(), 1);
        QVERIFY(f.Prompt.messages.first().contains(QStringLiteral("missing/shot.png")));
        window.close();
    }

    void connectToAllTakesTheFoldersOwnServers()
    {
        TWindowFixture f;
        QVERIFY(f.Write("Prod/a.rdp", "full address:s:a\r\n"));
        QVERIFY(f.Write("Prod/b.rdp", "full address:s:b\r\n"));
        QVERIFY(f.Write("Prod/Sub/c.rdp", "full address:s:c\r\n"));
        TFormMain& window = f.Open();
        // Setting the tree's current index to the folder node, rather than selecting a server, is
        // what makes Connect to All work on Prod.
        window.ServerTree().setCurrentIndex(f.Node("/Prod"));
        window.Ribbon().SetTabGroupsVisible(true); // a first start shows the tab headers only
        QToolButton* connectToAll = f.RibbonButton("acServerRunGroup");
        QVERIFY(connectToAll);
        QTest::mouseClick(connectToAll, Qt::LeftButton);
        QVERIFY(clientOf(f, "a") && clientOf(f, "b"));
        // c lives in Prod/Sub, so only the folder's direct servers get sessions.
        QVERIFY(!TSessionPages::ExistingSession(*f.Element("c")));
        // New tabs are expected from index 2 on, in tree order with a before b.
        QVERIFY(f.TabOf("a") >= 2 && f.TabOf("b") > f.TabOf("a"));
        window.close();
    }

    void disconnectAsksWhenTheOptionsSay_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("disconnects");
        // With confirmation off there is no question and one disconnect. With it on, Yes
        // disconnects and No keeps the session.
        QTest::newRow("no question") << false << false << 1;
        QTest::newRow("asked, Yes") << true << true << 1;
        QTest::newRow("asked, No") << true << false << 0;
    }

    void disconnectAsksWhenTheOptionsSay()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, answer);
        QFETCH(int, disconnects);
        TWindowFixture f;
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        TFormMain& window = f.Open();
        f.Core().Options.ConfirmDisconnect = confirm;
        f.Prompt.answer = answer;
        QVERIFY(window.Selection().SelectServerNode(f.Element("a")));
        f.Trigger("acServerConnect");
        clientOf(f, "a")->Emit(TClientEvent::Connected);
        f.Trigger("acServerDisconnect");
        QCOMPARE(f.Prompt.questions.size(), confirm ? 1 : 0);
        if (confirm) {
            // The prompt records each question as its title, a pipe, then the text.
            QCOMPARE(f.Prompt.questions[0],
                     QStringLiteral("Confirm Disconnect|Do you realy want to close the connection \"a\"?"));
            QCOMPARE(f.Prompt.questionKinds[0], IPrompt::Kind::Error);
        }
        QCOMPARE(clientOf(f, "a")->DisconnectCalls, disconnects);
        // The element stays Connected only in the row where no disconnect happened.
        QCOMPARE(f.Element("a")->Connected, disconnects == 0);
        // Answering Yes again before close keeps any close-time question from holding the window
        // open.
        f.Prompt.answer = true;
        window.close();
    }

    void tabsCloseByButtonAndMiddleClick()
    {
        TWindowFixture f;
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        QVERIFY(f.Write("b.rdp", "full address:s:b\r\n"));
        TFormMain& window = f.Open();
        for (const char* name : {"a", "b"}) {
            QVERIFY(window.Selection().SelectServerNode(f.Element(name)));
            f.Trigger("acServerConnect");
            clientOf(f, name)->Emit(TClientEvent::Connected);
        }
        QTabBar* bar = window.Pages().tabBar();
        // The right-side button of a's tab is its close button, and a null cast would mean the tab
        // has none.
        auto* close = qobject_cast<QToolButton*>(bar->tabButton(f.TabOf("a"), QTabBar::RightSide));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(clientOf(f, "a")->DisconnectCalls, 1);
        // Closing hides the tab rather than removing it, so TabOf still returns its index.
        QVERIFY(!window.Pages().isTabVisible(f.TabOf("a")));
        // Middle click at the centre of b's tab rectangle on the bar itself.
        QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(f.TabOf("b")).center());
        QCOMPARE(clientOf(f, "b")->DisconnectCalls, 1);
        QVERIFY(!window.Pages().isTabVisible(f.TabOf("b")));
        window.close();
    }

    void trayEntryBringsTheSessionBack()
    {
        TWindowFixture f;
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        TFormMain& window = f.Open();
        QVERIFY(window.Selection().SelectServerNode(f.Element("a")));
        f.Trigger("acServerConnect");
        // Leaving the session page and minimizing sets up both things the tray entry must undo.
        window.Pages().setCurrentIndex(0);
        window.showMinimized();
        const QList<QAction*> entries = window.findChild<TTrayIcon*>()->Menu()->actions();
        // Tray entries are matched by their text, which is the server name.
        auto entry = std::find_if(entries.begin(), entries.end(), [](QAction* a) { return a->text() == "a"; });
        QVERIFY(entry != entries.end());
        (*entry)->trigger();
        QVERIFY(!window.isMinimized());
        QCOMPARE(window.Pages().currentIndex(), f.TabOf("a"));
        window.close();
    }

    void tabCaptions_data()
    {
        QTest::addColumn<bool>("foldername");
        QTest::addColumn<QString>("caption");
        // The console suffix comes from "connect to console" in the file. With Foldername set, the
        // caption also carries the folder path.
        QTest::newRow("plain") << false << "web (Console)";
        QTest::newRow("with the folder") << true << "/Servers/Web/web (Console)";
    }

    void tabCaptions()
    {
        QFETCH(bool, foldername);
        QFETCH(QString, caption);
        TWindowFixture f;
        QVERIFY(f.Write("Servers/Web/web.rdp", "full address:s:web\r\nconnect to console:i:1\r\n"));
        TFormMain& window = f.Open();
        f.Core().Options.Foldername = foldername;
        QVERIFY(window.Selection().SelectServerNode(f.Element("web")));
        f.Trigger("acServerConnect");
        QCOMPARE(window.Pages().tabText(f.TabOf("web")), caption);
        window.close();
    }

    void withoutAClient_data()
    {
        QTest::addColumn<bool>("allowExternal");
        QTest::newRow("external client allowed") << true;
        QTest::newRow("external client not allowed") << false;
    }

    void withoutAClient()
    {
        TWindowFixture f;
        QFETCH(bool, allowExternal);
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        TFormMain& window = f.Open();
        // With no embedded client available, connect falls back to the external client only when
        // AllowMSTSC is set. Otherwise it shows a single message.
        f.ClientsAvailable = false;
        f.Core().Options.AllowMSTSC = allowExternal;
        window.Sessions().ExternalClient = QStringLiteral("true");
        QVERIFY(window.Selection().SelectServerNode(f.Element("a")));
        f.Trigger("acServerConnect");
        // Two pages in both rows means no session tab was added either way.
        QCOMPARE(window.Pages().count(), 2);
        // The fallback is detected by the new-window entry at the front of the log.
        const bool opened = f.Core().Log.Entries().first().Message == QStringLiteral("Connect in new window");
        QCOMPARE(opened, allowExternal);
        QCOMPARE(f.Prompt.messages.size(), allowExternal ? 0 : 1);
        window.close();
    }

    void externalClientThatIsNotInstalled()
    {
        TWindowFixture f;
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        TFormMain& window = f.Open();
        window.Sessions().ExternalClient = QStringLiteral("velmora-no-such-client");
        QVERIFY(window.Selection().SelectServerNode(f.Element("a")));
        // Asks for a new window directly, with a client command that no installed program has. The
        // log still records the attempt, and the single message names the command.
        f.Trigger("acServerConnectNewWindow");
        QCOMPARE(f.Core().Log.Entries().first().Message, QStringLiteral("Connect in new window"));
        QCOMPARE(f.Prompt.messages.size(), 1);
        QVERIFY(f.Prompt.messages[0].contains("velmora-no-such-client"));
        window.close();
    }

    void tracePointsWhileTracing()
    {
        TWindowFixture f;
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        TFormMain& window = f.Open();
        // With Tracing on, acServerConnectExecute reports its steps as messages, which the
        // fixture's prompt records.
        window.Sessions().Tracing = true;
        QVERIFY(window.Selection().SelectServerNode(f.Element("a")));
        f.Trigger("acServerConnect");
        clientOf(f, "a")->Emit(TClientEvent::Disconnected, 516);
        f.Trigger("acServerConnect");
        // Clearing the current index and calling the slot directly runs the path with nothing
        // selected.
        window.ServerTree().setCurrentIndex({});
        window.Sessions().acServerConnectExecute();
        // Three runs are expected: three messages from the first connect, three from the reconnect
        // after the disconnect event, and one from the run with nothing selected. END closes each
        // of the first two runs.
        QCOMPARE(f.Prompt.messages, (QStringList{"acServerConnectExecute 0002", "acServerConnectExecute 0005",
                                                 "acServerConnectExecute END", "acServerConnectExecute 0004",
                                                 "acServerConnectExecute 0005", "acServerConnectExecute END",
                                                 "acServerConnectExecute 0001"}));
        window.close();
    }
};

// Generates main(), which creates the application object and runs every private slot as a test,
// each _data slot feeding rows to its namesake.
QTEST_MAIN(TestSessionCommands)
#include "tst_sessioncommands.moc"
