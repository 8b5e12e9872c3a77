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

/// Moving nodes of the server tree on disk.
class TestFolderCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragAndDropMovesOnDiskAfterAsking()
    {
        TWindowFixture f;
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/web.rdp", "full address:s:web\r\n"));
        QVERIFY(QDir().mkpath(f.StartDir() + "Connections/Prod"));
        TFormMain& window = f.Open();
        TestPrompt& prompt = f.Prompt;
        TServerTreeModel& tree = window.Core().Tree;
        const QModelIndex prod = tree.NodeAtAbsoluteIndex(0);
        const QModelIndex web = tree.NodeAtAbsoluteIndex(1);

        prompt.answer = false;
        window.Folders().TreeViewRDPDragDrop(web, prod);
        QCOMPARE(prompt.questions, QStringList{"Confirm Move|Do you realy want to move \"/web\" to \"/Prod\"?"});
        QVERIFY(QFile::exists(f.StartDir() + "Connections/web.rdp"));

        prompt.answer = true;
        window.Folders().TreeViewRDPDragDrop(web, prod);
        QVERIFY(QFile::exists(f.StartDir() + "Connections/Prod/web.rdp"));
        QCOMPARE(tree.NodeCount(), 2);
        QCOMPARE(tree.GetNodePath(tree.NodeAtAbsoluteIndex(1)), QStringLiteral("/Prod/web"));

        // A folder into itself is refused by the disk, and the user is told.
        window.Folders().TreeViewRDPDragDrop(tree.NodeAtAbsoluteIndex(0), tree.NodeAtAbsoluteIndex(0));
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY(prompt.messages[0].startsWith("Error moving file!\n"));
        QVERIFY2(prompt.messages[0].contains(f.StartDir() + "Connections/Prod"), qPrintable(prompt.messages[0]));
        window.close();
    }
};

QTEST_MAIN(TestFolderCommands)
#include "tst_foldercommands.moc"
