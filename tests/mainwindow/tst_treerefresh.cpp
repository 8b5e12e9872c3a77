#include "TWindowFixture.h"
#include "core/TAppCore.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/TStatusUpdater.h"
#include "mainwindow/editor/TConnectionSettingsPanel.h"
#include "mainwindow/editor/TFormServerAdd.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "mainwindow/servers/TFolderCommands.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/servers/TTreeRefresh.h"
#include "mainwindow/widgets/TRibbon.h"
#include "support/TItemRoles.h"
#include "tools/TFormSplash.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
};

QTEST_MAIN(TestTreeRefresh)
#include "tst_treerefresh.moc"
