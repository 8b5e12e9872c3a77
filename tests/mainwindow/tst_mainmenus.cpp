/*
 * Opens the main window through the fixture and checks how commands are reached. The first test
 * gathers the actions shown in ribbon groups, the application menu, the four named popups (one
 * level of submenus included) and the window's own shortcuts. It then requires each named,
 * captioned and available action of the window to be among them. The second test opens the server
 * popup over a tree node and the overview popup over selected rows. It checks which node the popup
 * acts on, the popup's first and last items, and the edit item's caption.
 */
#include "TWindowFixture.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/widgets/TRibbon.h"

#include <QMenu>
#include <QTableView>

/// Where each command shows: the ribbon, the application menu and the popups.
class TestMainMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyUsableCommandCanBeReached()
    {
        TWindowFixture f;
        TFormMain& window = f.Open();
        QList<QAction*> reachable;
        for (const TRibbonGroup* group : window.Ribbon().findChildren<TRibbonGroup*>())
            reachable += group->Actions();
        reachable += window.Ribbon().ApplicationMenu()->actions();
        for (const char* popup : {"pomServer", "pomOverview", "pomFav", "pomHistory"}) {
            // An item with a submenu counts through the submenu's actions, not through itself.
            for (QAction* item : window.findChild<QMenu*>(popup)->actions())
                reachable += item->menu() ? item->menu()->actions() : QList<QAction*>{item};
        }
        // Shortcuts the window holds reach their commands wherever the focus is.
        for (QAction* action : window.actions()) {
            if (!action->shortcut().isEmpty())
                reachable += action;
        }
        // Commands whose behaviour comes later get their places with it; one without a caption is reached
        // by keys and double clicks only.
        for (const QAction* action : window.Actions().findChildren<QAction*>()) {
            // A missing "available" property reads as false, so only actions marked available are
            // checked.
            if (action->objectName().isEmpty() || action->text().isEmpty() || !action->property("available").toBool())
                continue;
            QVERIFY2(reachable.contains(action), qPrintable(action->objectName()));
        }
        window.close();
    }

    void popupsOpenOnTheRowOrNodeUnderTheMouse()
    {
        TWindowFixture f;
        QVERIFY(f.Write("a.rdp", "full address:s:a\r\n"));
        QVERIFY(f.Write("b.rdp", "full address:s:b\r\n"));
        TFormMain& window = f.Open();

        // The tree selects the node under the cursor first; the popup acts on it.
        TServerTreeView& tree = window.ServerTree();
        auto* serverPopup = window.findChild<QMenu*>("pomServer");
        // The node at absolute index 1 is expected to show "b", as the assert below checks.
        const QPoint b = tree.visualRect(f.Core().Tree.NodeAtAbsoluteIndex(1)).center();
        // The right press moves the current node; the context-menu event is sent by hand because
        // the simulated press does not produce one.
        QTest::mousePress(tree.viewport(), Qt::RightButton, {}, b);
        QContextMenuEvent menuAt(QContextMenuEvent::Mouse, b, tree.viewport()->mapToGlobal(b));
        QCoreApplication::sendEvent(tree.viewport(), &menuAt);
        QTRY_VERIFY(serverPopup->isVisible());
        QCOMPARE(tree.currentIndex().data().toString(), QStringLiteral("b"));
        QCOMPARE(serverPopup->actions().first(), f.Action("acServerConnect"));
        QCOMPARE(serverPopup->actions().last(), f.Action("acFullCollapse"));
        serverPopup->close();

        // The overview's edit item says how many servers it edits.
        TFrameOverview& overview = window.Overview();
        overview.FillOverview();
        auto* overviewPopup = window.findChild<QMenu*>("pomOverview");
        QAction* edit = f.Action("mitOverviewEditServer");
        // Rows 0 up to rows-1 are selected and the menu opens on row 0, inside the selection, so
        // one row gives "Edit Server" and two give "Edit Servers".
        for (const int rows : {1, 2}) {
            overview.List().clearSelection();
            for (int row = 0; row < rows; ++row)
                overview.List().selectionModel()->select(overview.Model().index(row, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
            const QPoint at = overview.List().visualRect(overview.Model().index(0, 1)).center();
            QContextMenuEvent rowMenu(QContextMenuEvent::Mouse, at, overview.List().viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(overview.List().viewport(), &rowMenu);
            QTRY_VERIFY(overviewPopup->isVisible());
            QCOMPARE(edit->text(), rows > 1 ? QStringLiteral("Edit Servers") : QStringLiteral("Edit Server"));
            overviewPopup->close();
        }
        window.close();
    }
};

QTEST_MAIN(TestMainMenus)
#include "tst_mainmenus.moc"
