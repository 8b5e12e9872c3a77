#include "TWindowFixture.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/log/TLogView.h"
#include "mainwindow/servers/TServerTreeView.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QWindow>

/// Where the window asks for a session: each request reaches the command it stands for.
class TestSessionCommands : public QObject
{
    Q_OBJECT

private:
    /// A double click as the platform delivers it: through the window, so that Qt pairs the clicks itself.
    static void doubleClick(QAbstractItemView& view, const QModelIndex& index)
    {
        QWidget* viewport = view.viewport();
        const QPoint at = viewport->mapTo(viewport->window(), view.visualRect(index).center());
        QWindow* window = viewport->window()->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    }

private Q_SLOTS:
    void requestsReachTheirCommands()
    {
        TWindowFixture f;
        QVERIFY(f.Write("Prod/web.rdp", "full address:s:web\r\n"));
        QVERIFY(f.Write("db.rdp", "full address:s:db\r\n"));
        TFormMain& window = f.Open();
        // The session commands are built later; until then the requests are counted on enabled stand-ins.
        QAction* connect = f.Action("acServerConnect");
        QAction* toggle = f.Action("acServerConnectToggle");
        toggle->setEnabled(true);
        QSignalSpy connects(connect, &QAction::triggered);
        QSignalSpy toggles(toggle, &QAction::triggered);
        TServerTreeView& tree = window.ServerTree();
        tree.FullExpand();

        QVERIFY(window.Selection().SelectServerNode(f.Element("db")));
        QVERIFY(connect->isEnabled());
        QTest::keyClick(&tree, Qt::Key_Return);
        QCOMPARE(connects.size(), 1);
        auto* search = window.findChild<QLineEdit*>("bteServer");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(connects.size(), 2);

        // A double click connects or shows a server; on a folder it only opens or closes the folder.
        doubleClick(tree, f.Core().Tree.NodeAtAbsoluteIndex(0));
        QCOMPARE(toggles.size(), 0);
        const QModelIndex db = f.Core().Tree.NodeAtAbsoluteIndex(2); // after "Prod" and "web", open or not
        doubleClick(tree, db);
        QCOMPARE(toggles.size(), 1);

        // A log row of a server selects it and connects.
        f.Core().Log.AddLog("web", "Connected", {}, TLogLevel::Connecting);
        auto* log = window.findChild<TLogView*>("ListViewLog");
        window.Pages().setCurrentWidget(log);
        doubleClick(*log, f.Core().Log.index(0, 2));
        QCOMPARE(tree.currentIndex().data().toString(), QStringLiteral("web"));
        QCOMPARE(connects.size(), 3);
        window.close();
    }
};

QTEST_MAIN(TestSessionCommands)
#include "tst_sessioncommands.moc"
