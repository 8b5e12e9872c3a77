#include "TWindowFixture.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/editor/TConnectionSettingsPanel.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/servers/TTreeRefresh.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

/// The server nodes' captions from the caption template.
class TestTreeCaptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionsFollowTheTemplateAndTheConnections()
    {
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:10.0.0.5\r\nalias:s:front\r\n"));
        QVERIFY(TestFiles::write(f.StartDir() + "qvrd.ini", "[OPTIONS]\r\nServerListCaption=%ALIAS% (%IP%)\r\n"));
        TFormMain& window = f.Open(false);
        const TServerTreeModel& tree = f.Core().Tree;
        // Nodes carry the plain name until the window shows.
        QCOMPARE(tree.NodeAtAbsoluteIndex(0).data().toString(), QStringLiteral("web"));
        f.ShowActive();
        QCOMPARE(tree.NodeAtAbsoluteIndex(0).data().toString(), QStringLiteral("front (10.0.0.5)"));

        // A saved change shows at once, in the node and in the window title.
        QVERIFY(window.Selection().SelectServerNode(f.Element("web")));
        window.SettingsPanel().Editor().EditAddress->setText("10.0.0.9");
        QTest::mouseClick(&window.SettingsPanel().SaveButton(), Qt::LeftButton);
        QCOMPARE(tree.NodeAtAbsoluteIndex(0).data().toString(), QStringLiteral("front (10.0.0.9)"));
        QCOMPARE(window.windowTitle(), QStringLiteral("front (10.0.0.9) - Velmora"));

        // A rebuilt tree of a visible window gets its captions again, new connections too.
        QVERIFY(f.Write("db.rdp", "full address:s:10.0.0.7\r\n"));
        QSignalSpy refreshed(&window.Refresh(), &TTreeRefresh::refreshed);
        QTest::keyClick(&window.ServerTree(), Qt::Key_F5);
        QVERIFY(refreshed.wait());
        QCOMPARE(tree.NodeAtAbsoluteIndex(0).data().toString(), QStringLiteral(" (10.0.0.7)"));
        QCOMPARE(tree.NodeAtAbsoluteIndex(1).data().toString(), QStringLiteral("front (10.0.0.9)"));
        window.close();
    }
};

QTEST_MAIN(TestTreeCaptions)
#include "tst_treecaptions.moc"
