/*
 * Opens the real main window through TWindowFixture on one connection file "web", starts a session
 * on a fake client, and drives it by emitting client events with TFakeRdpClient::Emit. After each
 * event the tests read back what the window changed: session tab and blink timer, tray menu
 * captions, tree and overview images, the log, recent files and which actions are enabled. The
 * log's newest entry comes first in Entries(), so first() is the entry the last event produced.
 */
#include "TWindowFixture.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/sessions/TSessionPages.h"
#include "mainwindow/widgets/TRibbon.h"
#include "mainwindow/widgets/TTrayIcon.h"
#include "support/TItemRoles.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>

/// What the window makes of a session's events.
class TestElementEvents : public QObject
{
    Q_OBJECT

private:
    // With a single connection, absolute node 0 is "web".
    static int treeImage(TWindowFixture& f, int node, int role = TItemRoles::ImageIndex)
    {
        return f.Core().Tree.NodeAtAbsoluteIndex(node).data(role).toInt();
    }
    static QStringList trayEntries(TFormMain& window)
    {
        QStringList texts;
        // An open session shows in the tray menu by its name.
        for (const QAction* action : window.findChild<TTrayIcon*>()->Menu()->actions())
            texts.append(action->text());
        return texts;
    }
    /// Opens the window on one connection "web" and connects it with Enter in the tree.
    static TFakeRdpClient* connectWeb(TWindowFixture& f)
    {
        // A failed write returns null, which the caller's QVERIFY(client) turns into a failure.
        if (!f.Write("web.rdp", "full address:s:10.0.0.5\r\n"))
            return nullptr;
        TFormMain& window = f.Open();
        window.Selection().SelectServerNode(f.Element("web"));
        // Enter on the selected node connects; the first client the fixture made is returned.
        QTest::keyClick(&window.ServerTree(), Qt::Key_Return);
        return f.Clients.value(0);
    }

private Q_SLOTS:
    void aSessionFromConnectToDisconnect()
    {
        TWindowFixture f;
        TFakeRdpClient* client = connectWeb(f);
        QVERIFY(client);
        TFormMain& window = f.Window();
        TQVRDElement* web = f.Element("web");
        QTabWidget& pages = window.Pages();
        QCOMPARE(client->ConnectCalls, 1);
        // Pages 0 and 1 hold the overview and the log, so the first session tab is index 2.
        QCOMPARE(pages.indexOf(qobject_cast<QWidget*>(web->TabSheet)), 2);
        QCOMPARE(pages.currentIndex(), 2);
        QCOMPARE(pages.tabText(2), QStringLiteral("web"));
        QVERIFY(trayEntries(window).contains("web"));
        // The tab blinks while connecting and stops once Connected arrives.
        QVERIFY(TSessionPages::ExistingSession(*web)->BlinkTimer.isActive());
        QCOMPARE(f.Core().Log.Entries().first().Message, QStringLiteral("Connecting"));

        window.Overview().FillOverview();
        // Filled first so the overview has a row whose redraw the spy can catch.
        QSignalSpy rowRedrawn(&window.Overview().Model(), &QAbstractItemModel::dataChanged);
        client->Emit(TClientEvent::Connected);
        QVERIFY(!TSessionPages::ExistingSession(*web)->BlinkTimer.isActive());
        // The overview row shows the element's picture.
        QVERIFY(!rowRedrawn.isEmpty());
        // Overview, tree and selected-tree images all switch to the same index on connect.
        QCOMPARE(window.Overview().Model().index(0, 0).data(TItemRoles::ImageIndex).toInt(), 59);
        QCOMPARE(treeImage(f, 0), 59);
        QCOMPARE(treeImage(f, 0, TItemRoles::SelectedImageIndex), 59);
        const TLogEntry connected = f.Core().Log.Entries().first();
        QCOMPARE(connected.Message, QStringLiteral("Connected"));
        QCOMPARE(connected.Level, std::optional(TLogLevel::Connecting));
        QCOMPARE(connected.Server, QStringLiteral("web"));
        QVERIFY(web->LastUsed.isValid());
        // The recent list keeps the full path; the ribbon's recent action at index 2 shows the
        // file name only.
        QCOMPARE(f.Core().List->RecentFiles, QStringList{f.Root() + "web.rdp"});
        QCOMPARE(window.Ribbon().RecentActions().value(2)->text(), QStringLiteral("web.rdp"));
        QVERIFY(!f.Action("acServerConnect")->isEnabled());
        QVERIFY(f.Action("acServerDisconnect")->isEnabled());

        // A disconnect while the LOG page shows brings the overview back.
        pages.setCurrentIndex(1);
        f.Trigger("acServerDisconnect");
        const TLogEntry disconnected = f.Core().Log.Entries().first();
        // A local disconnect logs code 1 as its details.
        QCOMPARE(disconnected.Message, QStringLiteral("Disconnected (Local disconnection. (Not an error code.))"));
        QCOMPARE(disconnected.Details, QStringLiteral("1"));
        QCOMPARE(disconnected.Level, std::optional(TLogLevel::Disconnecting));
        // The tab is hidden rather than removed, which is why the reconnect below finds it at
        // index 2 again.
        QVERIFY(!pages.isTabVisible(2));
        QCOMPARE(pages.currentIndex(), 0);
        QVERIFY(!trayEntries(window).contains("web"));
        // Once disconnected, the node's plain and selected images differ again.
        QCOMPARE(treeImage(f, 0), 0);
        QCOMPARE(treeImage(f, 0, TItemRoles::SelectedImageIndex), 4);
        QVERIFY(f.Action("acServerConnect")->isEnabled());

        // The next Connect finds the tab at its place; the recent list keeps the path once.
        QTest::keyClick(&window.ServerTree(), Qt::Key_Return);
        // Reconnecting reuses the same client: no second one is made and ConnectCalls rises to 2.
        QCOMPARE(f.Clients.size(), 1);
        QCOMPARE(client->ConnectCalls, 2);
        QVERIFY(pages.isTabVisible(2));
        QCOMPARE(pages.currentIndex(), 2);
        client->Emit(TClientEvent::Connected);
        // A second successful connect does not add the path twice.
        QCOMPARE(f.Core().List->RecentFiles.size(), 1);
        window.close();
    }

