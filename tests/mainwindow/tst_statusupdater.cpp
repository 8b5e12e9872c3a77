/*
 * Checks that the selection decides which commands are enabled, what the status bar panels show,
 * the window title, and which overview row is redrawn. Each test selects nodes in a tree built
 * from fixture files and reads the actions and panels back. It also covers clearing the selection
 * by clicking empty space, a rename flowing into the title and path, and closing with an open
 * session, which asks first.
 */
#include "TWindowFixture.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/TStatusUpdater.h"
#include "mainwindow/editor/TConnectionSettingsPanel.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "mainwindow/servers/TServerTreeView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

/// Commands, title and status bar following the selection.
class TestStatusUpdater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectionDrivesTheCommandsAndPanels()
    {
        TWindowFixture f;
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/Prod/web.rdp", "full address:s:web.corp\r\n"));
        QVERIFY(QDir().mkpath(f.StartDir() + "Connections/Empty"));
        TFormMain& window = f.Open();
        TestPrompt& prompt = f.Prompt;
        TMainActions& a = window.Actions();
        TServerTreeView& tree = window.ServerTree();

        // The first node (the folder "Empty") is selected after start-up.
        QCOMPARE(tree.currentIndex().data().toString(), QStringLiteral("Empty (0)"));
        QVERIFY(!a.acServerConnect->isEnabled());
        QVERIFY(!window.Status().ConnectTimePanelVisible());

        // Absolute row 2 is web, after Empty and Prod in tree order.
        tree.SelectAbsolute(2);
        QCOMPARE(tree.currentIndex().data().toString(), QStringLiteral("web"));
        QVERIFY(a.acServerConnect->isEnabled());
        QVERIFY(!a.acServerDisconnect->isEnabled());
        // A selected server shows the connect-time panel reading Not connected, and the path panel
        // shows the file's full path.
        QVERIFY(window.Status().ConnectTimePanelVisible());
        QCOMPARE(window.Status().ConnectTimePanelText(), QStringLiteral("Not connected"));
        QCOMPARE(window.Status().PathPanelText(), f.StartDir() + "Connections/Prod/web.rdp");

        TQVRDElement* web = window.Selection().GetSelectedElement();
        QVERIFY(web);
        // Marking the element connected by hand and calling UpdateStatus directly flips Connect
        // and Disconnect without a real session.
        web->Connected = true;
        web->ConnectTimeText = QStringLiteral("11.12.2026 09:00:00");
        window.Overview().FillOverview();
        // The spy is created after FillOverview, so only the redraw from UpdateStatus is counted.
        QSignalSpy rowsRedrawn(&window.Overview().Model(), &QAbstractItemModel::dataChanged);
        window.Status().UpdateStatus();
        QCOMPARE(rowsRedrawn.size(), 1); // the overview row shows the state and the connect time
        QVERIFY(!a.acServerConnect->isEnabled());
        QVERIFY(a.acServerDisconnect->isEnabled());
        QCOMPARE(window.Status().ConnectTimePanelText(), QStringLiteral("Connect time: 11.12.2026 09:00:00"));

        // With a session open, closing asks; No keeps the window.
        prompt.answer = false;
        // Answering No makes close return false, and the core is not marked as closing.
        QVERIFY(!window.close());
        QCOMPARE(prompt.questions.size(), 1);
        QVERIFY(window.isVisible());
        QVERIFY(!window.Core().Closing());
        prompt.answer = true;
        QVERIFY(window.close());
    }

    void pressOnEmptySpaceClearsTheSelection()
    {
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        TServerTreeView& tree = window.ServerTree();
        QVERIFY(window.Selection().SelectServerNode(f.Element("web")));
        QVERIFY(f.Action("acServerEdit")->isEnabled());
        QVERIFY(window.Status().ConnectTimePanelVisible());
        QVERIFY(!window.Status().PathPanelText().isEmpty());

        // A click 5 pixels above the viewport's bottom edge lands below the single row, so it hits
        // no item.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(10, tree.viewport()->height() - 5));
        QVERIFY(!tree.currentIndex().isValid());
        QVERIFY(!f.Action("acServerEdit")->isEnabled());
        QVERIFY(!f.Action("acServerConnect")->isEnabled());
        QVERIFY(!window.Status().ConnectTimePanelVisible());
        QCOMPARE(window.Status().PathPanelText(), QString());
        // With nothing selected, the title is the bare application name.
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora"));
        window.close();
    }

    void titleAndPathFollowARename()
    {
        TWindowFixture f;
        QVERIFY(f.Write("jump.rdp", "full address:s:jump\r\n"));
        TFormMain& window = f.Open();
        QVERIFY(window.Selection().SelectServerNode(f.Element("jump")));
        QCOMPARE(window.windowTitle(), QStringLiteral("jump - Velmora"));
        window.SettingsPanel().Editor().EditName->setText("jumphost");
        QTest::mouseClick(&window.SettingsPanel().SaveButton(), Qt::LeftButton);
        // A rename saved from the panel updates the title and the path panel to the new file name.
        QCOMPARE(window.windowTitle(), QStringLiteral("jumphost - Velmora"));
        QCOMPARE(window.Status().PathPanelText(), f.Root() + "jumphost.rdp");
        window.close();
    }
};

// Generates main(), which runs each private slot of the class as a test.
QTEST_MAIN(TestStatusUpdater)
#include "tst_statusupdater.moc"
