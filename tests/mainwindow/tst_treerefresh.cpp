#include "TWindowFixture.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/editor/TConnectionSettingsPanel.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/servers/TTreeRefresh.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

/// Rebuilding the tree from the disk.
class TestTreeRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refreshKeepsTheSelectionByPosition()
    {
        TWindowFixture f;
        for (const char* name : {"a", "b", "c"})
            QVERIFY(TestFiles::write(f.StartDir() + "Connections/" + name + ".rdp", "full address:s:x\r\n"));
        TFormMain& window = f.Open();
        window.ServerTree().SelectAbsolute(2);
        QFile::remove(f.StartDir() + "Connections/b.rdp");
        QSignalSpy refreshed(&window.Refresh(), &TTreeRefresh::refreshed);
        window.Actions().acRefresh->trigger();
        // The disk is read in the background: the command waits, and the window goes on meanwhile.
        QVERIFY(!window.Actions().acRefresh->isEnabled());
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), QStringLiteral("c"));
        QVERIFY(refreshed.wait());
        QCOMPARE(window.Core().Tree.NodeCount(), 2);
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), QStringLiteral("c"));
        QVERIFY(window.Actions().acRefresh->isEnabled());
        window.close();
    }

    void renameWhileTheRefreshReadsLeavesNoPhantom()
    {
        // A listing taken before a rename names the old file; applied as it is, it would bring the old name back
        // as a connection with default values.
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web.corp\r\n"));
        TFormMain& window = f.Open();
        QVERIFY(window.Selection().SelectServerNode(f.Element("web")));
        QSignalSpy refreshed(&window.Refresh(), &TTreeRefresh::refreshed);
        f.Trigger("acRefresh");
        // The listing's answer is queued: the rename below is always in time to make it stale.
        window.SettingsPanel().Editor().EditName->setText("web-renamed");
        QTest::mouseClick(&window.SettingsPanel().SaveButton(), Qt::LeftButton);
        QVERIFY(QFile::exists(f.Root() + "web-renamed.rdp"));
        QVERIFY(refreshed.wait());
        QCOMPARE(f.Core().Tree.NodeCount(), 1);
        QCOMPARE(f.Core().Tree.NodeAtAbsoluteIndex(0).data().toString(), QStringLiteral("web-renamed"));
        QVERIFY(!f.Core().List->FindByFileName(f.Root() + "web.rdp"));
        QCOMPARE(f.Core().List->Count(), 1);
        window.close();
    }

    void closingWhileBadFilesAreReported()
    {
        // The box naming the unreadable files lets the window close under the refresh that shows it.
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        QVERIFY(f.Write("bad.rdp", "port:i:x\r\n"));
        f.Prompt.whileShowing = [&window](const QString&) { window.close(); };
        QSignalSpy refreshed(&window.Refresh(), &TTreeRefresh::refreshed);
        QTest::keyClick(&window.ServerTree(), Qt::Key_F5);
        QVERIFY(refreshed.wait());
        QVERIFY(f.Prompt.messages.value(0).contains("bad.rdp"));
        QVERIFY(f.Core().Closing());
        QVERIFY(!f.Core().List);
    }
};

QTEST_MAIN(TestTreeRefresh)
#include "tst_treerefresh.moc"