    void disconnectReasons_data()
    {
        // Each row pairs a disconnect code with the expected log text and level; an unknown code
        // such as 5 gives empty parentheses at Info level.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<TLogLevel>("level");
        QTest::newRow("closed by the server")
            << 3 << "Disconnected (Remote disconnection by server. (Not an error code.))" << TLogLevel::Disconnecting;
        QTest::newRow("time-out") << 264 << "Disconnected (Connection timed out.)" << TLogLevel::Error;
        QTest::newRow("socket closed") << 2308 << "Disconnected (Socket closed.)" << TLogLevel::Error;
        QTest::newRow("host not found, quoted")
            << 520 << "Disconnected (\"Host not found\" error.)" << TLogLevel::Error;
        QTest::newRow("unknown code") << 5 << "Disconnected ()" << TLogLevel::Info;
    }

    void disconnectReasons()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(TLogLevel, level);
        TWindowFixture f;
        TFakeRdpClient* client = connectWeb(f);
        QVERIFY(client);
        client->Emit(TClientEvent::Connected);
        client->Emit(TClientEvent::Disconnected, code);
        const TLogEntry entry = f.Core().Log.Entries().first();
        QCOMPARE(entry.Message, message);
        // The code is logged as decimal text in Details.
        QCOMPARE(entry.Details, QString::number(code));
        QCOMPARE(entry.Level, std::optional(level));
        f.Window().close();
    }

    void theLogEventTableDecides()
    {
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:10.0.0.5\r\nredirectdrives:i:0\r\n"));
        TFormMain& window = f.Open();
        // "Connecting" set to false means connecting writes no entry, which the size check below
        // confirms.
        f.Core().LogEvents.SetEntries({{"Connecting", false}, {"Connected", true}, {"FatalError", true}});
        window.Selection().SelectServerNode(f.Element("web"));
        QTest::keyClick(&window.ServerTree(), Qt::Key_Return);
        TFakeRdpClient* client = f.Clients.value(0);
        QVERIFY(client);
        // FatalError with code 7 must be logged by its event name with "7" as details at Info
        // level.
        QCOMPARE(f.Core().Log.Entries().size(), 1); // "Application Start" only
        client->Emit(TClientEvent::FatalError, 7);
        QCOMPARE(f.Core().Log.Entries().first().Message, QStringLiteral("FatalError"));
        QCOMPARE(f.Core().Log.Entries().first().Details, QStringLiteral("7"));
        QCOMPARE(f.Core().Log.Entries().first().Level, std::optional(TLogLevel::Info));
        window.close();
    }
};

// Widgets are shown, so the test needs a full QApplication.
QTEST_MAIN(TestElementEvents)
#include "tst_elementevents.moc"
