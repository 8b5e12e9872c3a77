/*
 * Tests saving connection settings from the side panel, the Edit Server command, and the dialog
 * that edits several overview rows at once. Each test writes .rdp files under the fixture's start
 * folder, opens the main window, and checks the files on disk, the tree, the overview model, the
 * event log and the recorded prompt messages. Renames are checked against name collisions and
 * paths that leave the folder. Failed saves are checked to leave memory as the disk has it. The
 * multi-server test answers a modal dialog from a zero-delay timer queued before the command that
 * opens it.
 */
#include "TWindowFixture.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/editor/TConnectionSettingsPanel.h"
#include "mainwindow/editor/TFormServerAdd.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/widgets/TRibbon.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

/// The settings panel, Edit Server and the multi-server edit.
class TestSettingsPanelCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void renameInTheSettingsPanel_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("renamed");
        // web03 already exists in the folder and ../web04 points outside it, so only a free name
        // inside the folder may rename.
        QTest::newRow("free name") << "web02" << true;
        QTest::newRow("another connection's file") << "web03" << false;
        QTest::newRow("outside the folder") << "../web04" << false;
    }

    void renameInTheSettingsPanel()
    {
        TWindowFixture f;
        QFETCH(QString, newName);
        QFETCH(bool, renamed);
        const QString folder = f.StartDir() + "Connections/Prod/";
        QVERIFY(TestFiles::write(folder + "web01.rdp", "full address:s:10.0.0.1\r\n"));
        QVERIFY(TestFiles::write(folder + "web03.rdp", "full address:s:10.0.0.3\r\n"));
        // A snapshot of the other connection's file, used to prove a refused rename did not
        // overwrite it.
        const QByteArray other = TestFiles::read(folder + "web03.rdp");
        TFormMain& window = f.Open();
        TestPrompt& prompt = f.Prompt;
        QVERIFY(window.Selection().SelectServerNode(window.Core().List->FindByName("web01")));
        TFrameServer& editor = window.SettingsPanel().Editor();
        QCOMPARE(editor.EditAddress->text(), QStringLiteral("10.0.0.1"));
        // Save is enabled as soon as a server is selected, before any edit.
        QVERIFY(window.SettingsPanel().SaveButton().isEnabled());
        editor.EditName->setText(newName);
        editor.EditDesc->setText("renamed");
        window.SettingsPanel().SaveButton().click();

        QCOMPARE(TestFiles::read(folder + "web03.rdp"), other);
        QCOMPARE(QFile::exists(folder + "web01.rdp"), !renamed);
        // For web03 the file exists either way because it belongs to the other connection. The
        // byte comparison above is what shows web01 was not renamed onto it.
        QCOMPARE(QFile::exists(folder + newName + ".rdp"), renamed || newName == "web03");
        // A refused rename shows one message and a successful one shows none.
        QCOMPARE(prompt.messages.size(), renamed ? 0 : 1);
        const TEventLog& log = window.Core().Log;
        if (renamed) {
            QCOMPARE(window.ServerTree().currentIndex().data().toString(), newName);
            QCOMPARE(log.Entries().first().Message, QStringLiteral("Connection Settings changed"));
            QCOMPARE(log.Entries().first().Details, folder + newName + ".rdp");
            TRDPFile saved;
            saved.FileName = folder + newName + ".rdp";
            QVERIFY(saved.Load());
            QCOMPARE(saved.Description, QStringLiteral("renamed"));
            // The recent pane lists it under its new name and path, and the settings file keeps that.
            const QList<QAction*> recent = window.Ribbon().RecentActions();
            QCOMPARE(recent.size(), 3); // separator, header, entry
            QCOMPARE(recent.last()->text(), newName);
            // The window is closed inside this branch so the ini file is written before it is
            // read. The close at the end of the test runs again afterwards.
            window.close();
            QCOMPARE(TIniFile(f.StartDir() + "qvrd.ini").ReadString("LAST EDIT RDP FILES", newName, {}),
                     folder + newName + ".rdp");
        } else {
            // When the save is refused, the description typed into the editor does not reach the
            // element.
            QCOMPARE(window.Core().List->FindByName("web01")->RdpFile().Description, QString());
            QCOMPARE(log.Entries().size(), 1); // "Application Start" only
        }
        window.close();
    }

    void multiServerEditChangesOnlyTheTickedValue()
    {
        TWindowFixture f;
        const QString root = f.StartDir() + "Connections/";
        // a has a port and tags but no username, b has a username and compression 0, and c is left
        // out of the selection as a control.
        QVERIFY(TestFiles::write(root + "a.rdp", "full address:s:a\r\nport:i:3390\r\ntags:s:x;y\r\n"));
        QVERIFY(TestFiles::write(root + "b.rdp", "full address:s:b\r\nusername:s:bob\r\ncompression:i:0\r\n"));
        QVERIFY(TestFiles::write(root + "c.rdp", "full address:s:c\r\n"));
        TFormMain& window = f.Open();
        TestPrompt& prompt = f.Prompt;
        TFrameOverview& overview = window.Overview();
        overview.FillOverview();
        // b is selected in the tree so the settings panel shows it, which the last checks read.
        QVERIFY(window.Selection().SelectServerNode(window.Core().List->FindByName("b")));
        // Overview rows 0 and 1 are added to the selection, and the checks below expect them to be
        // a and b.
        overview.List().selectionModel()->select(overview.Model().index(0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        overview.List().selectionModel()->select(overview.Model().index(1, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        TFormServerAdd& dialog = window.ServerDialog();
        // The dialog runs modally from the trigger below, so the checks and edits are queued on a
        // zero timer that fires inside its event loop: the address must be disabled, compression
        // is ticked, a username is typed, and the dialog is accepted.
        QTimer::singleShot(0, &dialog, [&dialog] {
            QCOMPARE(dialog.InfoText(), QStringLiteral("Modify multiple server valus at a time"));
            QVERIFY(!dialog.Editor().EditAddress->isEnabled());
            QVERIFY(dialog.OkButton()->isEnabled());
            dialog.Editor().CheckBoxCompression->setChecked(true);
            dialog.Editor().EditUsername->setText("eve");
            dialog.accept();
        });
        window.findChild<QAction*>("mitOverviewEditServer")->trigger();
        QCOMPARE(prompt.messages, QStringList{"Multiple Servers changed!"});

        // The Load result is ignored, and each check reads the fields afterwards.
        auto load = [&root](const char* name) {
            TRDPFile file;
            file.FileName = root + name;
            (void)file.Load();
            return file;
        };
        const TRDPFile a = load("a.rdp");
        const TRDPFile b = load("b.rdp");
        // Only the touched fields change: both files get compression 1 and username eve, while a
        // keeps port 3390 and its tags.
        QCOMPARE(a.Compression, 1);
        QCOMPARE(a.Port, 3390);
        QCOMPARE(a.Tags, (QStringList{"x", "y"}));
        QCOMPARE(a.UserName, QStringLiteral("eve"));
        QCOMPARE(b.Compression, 1);
        QCOMPARE(b.UserName, QStringLiteral("eve"));
        // The settings panel shows the selected server as it is now, not as it was before the edit.
        QCOMPARE(window.SettingsPanel().Editor().EditUsername->text(), QStringLiteral("eve"));
        // c was not in the selection, so its bytes are unchanged.
        QCOMPARE(TestFiles::read(root + "c.rdp"), QByteArray("full address:s:c\r\n"));
        window.close();
    }

    void saveClosesThePanelWhenAsked()
    {
        TWindowFixture f;
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        window.Core().Options.CloseServerEditAfterSave = true;
        TMainActions& a = window.Actions();
        QVERIFY(window.Selection().SelectServerNode(window.Core().List->FindByName("web")));
        // The key press alone must check acConSet, which opens the panel.
        QTest::keyClick(&window.ServerTree(), Qt::Key_Return, Qt::AltModifier); // Edit Server
        QVERIFY(a.acConSet->isChecked());
        // After unchecking, triggering Edit Server must check the panel action again.
        a.acConSet->setChecked(false);
        a.acServerEdit->trigger();
        QVERIFY(a.acConSet->isChecked());
        QVERIFY(window.SettingsPanel().isVisible());
        // The panel must open at least 200 pixels wide and on the first editor page.
        QVERIFY(window.SettingsPanel().width() >= 200);
        QCOMPARE(window.SettingsPanel().Editor().Pages().currentIndex(), 0);
        // With CloseServerEditAfterSave set, Save unchecks the action and hides the panel, and
        // Edit Server can open it again afterwards.
        window.SettingsPanel().SaveButton().click();
        QVERIFY(!a.acConSet->isChecked());
        QVERIFY(!window.SettingsPanel().isVisible());
        a.acServerEdit->trigger();
        QVERIFY(window.SettingsPanel().isVisible());
        window.close();
    }

    void failedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("obstacle");
        // The first row saves under the same name, so only the missing folder can make it fail.
        // The other rows rename to web02 and fail on a missing folder or on an old path that is
        // now a folder.
        QTest::newRow("save, folder gone") << "web01"
                                           << "folder gone";
        QTest::newRow("rename, folder gone") << "web02"
                                             << "folder gone";
        QTest::newRow("rename, old file cannot be removed") << "web02"
                                                            << "old file is a folder";
    }

    void failedSaveChangesNothing()
    {
        // The disk first: a save that fails leaves the connection, its tree node and its overview row as the disk
        // has them, and the user is told instead of being told it worked.
        QFETCH(QString, newName);
        QFETCH(QString, obstacle);
        TWindowFixture f;
        const QString folder = f.Root() + "Prod/";
        QVERIFY(f.Write("Prod/web01.rdp", "full address:s:10.0.0.1\r\n"));
        TFormMain& window = f.Open();
        TQVRDElement* web = f.Element("web01");
        QVERIFY(window.Selection().SelectServerNode(web));
        window.Overview().FillOverview();
        // Row and caption are captured before the failure so they can be compared after it.
        const int row = window.Overview().Model().RowOf(web);
        const QString caption = window.ServerTree().currentIndex().data().toString();
        if (obstacle == "folder gone") {
            QVERIFY(QDir(folder).removeRecursively());
        } else {
            QVERIFY(QFile::remove(folder + "web01.rdp"));
            // A non-empty folder at the old file's path blocks removing it as a file.
            QVERIFY(QDir().mkpath(folder + "web01.rdp/keep"));
        }
        TFrameServer& editor = window.SettingsPanel().Editor();
        editor.EditName->setText(newName);
        editor.EditDesc->setText("changed");
        QTest::mouseClick(&window.SettingsPanel().SaveButton(), Qt::LeftButton);

        // Everything in memory must still match the disk before the save: name, path, empty
        // description, lookup by the old file name, tree caption and overview cell.
        QCOMPARE(f.Prompt.messages.size(), 1);
        QCOMPARE(web->Name(), QStringLiteral("web01"));
        QCOMPARE(web->RdpFile().FileName, folder + "web01.rdp");
        QCOMPARE(web->RdpFile().Description, QString());
        QCOMPARE(f.Core().List->FindByFileName(folder + "web01.rdp"), web);
        QCOMPARE(window.ServerTree().currentIndex().data().toString(), caption);
        QCOMPARE(window.Overview().Model().CellText(row, 0), QStringLiteral("web01"));
        QVERIFY(!QFile::exists(folder + "web02.rdp"));
        QCOMPARE(f.Core().Log.Entries().size(), 1); // "Application Start" only
        // The file's path is required in the message only when the file itself is the obstacle.
        if (obstacle != "folder gone")
            QVERIFY2(f.Prompt.messages[0].contains(folder + "web01.rdp"), qPrintable(f.Prompt.messages[0]));
        window.close();
    }
};

// Generates main(), which runs every private slot as a test, with each _data slot supplying rows.
QTEST_MAIN(TestSettingsPanelCommands)
#include "tst_settingspanelcommands.moc"
