/*
 * Drives a whole main window through TWindowFixture to check that the server tree, the overview
 * table and the log list stay on one connection. Each test writes .rdp files under the fixture's
 * start directory, opens the window, and selects in one view. It then reads the current tree node
 * or the filter box in another view and closes the window. The overview fills through its key
 * delay after start-up, so tests that use its rows wait for the row count first. Whether an
 * overview row moves the tree depends on the splash window and on which page and navigation group
 * are showing.
 */
#include "TWindowFixture.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/widgets/TNavBar.h"
#include "support/TItemRoles.h"
#include "tools/TFormSplash.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

/// Keeping the tree, the overview and the log on one connection.
class TestSelectionSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With auto-filter on, selecting a tree node writes a path into the overview's filter box. For
    // a server node this is its file path, or its folder when filtering by folder; a folder node
    // writes its own path. With auto-filter off, the box stays empty.
    void autoFilterFollowsTheTree_data()
    {
        QTest::addColumn<bool>("autoFilter");
        QTest::addColumn<bool>("byFolder");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("filter"); // below the start directory
        QTest::newRow("off") << false << false << "web"
                             << "";
        QTest::newRow("server: its file") << true << false << "web"
                                          << "Connections/Prod/web.rdp";
        QTest::newRow("server by folder") << true << true << "web"
                                          << "Connections/Prod";
        QTest::newRow("folder") << true << false << "Prod (1)"
                                << "Connections/Prod";
    }

    void autoFilterFollowsTheTree()
    {
        TWindowFixture f;
        QFETCH(bool, autoFilter);
        QFETCH(bool, byFolder);
        QFETCH(QString, node);
        QFETCH(QString, filter);
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/Prod/web.rdp", "full address:s:web\r\n"));
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/db.rdp", "full address:s:db\r\n"));
        TFormMain& window = f.Open();
        window.Core().Options.AutoFilter = autoFilter;
        window.Core().Options.AutoFilterFolder = byFolder;
        // Absolute index 1 is the web server and 0 is the Prod folder. Moving to node 2 and back
        // makes the last selection a real change, so the filter text comes from the options set
        // just above.
        window.ServerTree().SelectAbsolute(node == "web" ? 1 : 0);
        window.ServerTree().SelectAbsolute(2);
        window.ServerTree().SelectAbsolute(node == "web" ? 1 : 0);
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), node);
        // An empty expected filter is compared as it is; the others gain the start directory as a
        // prefix.
        QCOMPARE(window.Overview().FilterBox().text(), filter.isEmpty() ? filter : f.StartDir() + filter);
        window.close();
    }

    // A row selected in the overview selects its server in the tree only after the splash is gone
    // and only while page 0 is current. Return in the filter box selects the row's server even
    // when the tree was on another node.
    void overviewRowsDriveTheTree()
    {
        TWindowFixture f;
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/Prod/web.rdp", "full address:s:web\r\n"));
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/db.rdp", "full address:s:db\r\n"));
        TFormMain& window = f.Open();
        TFrameOverview& overview = window.Overview();
        QTRY_COMPARE(overview.Model().rowCount(), 2); // filled by the key delay after start-up
        // While the splash shows, the list leaves the tree alone.
        const auto splashShowing = [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return std::any_of(windows.begin(), windows.end(),
                               [](QWidget* w) { return qobject_cast<TFormSplash*>(w) && w->isVisible(); });
        };
        QVERIFY(splashShowing());
        overview.List().selectRow(0);
        // During the splash, the tree keeps the Prod folder node it started on.
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), QStringLiteral("Prod (1)"));
        QTRY_VERIFY_WITH_TIMEOUT(!splashShowing(), 5000);
        // Clears the selection so the selectRow calls below are real changes.
        overview.List().clearSelection();
        // Rows are looked up by element rather than assumed from file order.
        const int web = overview.Model().RowOf(window.Core().List->FindByName("web"));
        const int db = overview.Model().RowOf(window.Core().List->FindByName("db"));

        // Only while the Overview page is showing does a row select its server.
        window.Pages().setCurrentIndex(1);
        overview.List().selectRow(web);
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), QStringLiteral("Prod (1)"));
        window.Pages().setCurrentIndex(0);
        overview.List().selectRow(db);
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), QStringLiteral("db"));

        // Enter in the filter box selects the server and gives the tree the focus.
        overview.List().selectRow(web);
        window.ServerTree().SelectAbsolute(0);
        window.activateWindow();
        QTest::keyClick(&overview.FilterBox(), Qt::Key_Return);
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), QStringLiteral("web"));
        window.close();
    }

    // Adding a log entry leaves the tree on "a"; only making a log row current selects the server
    // named in that entry.
    void logRowsSelectTheirServer()
    {
        TWindowFixture f;
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/a.rdp", "full address:s:a\r\n"));
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        window.Core().Log.AddLog("web", "Connected", {}, TLogLevel::Connecting);
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), QStringLiteral("a"));
        auto* log = window.findChild<QAbstractItemView*>("ListViewLog");
        QVERIFY(log);
        log->setCurrentIndex(window.Core().Log.index(0, 1));
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), QStringLiteral("web"));
        window.close();
    }

    // SelectServerNode sets a node's text and picture indexes and returns true when it finds the
    // element. With its second argument false it leaves the current node alone, and with true it
    // makes the node current. A -1 for the image index keeps the earlier 59, while the
    // selected-image index changes to 4. A null element returns false.
    void selectServerNodeSetsPicturesAndText()
    {
        TWindowFixture f;
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/a.rdp", "full address:s:a\r\n"));
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/b.rdp", "full address:s:b\r\n"));
        TFormMain& window = f.Open();
        const TQVRDElement* b = window.Core().List->FindByName("b");
        QVERIFY(window.Selection().SelectServerNode(b, false, 59, 59, "b (up)"));
        const QModelIndex node = window.Core().Tree.NodeAtAbsoluteIndex(1);
        QCOMPARE(node.data().toString(), QStringLiteral("b (up)"));
        QCOMPARE(node.data(TItemRoles::ImageIndex).toInt(), 59);
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), QStringLiteral("a"));
        QVERIFY(window.Selection().SelectServerNode(b, true, 4, -1, {}));
        QCOMPARE(node.data(TItemRoles::ImageIndex).toInt(), 59);
        QCOMPARE(node.data(TItemRoles::SelectedImageIndex).toInt(), 4);
        QCOMPARE(window.ServerTree().currentIndex(), node);
        QVERIFY(!window.Selection().SelectServerNode(nullptr));

        // Typing just before closing: the pending refill finds no connections to show.
        window.Overview().FilterBox().setText("a");
        window.close();
        // Long enough for the timer started by the typing to fire after the window has closed.
        QTest::qWait(300);
        QCOMPARE(window.Overview().Model().rowCount(), 0);
    }

    // Group 0 is the RDP Server group, where Return moves the focus to the tree; in group 1,
    // History, Return only selects the server.
    void enterInTheOverviewFocusesTheTreeOnlyWhenItShows_data()
    {
        QTest::addColumn<int>("activeGroup");
        QTest::addColumn<bool>("treeFocused");
        QTest::newRow("RDP Server") << 0 << true;
        QTest::newRow("History") << 1 << false;
    }

    void enterInTheOverviewFocusesTheTreeOnlyWhenItShows()
    {
        QFETCH(int, activeGroup);
        QFETCH(bool, treeFocused);
        TWindowFixture f;
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        window.Navigation().SetActiveGroup(activeGroup);
        TFrameOverview& overview = window.Overview();
        QTRY_COMPARE(overview.Model().rowCount(), 2);
        overview.List().selectRow(overview.Model().RowOf(f.Element("web")));
        // The filter box gets the focus so the key arrives the way a user's would.
        overview.FilterBox().setFocus();
        QTest::keyClick(&overview.FilterBox(), Qt::Key_Return);
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), QStringLiteral("web"));
        QCOMPARE(window.ServerTree().hasFocus(), treeFocused);
        window.close();
    }
};

QTEST_MAIN(TestSelectionSync)
#include "tst_selectionsync.moc"
