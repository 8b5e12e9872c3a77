/*
 * Tests the server and folder commands of the main window from end to end. Each test writes a
 * small connection tree into the fixture's root, opens the window and selects a node by mouse
 * click. It then starts a command from a ribbon button, a tree key or the popup menu. Any dialog
 * is answered with key input through a WhenDialogShows handler, which must be registered before
 * the command runs. Results are checked on disk, in the tree nodes, in the fixture's prompt
 * recorder for questions and messages, and in the log. The OpenUrl and ExternalClient hooks on the
 * server commands object replace the file manager and the remote desktop client, so their calls
 * can be observed.
 */
#include "../TestDialogs.h"
#include "TServerTreeInput.h"
#include "TWindowFixture.h"
#include "core/TRDPFile.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/servers/TFormFolder.h"
#include "mainwindow/servers/TServerCommands.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/sessions/TSessionPages.h"
#include "support/TPath.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {
using TestDialogs::WhenDialogShows;

// Finds a line edit by object name anywhere below the dialog; Q_ASSERT catches a wrong name in
// debug builds.
QLineEdit& field(QWidget& dialog, const char* name)
{
    auto* edit = dialog.findChild<QLineEdit*>(QLatin1String(name));
    Q_ASSERT(edit);
    return *edit;
}

/// Replaces the field's text by typing, then presses Enter (the dialog's default button).
void typeAndEnter(QWidget& dialog, const char* name, const QString& text)
{
    QLineEdit& edit = field(dialog, name);
    // Selecting all before Delete removes any preset text, such as the old name in rename mode, so
    // the field ends up holding exactly the typed text.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
    QTest::keyClick(&edit, Qt::Key_Return);
}

/// The menu's captions in order, "-" for a separator.
QString captions(const QMenu& menu)
{
    QStringList all;
    for (const QAction* action : menu.actions())
        all.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // Joined with "|" so a whole menu, separators included, compares as one string.
    return all.join(u'|');
}
} // namespace

/// The server and folder commands of the main window, driven as a user drives them: ribbon buttons, the
/// tree's popup menu and keys, and the dialogs answered with real key input.
class TestServerCommands : public QObject
{
    Q_OBJECT

private:
    // Set as the home directory once in initTestCase; as a member it lives as long as the test
    // object, so it covers every test.
    QTemporaryDir m_home;

    /// web.rdp at the top, Prod/ with db.rdp, an empty folder Empty/, and Notes/ holding a file the tree does
    /// not show.
    static void writeTree(TWindowFixture& f)
    {
        QVERIFY(f.Write("web.rdp", "full address:s:10.0.0.5\r\nusername:s:admin\r\n"));
        QVERIFY(f.Write("Prod/db.rdp", "full address:s:db.example\r\ndomain:s:CORP\r\ndescription:s:main db\r\n"));
        // Empty gets no file at all, which makes it the one folder that Delete Folder is enabled
        // for and can remove.
        QVERIFY(QDir().mkpath(f.Root() + "Empty"));
        // Notes holds no connection, so its tree node has no children, yet the directory is not
        // empty; removing it fails in the delete test.
        QVERIFY(f.Write("Notes/readme.txt", "not a connection\n"));
    }

    static TFormMain& open(TWindowFixture& f)
    {
        writeTree(f);
        TFormMain& window = f.Open();
        // Expanded so every node has a visible rectangle for clickNode to click.
        window.ServerTree().FullExpand();
        window.Ribbon().SetTabGroupsVisible(true); // a first start shows the tab headers only
        return window;
    }

    /// Selects a node by clicking it; an empty path clicks the empty space below the nodes.
    static void clickNode(TWindowFixture& f, const QString& path)
    {
        TServerTreeView& tree = f.Window().ServerTree();
        // The point near the bottom left of the viewport hits empty space, which clears the
        // current index. The checks after the click fail the test if the click missed its target.
        const QPoint at =
            path.isEmpty() ? QPoint(5, tree.viewport()->height() - 5) : tree.visualRect(f.Node(path)).center();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        if (path.isEmpty())
            QVERIFY(!tree.currentIndex().isValid());
        else
            QCOMPARE(f.Core().Tree.GetNodePath(tree.currentIndex()), path);
    }

private Q_SLOTS:
    // Runs once before all tests, so settings written by any test land in m_home.
    void initTestCase() { QVERIFY(TestFiles::useOwnHome(m_home)); }

    // One row per dialog mode, with its info text, the name shown, whether the name is read-only
    // and whether the root-folder box shows. Only add mode shows the box and starts empty; rename
    // and delete show the given name, and delete makes it read-only.
    void folderDialogModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("rootBox");
        QTest::newRow("add") << int(TFormFolder::Mode::Add) << "Enter new Folder name"
                             << "" << false << true;
        QTest::newRow("rename") << int(TFormFolder::Mode::Rename) << "Rename your Folder"
                                << "Prod" << false << false;
        QTest::newRow("delete") << int(TFormFolder::Mode::Delete) << "Do you realy want to delete this Folder?"
                                << "Prod" << true << false;
    }

    void folderDialogModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, info);
        QFETCH(QString, shownName);
        QFETCH(bool, readOnly);
        QFETCH(bool, rootBox);
        TWindowFixture f;
        TFormMain& window = f.Open();
        TFormFolder& dialog = window.Servers().FolderDialog();
        // Shown before with another name: add mode empties it.
        dialog.SetFolderDialogMode(TFormFolder::Mode::Rename, "old");
        dialog.SetFolderDialogMode(TFormFolder::Mode(mode), "Prod");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Folder"));
        QCOMPARE(dialog.InfoText(), info);
        auto* ok = dialog.findChild<QDialogButtonBox*>()->buttons().first();
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        bool checked = false;
        // Runs once the dialog from exec below is showing. It must end with Escape, otherwise exec
        // would not return and the test would hang.
        WhenDialogShows([&](QWidget& shown) {
            QLineEdit& name = field(shown, "EditName");
            QCOMPARE(shown.focusWidget(), &name);
            QCOMPARE(name.text(), shownName);
            QCOMPARE(name.isReadOnly(), readOnly);
            auto* box = shown.findChild<QCheckBox*>("CheckBoxRootFolder");
            QCOMPARE(box->isVisible(), rootBox);
            QCOMPARE(box->text(), QStringLiteral("Create root folder"));
            // OK follows the name on every change.
            QCOMPARE(ok->isEnabled(), !shownName.isEmpty());
            if (!readOnly) {
                QTest::keyClicks(&name, "x");
                QVERIFY(ok->isEnabled());
                name.selectAll();
                QTest::keyClick(&name, Qt::Key_Backspace);
                QVERIFY(!ok->isEnabled());
                // Enter with an empty name does not close the dialog.
                QTest::keyClick(&name, Qt::Key_Return);
                QVERIFY(shown.isVisible());
            }
            // Set just before Escape so the test can tell the handler ran to its end.
            checked = true;
            QTest::keyClick(&name, Qt::Key_Escape);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(checked);
        window.close();
    }

    // Where a new server goes depends on the selected node: at the root for nothing or a top-level
    // server, inside a selected folder, and beside a server that sits in a folder.
    void addServer_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("file"); // below the root
        QTest::addColumn<QString>("node");
        QTest::newRow("nothing selected: the root") << ""
                                                    << "new.rdp"
                                                    << "/new";
        QTest::newRow("a server in a folder: beside it") << "/Prod/db"
                                                         << "Prod/new.rdp"
                                                         << "/Prod/new";
        QTest::newRow("a folder: inside it") << "/Prod"
                                             << "Prod/new.rdp"
                                             << "/Prod/new";
        QTest::newRow("a top-level server: the root") << "/web"
                                                      << "new.rdp"
                                                      << "/new";
    }

    void addServer()
    {
        QFETCH(QString, selected);
        QFETCH(QString, file);
        QFETCH(QString, node);
        TWindowFixture f;
        TFormMain& window = open(f);
        clickNode(f, selected);
        // The address is typed first because Enter on the name field accepts the dialog.
        WhenDialogShows([](QWidget& dialog) {
            QTest::keyClicks(&field(dialog, "EditAddress"), "10.1.1.1");
            typeAndEnter(dialog, "EditName", "new");
        });
        f.ClickRibbonButton("acServerAdd");

        QVERIFY(f.Prompt.messages.isEmpty());
        // Reads the file back through the parser, so the check covers both its existence and the
        // address written into it.
        const auto written = TRDPFile::Create(f.Root() + file);
        QVERIFY(QFile::exists(f.Root() + file) && written.ok());
        QCOMPARE(written.value()->FullAddress, QStringLiteral("10.1.1.1"));
        // The new server is selected, in the tree as on top of the recent edits.
        QCOMPARE(f.Core().Tree.GetNodePath(window.ServerTree().currentIndex()), node);
        // The recent-edit list holds full paths, with the new file first.
        QCOMPARE(f.Core().History->RecentEdits().first().Path, f.Root() + file);
        window.close();
    }

    // A new server named like an existing file gets a message, and that file keeps its bytes. The
    // dialog then comes back with the earlier input, where a free name completes the add.
    void addServerWithATakenNameKeepsTheFileAndAsksAgain()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        const QByteArray before = TestFiles::read(f.Root() + "web.rdp");
        int shown = 0;
        // Held in a std::function so the handler can register itself again. It does so before
        // Enter, because the dialog comes back as a result of that key.
        std::function<void(QWidget&)> answer = [&](QWidget& dialog) {
            ++shown;
            if (shown == 1) {
                QTest::keyClicks(&field(dialog, "EditAddress"), "10.9.9.9");
                WhenDialogShows(answer);
                typeAndEnter(dialog, "EditName", "web");
                return;
            }
            // Back with what was typed; only the name needs changing.
            QCOMPARE(field(dialog, "EditAddress").text(), QStringLiteral("10.9.9.9"));
            typeAndEnter(dialog, "EditName", "web2");
        };
        WhenDialogShows(answer);
        clickNode(f, "/web");
        // Insert in the tree opens the add-server dialog, the same as the ribbon button does in
        // addServer.
        QTest::keyClick(&window.ServerTree(), Qt::Key_Insert);

        QCOMPARE(shown, 2);
        QCOMPARE(f.Prompt.messages.size(), 1);
        QVERIFY2(f.Prompt.messages[0].contains("already exists"), qPrintable(f.Prompt.messages[0]));
        QCOMPARE(TestFiles::read(f.Root() + "web.rdp"), before);
        QVERIFY(f.Node("/web2").isValid());
        QCOMPARE(f.Element("web2")->RdpFile().FullAddress, QStringLiteral("10.9.9.9"));
        window.close();
    }

    // Escape ends the command with no file written and no node added.
    void addServerCancelledWritesNothing()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        WhenDialogShows([](QWidget& dialog) {
            QTest::keyClicks(&field(dialog, "EditName"), "never");
            QTest::keyClick(&field(dialog, "EditName"), Qt::Key_Escape);
        });
        QTest::keyClick(&window.ServerTree(), Qt::Key_Insert);
        QVERIFY(!QFile::exists(f.Root() + "never.rdp"));
        QVERIFY(!f.Node("/never").isValid());
        window.close();
    }

    // Deleting a server asks a plain question naming it. No leaves the file; Yes removes the file
    // and the node but keeps the element. Both the Delete key and the ribbon button go through
    // this question.
    void deleteServerAsksFirst()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        clickNode(f, "/Prod/db");
        f.Prompt.answer = false;
        QTest::keyClick(&window.ServerTree(), Qt::Key_Delete);
        // Questions are recorded as caption and text joined by "|".
        QCOMPARE(f.Prompt.questions, QStringList{"Confirm delete|Do you realy want to delete RDP Server \"db\"?"});
        QCOMPARE(f.Prompt.questionKinds, QList<IPrompt::Kind>{IPrompt::Kind::Plain});
        QVERIFY(QFile::exists(f.Root() + "Prod/db.rdp"));

        f.Prompt.answer = true;
        f.ClickRibbonButton("acServerDel");
        QVERIFY(!QFile::exists(f.Root() + "Prod/db.rdp"));
        QVERIFY(!f.Node("/Prod/db").isValid());
        QVERIFY(f.Prompt.messages.isEmpty());
        // The element stays for the views that still show it.
        QVERIFY(f.Element("db"));

        // A folder selected: Delete in the tree does not ask.
        clickNode(f, "/Empty");
        QTest::keyClick(&window.ServerTree(), Qt::Key_Delete);
        // The two questions come from the two server deletes above; Delete on the folder added
        // none.
        QCOMPARE(f.Prompt.questions.size(), 2);
        window.close();
    }

    // When the file is already gone, the delete fails with an error naming the path under the
    // caption "Error deleting file". The tree is then refreshed, so the node disappears anyway.
    void deleteServerThatCannotBeDeletedSaysSoAndRefreshes()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        clickNode(f, "/web");
        // Gone behind the window's back: deleting it fails, for root as for anyone.
        QVERIFY(QFile::remove(f.Root() + "web.rdp"));
        QTest::keyClick(&window.ServerTree(), Qt::Key_Delete);
        QCOMPARE(f.Prompt.messages,
                 QStringList{QStringLiteral("Error deleting file \"%1\"! Check file rights and file attributes.")
                                 .arg(f.Root() + "web.rdp")});
        QCOMPARE(f.Prompt.messageCaptions, QStringList{"Error deleting file"});
        QVERIFY(!f.Node("/web").isValid());
        window.close();
    }

    // Duplicate writes a byte-for-byte copy named "CopyOf" plus the name, beside the original.
    // Duplicating again when that name exists gives an error message and leaves the existing copy
    // alone.
    void duplicateFromThePopupMenu()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        QMenu* popup = TServerTreeInput::PopupOn(f, "/Prod/db");
        QVERIFY(popup);
        TViewInput::ClickItemByCaption(*popup, "Duplicate Server");
        QCOMPARE(TestFiles::read(f.Root() + "Prod/CopyOfdb.rdp"), TestFiles::read(f.Root() + "Prod/db.rdp"));
        QVERIFY(f.Node("/Prod/CopyOfdb").isValid());
        QVERIFY(f.Prompt.messages.isEmpty());

        // The copy of a copy gets a longer name; a second copy of the same server is refused, not replaced.
        clickNode(f, "/Prod/CopyOfdb");
        f.ClickRibbonButton("acServerDuplicate");
        QVERIFY(f.Node("/Prod/CopyOfCopyOfdb").isValid());
        // Gives the copy different content, so an overwrite would be visible in the check below.
        QVERIFY(TestFiles::write(f.Root() + "Prod/CopyOfdb.rdp", "full address:s:edited\r\n"));
        clickNode(f, "/Prod/db");
        f.ClickRibbonButton("acServerDuplicate");
        QCOMPARE(f.Prompt.messages.size(), 1);
        QVERIFY2(f.Prompt.messages[0].startsWith("Error duplicate file!\n"), qPrintable(f.Prompt.messages[0]));
        QCOMPARE(TestFiles::read(f.Root() + "Prod/CopyOfdb.rdp"), QByteArray("full address:s:edited\r\n"));
        window.close();
    }

    // Placement follows the same rules as addServer, except that a ticked root-folder box puts the
    // folder at the root whatever is selected.
    void addFolder_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("rootFolder");
        QTest::addColumn<QString>("folder"); // below the root
        QTest::newRow("nothing selected") << "" << false << "New";
        QTest::newRow("a folder: inside it") << "/Prod" << false << "Prod/New";
        QTest::newRow("a server in a folder: beside it") << "/Prod/db" << false << "Prod/New";
        QTest::newRow("a top-level server: the root") << "/web" << false << "New";
        QTest::newRow("root folder ticked") << "/Prod/db" << true << "New";
    }

    void addFolder()
    {
        QFETCH(QString, selected);
        QFETCH(bool, rootFolder);
        QFETCH(QString, folder);
        TWindowFixture f;
        TFormMain& window = open(f);
        clickNode(f, selected);
        WhenDialogShows([rootFolder](QWidget& dialog) {
            auto* box = dialog.findChild<QCheckBox*>("CheckBoxRootFolder");
            // Clicks the box only when its state differs, since the box keeps its state between
            // showings; the point at x = 5 lands on the check indicator.
            if (box->isChecked() != rootFolder)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            typeAndEnter(dialog, "EditName", "New");
        });
        f.ClickRibbonButton("acGroupAdd");
        QVERIFY2(f.Prompt.messages.isEmpty(), qPrintable(f.Prompt.messages.join('\n')));
        QVERIFY(QFileInfo(f.Root() + folder).isDir());
        QVERIFY(f.Node('/' + folder).isValid());
        // The box keeps its state for the next folder.
        bool asked = false;
        // The second showing only reads the box and cancels with Escape.
        WhenDialogShows([&](QWidget& dialog) {
            asked = true;
            QCOMPARE(dialog.findChild<QCheckBox*>("CheckBoxRootFolder")->isChecked(), rootFolder);
            QTest::keyClick(&field(dialog, "EditName"), Qt::Key_Escape);
        });
        f.ClickRibbonButton("acGroupAdd");
        QVERIFY(asked);
        window.close();
    }

    // A folder name that already exists reports the system error together with the path. It
    // neither rebuilds the elements nor touches the existing folder's content.
    void addFolderThatExistsReportsWithoutRefresh()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        clickNode(f, "");
        QSignalSpy rebuilt(&f.Core().Events, &TConnectionEvents::elementsRebuilt);
        WhenDialogShows([](QWidget& dialog) { typeAndEnter(dialog, "EditName", "Prod"); });
        f.ClickRibbonButton("acGroupAdd");
        QCOMPARE(f.Prompt.messages.size(), 1);
        QVERIFY2(f.Prompt.messages[0].contains(f.Root() + "Prod") && f.Prompt.messages[0].contains("File exists"),
                 qPrintable(f.Prompt.messages[0]));
        QCOMPARE(rebuilt.size(), 0);
        QVERIFY(QFile::exists(f.Root() + "Prod/db.rdp"));
        window.close();
    }

    // Renaming a folder moves its files on disk and rebuilds the tree, but a session open in it
    // keeps running. The old element stays connected in the same tab with no disconnect call, and
    // the moved file gets an element of its own.
    void renameFolderKeepsItsOpenSessions()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        clickNode(f, "/Prod/db");
        // Return on a server node connects it, which creates the session checked next.
        QTest::keyClick(&window.ServerTree(), Qt::Key_Return);
        TQVRDElement* db = f.Element("db");
        const TElementSession* session = TSessionPages::ExistingSession(*db);
        QVERIFY(session);
        auto* client = qobject_cast<TFakeRdpClient*>(session->Client());
        // The client reports Connected, so the element counts as connected before the rename.
        client->Emit(TClientEvent::Connected);
        QVERIFY(db->Connected);
        const int tab = f.TabOf("db");
        QVERIFY(tab >= 0);

        clickNode(f, "/Prod");
        WhenDialogShows([](QWidget& dialog) {
            QCOMPARE(field(dialog, "EditName").text(), QStringLiteral("Prod"));
            typeAndEnter(dialog, "EditName", "Production");
        });
        f.ClickRibbonButton("acGroupRen");

        QVERIFY(QFile::exists(f.Root() + "Production/db.rdp"));
        QVERIFY(!QFileInfo::exists(f.Root() + "Prod"));
        QVERIFY(f.Node("/Production/db").isValid());
        QVERIFY(!f.Node("/Prod").isValid());
        // The session goes on in its tab; the new path has an element of its own.
        QVERIFY(db->Connected);
        QCOMPARE(client->DisconnectCalls, 0);
        QCOMPARE(window.Pages().indexOf(qobject_cast<QWidget*>(db->TabSheet)), tab);
        TQVRDElement* moved = f.Core().List->FindByFileName(f.Root() + "Production/db.rdp");
        QVERIFY(moved && moved != db);
        QVERIFY(f.Prompt.messages.isEmpty());
        window.close();
    }

    // Renaming onto an existing folder is refused with a message; both folders and the Empty node
    // stay as they were.
    void renameFolderOntoAnotherIsRefused()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        clickNode(f, "/Empty");
        WhenDialogShows([](QWidget& dialog) { typeAndEnter(dialog, "EditName", "Prod"); });
        f.ClickRibbonButton("acGroupRen");
        QCOMPARE(f.Prompt.messages.size(), 1);
        QVERIFY2(f.Prompt.messages[0].contains("already exists"), qPrintable(f.Prompt.messages[0]));
        QVERIFY(QFileInfo(f.Root() + "Empty").isDir());
        QVERIFY(QFile::exists(f.Root() + "Prod/db.rdp"));
        QVERIFY(f.Node("/Empty").isValid());
        window.close();
    }

    // Delete Folder is disabled for a folder that has nodes. For the empty folder the dialog shows
    // the name read-only: Escape keeps the folder, and Return deletes it.
    void deleteFolder()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        // A folder with nodes cannot be deleted at all.
        clickNode(f, "/Prod");
        QVERIFY(!f.Action("acGroupDel")->isEnabled());

        clickNode(f, "/Empty");
        WhenDialogShows([](QWidget& dialog) {
            QVERIFY(field(dialog, "EditName").isReadOnly());
            QCOMPARE(field(dialog, "EditName").text(), QStringLiteral("Empty"));
            QTest::keyClick(&field(dialog, "EditName"), Qt::Key_Escape);
        });
        f.ClickRibbonButton("acGroupDel");
        QVERIFY(QFileInfo(f.Root() + "Empty").isDir());

        WhenDialogShows([](QWidget& dialog) { QTest::keyClick(&field(dialog, "EditName"), Qt::Key_Return); });
        f.ClickRibbonButton("acGroupDel");
        QVERIFY(!QFileInfo::exists(f.Root() + "Empty"));
        QVERIFY(!f.Node("/Empty").isValid());
        QVERIFY(f.Prompt.messages.isEmpty());
        window.close();
    }

    // Removing Notes fails because of the file the tree does not show. The error goes to a message
    // and to one new log entry at Error level, with no server and no details.
    void deleteFolderHoldingOtherFilesIsLoggedAndShown()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        clickNode(f, "/Notes");
        const qsizetype logged = f.Core().Log.Entries().size();
        WhenDialogShows([](QWidget& dialog) { QTest::keyClick(&field(dialog, "EditName"), Qt::Key_Return); });
        f.ClickRibbonButton("acGroupDel");
        const QString text = QStringLiteral("Error remove folder \"%1\"").arg(f.Root() + "Notes");
        QCOMPARE(f.Prompt.messages, QStringList{text});
        QVERIFY(QFile::exists(f.Root() + "Notes/readme.txt"));
        QCOMPARE(f.Core().Log.Entries().size(), logged + 1);
        const TLogEntry& entry = f.Core().Log.Entries().first(); // newest first
        QCOMPARE(entry.Message, text);
        QVERIFY(entry.Server.isEmpty());
        QVERIFY(entry.Details.isEmpty());
        QCOMPARE(entry.Level, std::optional<TLogLevel>(TLogLevel::Error));
        window.close();
    }

    // The folder opened is the selected folder, the folder holding a selected server, or the root
    // for a top-level server. With nothing selected, no URL is opened.
    void explorerOpensTheNodesFolder_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("folder"); // below the root; "-" when nothing opens
        QTest::newRow("server in a folder") << "/Prod/db"
                                            << "Prod";
        QTest::newRow("folder") << "/Empty"
                                << "Empty";
        QTest::newRow("top-level server") << "/web"
                                          << "";
        QTest::newRow("nothing selected") << ""
                                          << "-";
    }

    void explorerOpensTheNodesFolder()
    {
        QFETCH(QString, selected);
        QFETCH(QString, folder);
        TWindowFixture f;
        TFormMain& window = open(f);
        QList<QUrl> opened;
        // Records the URL instead of starting a file manager; returning true reports that it
        // opened.
        window.Servers().OpenUrl = [&opened](const QUrl& url) {
            opened.append(url);
            return true;
        };
        clickNode(f, selected);
        f.ClickRibbonButton("acExplorer");
        if (folder == "-") {
            QVERIFY(opened.isEmpty());
        } else {
            // The trailing delimiter is removed, so the top-level case opens the root path without
            // its final slash.
            const QString path = TPath::withoutTrailingDelimiter(f.Root() + folder);
            QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        }
        QVERIFY(f.Prompt.messages.isEmpty());
        window.close();
    }

    void explorerWithoutAFileManagerSaysSo()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        // Returning false makes the command report that it could not open the folder, naming the
        // path.
        window.Servers().OpenUrl = [](const QUrl&) { return false; };
        clickNode(f, "/Prod");
        f.ClickRibbonButton("acExplorer");
        QCOMPARE(f.Prompt.messages.size(), 1);
        QVERIFY2(f.Prompt.messages[0].contains(f.Root() + "Prod"), qPrintable(f.Prompt.messages[0]));
        window.close();
    }

    // proposed is the text the computer prompt starts with, and typed is the answer given. The
    // client must get one argument, "/v:" plus the trimmed answer, e.g. " host:3390 " gives
    // "/v:host:3390"; an empty answer starts nothing.
    void remoteDesktopStartsTheClientWithTheAddress_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("argument"); // empty when nothing starts
        QTest::newRow("the selected server's address") << "/web"
                                                       << "10.0.0.5"
                                                       << "10.0.0.5"
                                                       << "/v:10.0.0.5";
        QTest::newRow("a folder: nothing proposed") << "/Prod"
                                                    << ""
                                                    << " host:3390 "
                                                    << "/v:host:3390";
        // A semicolon in the text must not split it or run anything; the file the second part
        // would create is checked for at the end of the test.
        QTest::newRow("shell text stays one argument") << ""
                                                       << ""
                                                       << "h; touch pwned"
                                                       << "/v:h; touch pwned";
        QTest::newRow("cancelled") << "/web"
                                   << "10.0.0.5"
                                   << ""
                                   << "";
    }

    void remoteDesktopStartsTheClientWithTheAddress()
    {
        QFETCH(QString, selected);
        QFETCH(QString, proposed);
        QFETCH(QString, typed);
        QFETCH(QString, argument);
        TWindowFixture f;
        TFormMain& window = open(f);
        // A stand-in client that writes down its arguments, one a line.
        const QString client = f.StartDir() + "client.sh";
        // The script writes each argument on its own line to a file named after itself plus
        // ".args", so the expected content is the argument followed by a newline.
        QVERIFY(TestFiles::write(client, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n"));
        // Owner execute permission lets the command start the script directly.
        QVERIFY(QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        window.Servers().ExternalClient = client;
        clickNode(f, selected);
        // The prompt recorder answers the computer question with this text; the empty answer is
        // the cancelled case.
        f.Prompt.typedText = typed;
        f.ClickRibbonButton("acRDS");
        QCOMPARE(f.Prompt.textQuestions, QStringList{"Remote Desktop|Computer:|" + proposed});
        if (argument.isEmpty()) {
            // A fixed wait, since the absence of a file cannot be waited for with QTRY.
            QTest::qWait(200);
            QVERIFY(!QFile::exists(client + ".args"));
        } else {
            QTRY_COMPARE(TestFiles::read(client + ".args"), (argument + '\n').toUtf8());
        }
        QVERIFY(!QFile::exists(f.StartDir() + "pwned"));
        QVERIFY(f.Prompt.messages.isEmpty());
        window.close();
    }

    void remoteDesktopWithoutTheClientSaysSo()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        // A path with no program behind it makes the start fail with a message naming it.
        window.Servers().ExternalClient = f.StartDir() + "no-such-client";
        f.Prompt.typedText = "host";
        f.ClickRibbonButton("acRDS");
        QCOMPARE(f.Prompt.messages.size(), 1);
        QVERIFY2(f.Prompt.messages[0].contains("no-such-client"), qPrintable(f.Prompt.messages[0]));
        window.close();
    }

    // Each item copies one field of the selected node, and a folder's caption includes its count.
    // A field that a folder or an empty selection lacks leaves the clipboard as it was.
    void valueToClipboard_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("copied"); // "<unchanged>" when nothing is copied
        QTest::newRow("address") << "/Prod/db"
                                 << "Address"
                                 << "db.example";
        QTest::newRow("caption of a server") << "/Prod/db"
                                             << "Caption"
                                             << "db";
        QTest::newRow("caption of a folder with its count") << "/Prod"
                                                            << "Caption"
                                                            << "Prod (1)";
        QTest::newRow("description") << "/Prod/db"
                                     << "Description"
                                     << "main db";
        QTest::newRow("domain") << "/Prod/db"
                                << "Domain"
                                << "CORP";
        QTest::newRow("name") << "/web"
                              << "Name"
                              << "web";
        QTest::newRow("username") << "/web"
                                  << "Username"
                                  << "admin";
        QTest::newRow("address of a folder: nothing") << "/Prod"
                                                      << "Address"
                                                      << "<unchanged>";
        QTest::newRow("caption without a node: nothing") << ""
                                                         << "Caption"
                                                         << "<unchanged>";
    }

    void valueToClipboard()
    {
        QFETCH(QString, selected);
        QFETCH(QString, item);
        QFETCH(QString, copied);
        TWindowFixture f;
        TFormMain& window = open(f);
        // Marker text, so a command that copies nothing shows up as an unchanged clipboard.
        QGuiApplication::clipboard()->setText("<unchanged>");

        QMenu* popup = TServerTreeInput::PopupOn(f, selected);
        QVERIFY(popup);
        // The value submenu is found by object name before it opens; its item is clicked only once
        // the submenu is showing.
        auto* values = popup->findChild<QMenu*>("ValueToClipboard1");
        TViewInput::ClickItemByCaption(*popup, "Value to clipboard");
        QTRY_VERIFY(values->isVisible());
        TViewInput::ClickItemByCaption(*values, item);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        window.close();
    }

    // Lists which commands in the group are disabled for each selection. Delete and Duplicate
    // Server are off without a server, Rename and Delete Folder are off for a server, and Delete
    // Folder is on only for the empty folder.
    void popupMenuOrderAndStates_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("disabled"); // among this group's commands
        const QStringList serverOnly = {"acServerDel", "acServerDuplicate"};
        QTest::newRow("nothing") << "" << serverOnly + QStringList{"acGroupDel"};
        QTest::newRow("server") << "/Prod/db" << QStringList{"acGroupRen", "acGroupDel"};
        QTest::newRow("folder with nodes") << "/Prod" << serverOnly + QStringList{"acGroupDel"};
        QTest::newRow("empty folder") << "/Empty" << serverOnly;
    }

    void popupMenuOrderAndStates()
    {
        QFETCH(QString, selected);
        QFETCH(QStringList, disabled);
        TWindowFixture f;
        TFormMain& window = open(f);
        QMenu* popup = TServerTreeInput::PopupOn(f, selected);
        QVERIFY(popup);
        QCOMPARE(
            captions(*popup),
            QStringLiteral("Connect|Connect with MSTSC|Disconnect|Connect to all|-|Add Server|Edit Server|"
                           "Delete Server|Duplicate Server|Forget password|-|Add Folder|Rename Folder|Delete Folder|-|"
                           "Add to favorites|-|Ajust Client Area|Fullscreen|Screenshot|Windows Explorer|Server Tasks|"
                           "Value to clipboard|-|Full expand|Full collapse"));
        const auto* values = popup->findChild<QMenu*>("ValueToClipboard1");
        QCOMPARE(captions(*values), QStringLiteral("Address|Caption|Description|Domain|Name|Username"));
        // Every listed command must be enabled exactly when the row's disabled list does not name
        // it, and that list also covers the value-to-clipboard items.
        const char* group[] = {
            "acServerAdd", "acServerDel", "acServerDuplicate", "acGroupAdd",   "acGroupRen", "acGroupDel", "acExplorer",
            "acRDS",       "Adress1",     "Caption1",          "Description1", "Domain1",    "Name1",      "Username1"};
        for (const char* name : group)
            QVERIFY2(f.Action(name)->isEnabled() != disabled.contains(QLatin1String(name)), name);
        // Closes the popup before the window, so no menu stays open when the window goes.
        popup->close();
        window.close();
    }
};

QTEST_MAIN(TestServerCommands)
#include "tst_servercommands.moc"
