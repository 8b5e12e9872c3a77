/*
 * Drives the options dialog through the real main window with Qt Test. Each test writes connection
 * files and opens the window through the fixture. It then opens the dialog from the application
 * menu with withOptions, which registers a handler that runs the test's steps inside the dialog's
 * modal loop. The helpers in the anonymous namespace find controls by object name and click, tick,
 * type or open popup menus the way mouse and keyboard would. After the dialog closes, results are
 * read from the window's state and also straight from qvrd.ini in the fixture's start directory,
 * so both what is shown and what is stored are checked.
 */
#include "../TestDialogs.h"
#include "../mainwindow/TViewInput.h"
#include "../mainwindow/TWindowFixture.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "persist/TIniFile.h"
#include "support/TPath.h"
#include "tools/options/TFormOptions.h"
#include "tools/servertasks/TServerTaskGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>

namespace {
using TestDialogs::WhenDialogShows;

using TestDialogs::Child;

void click(QWidget& dialog, const char* name)
{
    // Looks the button up by object name; a hidden button fails the check with its name rather
    // than taking a click that reaches nothing.
    auto& button = Child<QAbstractButton>(dialog, name);
    QVERIFY2(button.isVisible(), name);
    QTest::mouseClick(&button, Qt::LeftButton);
}

/// Clicks a check box where its box is drawn.
void tick(QWidget& dialog, const char* name)
{
    auto& box = Child<QCheckBox>(dialog, name);
    QVERIFY2(box.isVisible(), name);
    QStyleOptionButton option;
    option.initFrom(&box);
    // The indicator rectangle comes from the widget's style, so the click lands on the box itself
    // whatever style draws it, not on the middle of the label.
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    QTest::mouseClick(&box, Qt::LeftButton, {}, indicator.center());
}

void typeInto(QWidget& dialog, const char* name, const QString& text)
{
    auto& edit = Child<QLineEdit>(dialog, name);
    // The field is focused and its text selected and deleted first, so the typed text replaces the
    // old content instead of being added to it.
    QTest::mouseClick(&edit, Qt::LeftButton);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

/// Clicks an entry of the page list on the left.
void showPage(QWidget& dialog, int row)
{
    auto& pages = Child<QListWidget>(dialog, "PageList");
    // Item clicks go to the viewport, at the centre of the row's visual rectangle.
    QTest::mouseClick(pages.viewport(), Qt::LeftButton, {}, pages.visualItemRect(pages.item(row)).center());
}

void clickMenuItem(QMenu& menu, const QString& caption)
{
    // Waits until the menu is on screen before clicking into it.
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    for (QAction* action : menu.actions()) {
        if (action->text() == caption) {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            // The click closes the menu; waiting for that lets the chosen action finish before the
            // caller checks its effects.
            QTRY_VERIFY(!menu.isVisible());
            return;
        }
    }
    // Reached only when no action's text matches the caption exactly.
    QFAIL(qPrintable("no menu item " + caption));
}

/// Opens a control's own popup menu where the mouse is, as the right button does.
void rightClick(QWidget& widget, const QPoint& at)
{
    // The event carries both the local point and its global position and is sent straight to the
    // widget, which then runs its own popup handling.
    QContextMenuEvent menuAt(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
    QCoreApplication::sendEvent(&widget, &menuAt);
}

QString stored(const TWindowFixture& f, const QString& section, const QString& key)
{
    // Reads the key from qvrd.ini itself. The default "<missing>" tells an absent key apart from
    // an empty value, as the Cancel and shared-folder tests need.
    return TIniFile(f.StartDir() + "qvrd.ini").ReadString(section, key, "<missing>");
}

const QString kOptions = QStringLiteral("OPTIONS");
} // namespace

/// The options dialog as a person works it: opened from the application menu, its controls clicked and typed
/// into, closed with OK or Cancel; then what the window shows and what the settings file holds.
class TestFormOptions : public QObject
{
    Q_OBJECT

private:
    static TFormMain& open(TWindowFixture& f)
    {
        // The writes sit in a lambda because QVERIFY returns from the function it is in, and open
        // must still return a reference.
        [&] {
            // Two connections: one at the top level and one inside the folder Prod, which gives
            // the tests both a server node and a folder node with a count.
            QVERIFY(f.Write("web.rdp", "full address:s:10.0.0.5\r\n"));
            QVERIFY(f.Write("Prod/db.rdp", "full address:s:db.example\r\n"));
        }();
        TFormMain& window = f.Open();
        // Expanding the tree makes every folder and server node exist for nodeText and serverText.
        window.ServerTree().FullExpand();
        return window;
    }

    /// Opens the options with "Options" of the application menu, lets `work` use the dialog, and returns once
    /// the dialog is closed again.
    static void withOptions(TWindowFixture& f, const std::function<void(TFormOptions&)>& work)
    {
        // Set only when the handler ran, so a dialog that never appeared fails at the QVERIFY
        // below instead of passing quietly.
        bool worked = false;
        // Registered before the menu click, because the click enters the dialog's modal loop and
        // does not return until the dialog is closed.
        WhenDialogShows([&worked, work](QWidget& modal) {
            auto* dialog = qobject_cast<TFormOptions*>(&modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Velmora-Options"));
            work(*dialog);
            worked = true;
            // A test that failed inside leaves the dialog to the person who is not there.
            if (dialog->isVisible())
                dialog->reject();
        });
        QMenu* menu = f.Window().Ribbon().ApplicationMenu();
        // Pops the application menu up inside the window, and clickMenuItem picks "Options" as a
        // person would.
        menu->popup(f.Window().mapToGlobal(QPoint(10, 10)));
        clickMenuItem(*menu, "Options");
        QVERIFY(worked);
        // Waits until no modal widget is left, so the next step does not race the closing dialog.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // The caption of the tree node at a path such as "/Prod".
    static QString nodeText(TWindowFixture& f, const QString& path) { return f.Node(path).data().toString(); }
    /// What the tree shows for a connection (its node's path follows the caption).
    static QString serverText(TWindowFixture& f, const QString& name)
    {
        // The node is looked up by the number of the element the fixture found under that name.
        return f.Core().Tree.ServerNode(f.Element(name)->Number()).data().toString();
    }

private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, so the runs leave the user's own settings
    // alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void okStoresEveryControlAndTheWindowFollows()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        // Before the dialog runs, the folder caption carries its count ("Prod (1)") and the status
        // bar is shown; the test later expects both to change.
        QCOMPARE(nodeText(f, "/Prod"), QStringLiteral("Prod (1)"));
        QVERIFY(!window.statusBar()->isHidden());
        // Every check box of the dialog, its page, the key it edits and the key's default; each is clicked once.
        const std::tuple<const char*, int, const char*, bool> switches[] = {
            {"cbxAutoFilter", 0, "AutoFilter", false},
            {"cbxAutoFilterFolder", 0, "AutoFilterFolder", false},
            {"cbxFoldername", 0, "Foldername", false},
            {"cbxConfirmDisconnect", 1, "ConfirmDisconnect", false},
            {"cbxHideStatusbar", 1, "HideStatusbar", false},
            {"cbxAutoUpdateCheck", 1, "AutoUpdateCheck", false},
            {"cbxAllowMSTSC", 1, "AllowMSTSC", true},
            {"cbxCloseServerEditAfterSave", 1, "CloseServerEditAfterSave", false},
            {"cbxFoldertextWithCount", 1, "FoldertextWithCount", true},
            {"cbxMinimizeToTray", 1, "MinimizeToTray", true},
            {"cbxAutoselectServer", 1, "AutoselectServer", true},
            {"cbxShowLogEventsAsBallonHints", 1, "ShowLogEventsAsBallonHints", false},
        };

        withOptions(f, [&](TFormOptions& dialog) {
            // Each box is checked against its default on its own page before it is clicked once.
            // The stored value must therefore be the opposite: a default of true stores "0", and
            // false stores "1".
            for (const auto& [control, page, key, initially] : switches) {
                showPage(dialog, page);
                QVERIFY2(Child<QCheckBox>(dialog, control).isChecked() == initially, control);
                tick(dialog, control);
            }
            showPage(dialog, 0);
            // Each caption field gets a text of its own, so a mix-up between fields would show in
            // the stored keys.
            typeInto(dialog, "edtServerListCaption", "%HOSTNAME% at %IP%");
            typeInto(dialog, "edtHistoryCaption", "h %HOSTNAME%");
            typeInto(dialog, "edtFavCaption", "f %HOSTNAME%");
            typeInto(dialog, "edtPanelCaption", "p %HOSTNAME%");
            click(dialog, "btnOK");
        });

        // Stored at once, every key from its control.
        for (const auto& [control, page, key, initially] : switches)
            QCOMPARE(stored(f, kOptions, key), initially ? QStringLiteral("0") : QStringLiteral("1"));
        // The captions are stored as typed, with their placeholders left unresolved.
        QCOMPARE(stored(f, kOptions, "ServerListCaption"), QStringLiteral("%HOSTNAME% at %IP%"));
        QCOMPARE(stored(f, kOptions, "HistoryCaption"), QStringLiteral("h %HOSTNAME%"));
        QCOMPARE(stored(f, kOptions, "FavCaption"), QStringLiteral("f %HOSTNAME%"));
        QCOMPARE(stored(f, kOptions, "PanelCaption"), QStringLiteral("p %HOSTNAME%"));
        // The option held in memory changes too, not only the file.
        QVERIFY(f.Core().Options.HideStatusbar);
        // The window follows: captions made anew, folder counts gone, status bar hidden.
        QCOMPARE(serverText(f, "web"), QStringLiteral("web at 10.0.0.5"));
        // FoldertextWithCount was true and has been cleared, so "Prod (1)" becomes "Prod".
        QCOMPARE(nodeText(f, "/Prod"), QStringLiteral("Prod"));
        QVERIFY(window.statusBar()->isHidden());
        window.close();
    }

    void cancelReadsTheOptionsBackButKeepsTheLogTicks()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        // At the start every log event is ticked, "Connected" among them.
        QVERIFY(f.Core().LogEvents.IsEventLogged("Connected"));
        withOptions(f, [&](TFormOptions& dialog) {
            // A change that Cancel must throw away.
            tick(dialog, "cbxAutoFilter");
            showPage(dialog, 1);
            TServerTaskGrid& grid = dialog.TaskGrid();
            // The first task's name, typed over in the cell's editor.
            TViewInput::DoubleClick(grid, grid.model()->index(0, 0));
            QLineEdit* editor = nullptr;
            QTRY_VERIFY((editor = grid.viewport()->findChild<QLineEdit*>()) && editor->isVisible());
            editor->selectAll();
            QTest::keyClicks(editor, "Changed");
            // Tab ends the edit and hands the new name to the grid's task list.
            QTest::keyClick(editor, Qt::Key_Tab);
            // The grid's own copy changes at once; after Cancel the core's tasks must still be the
            // defaults.
            QCOMPARE(grid.Tasks().first().Name, QStringLiteral("Changed"));
            showPage(dialog, 2);
            QListWidget& events = dialog.LogEventList();
            // value(0) gives null when nothing matches, and the QVERIFY below catches that.
            const QListWidgetItem* connected = events.findItems("Connected", Qt::MatchExactly).value(0);
            QVERIFY(connected);
            // The click selects the row and Space toggles its tick.
            QTest::mouseClick(events.viewport(), Qt::LeftButton, {}, events.visualItemRect(connected).center());
            QTest::keyClick(&events, Qt::Key_Space);
            QCOMPARE(connected->checkState(), Qt::Unchecked);
            click(dialog, "btnCancel");
        });
        // Cancel reads the options back: the edited task name and the ticked AutoFilter are both
        // gone.
        QCOMPARE(f.Core().Options.ServerTasks, TOptions::DefaultServerTasks());
        QVERIFY(!f.Core().Options.AutoFilter);
        // Nothing is written to the file at Cancel.
        QCOMPARE(stored(f, kOptions, "AutoFilter"), QStringLiteral("<missing>"));
        // The tick holds for the rest of the run and is stored at the close.
        QVERIFY(!f.Core().LogEvents.IsEventLogged("Connected"));
        window.close();
        // The untick, kept despite Cancel, is written under "LOG EVENTS" when the window closes.
        QCOMPARE(stored(f, "LOG EVENTS", "Connected"), QStringLiteral("0"));
    }

    void logEventMenuTicksAllNoneOrTheOthers()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        // Counts the enabled entries in the core's log-event table, so each menu item is checked
        // against the core and not only against the list widget.
        const auto ticked = [&f] {
            int count = 0;
            for (const TLogEventTable::Entry& entry : f.Core().LogEvents.Entries())
                count += entry.Enabled;
            return count;
        };
        const int all = int(f.Core().LogEvents.Entries().size());
        QCOMPARE(ticked(), all);
        withOptions(f, [&](TFormOptions& dialog) {
            showPage(dialog, 2);
            QListWidget& events = dialog.LogEventList();
            // The list's popup menu, found by its object name.
            auto& menu = *dialog.findChild<QMenu*>("pomLogEvents");
            const QPoint at = events.visualItemRect(events.item(0)).center();
            rightClick(*events.viewport(), at);
            clickMenuItem(menu, "Select none");
            QCOMPARE(ticked(), 0);
            // Ticking the first row by click and Space gives exactly one enabled entry.
            QTest::mouseClick(events.viewport(), Qt::LeftButton, {}, at);
            QTest::keyClick(&events, Qt::Key_Space);
            QCOMPARE(ticked(), 1);
            rightClick(*events.viewport(), at);
            // Reversing turns the first row off and every other row on: all - 1, and the next line
            // confirms that the first entry is the one that flipped.
            clickMenuItem(menu, "Select reverse");
            QCOMPARE(ticked(), all - 1);
            QVERIFY(!f.Core().LogEvents.Entries().first().Enabled);
            rightClick(*events.viewport(), at);
            clickMenuItem(menu, "Select all");
            QCOMPARE(ticked(), all);
            click(dialog, "btnOK");
        });
        window.close();
    }

    void rootFolderButtons_data()
    {
        // The chosen folder is relative to the start directory; field is what the edit should show
        // afterwards, which is the relative form, or "\Connections" when the chooser is cancelled.
        QTest::addColumn<QString>("chosen"); // relative to the start directory; "<cancel>" cancels the chooser
        QTest::addColumn<QString>("field");
        QTest::newRow("the default folder, chosen: a plain name") << "Connections"
                                                                  << "Connections";
        QTest::newRow("a folder deeper inside") << "a/b"
                                                << "a/b";
        QTest::newRow("a folder beside the start directory") << "../elsewhere"
                                                             << "../elsewhere";
        QTest::newRow("the start directory itself") << "."
                                                    << ".";
        QTest::newRow("cancelled: unchanged") << "<cancel>"
                                              << "\\Connections";
    }

    void rootFolderButtons()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, field);
        TWindowFixture f;
        TFormMain& window = open(f);
        // Creates a/b so the deeper folder exists; "../elsewhere" is never created here.
        QVERIFY(QDir().mkpath(QDir::cleanPath(f.StartDir() + "a/b")));
        // The chooser answers with the chosen folder made absolute and ending in a slash; an empty
        // path plays the cancelled chooser.
        f.Prompt.chosenPath =
            chosen == QLatin1String("<cancel>") ? QString() : QDir::cleanPath(f.StartDir() + chosen) + u'/';
        QList<QUrl> opened;
        withOptions(f, [&](TFormOptions& dialog) {
            // Records the URLs instead of launching a file manager, and reports success.
            dialog.OpenUrl = [&opened](const QUrl& url) {
                opened.append(url);
                return true;
            };
            auto& folder = Child<QLineEdit>(dialog, "edtRootFolder");
            QCOMPARE(folder.text(), QStringLiteral("\\Connections"));
            click(dialog, "btnSelectRootFolder");
            QCOMPARE(folder.text(), field);
            // Opens the folder now named in the field, which becomes the first URL in opened.
            click(dialog, "btnOpenRootFolder");
            // The default button restores "\Connections", and the second choice then sets the
            // field to the chosen folder again before OK.
            click(dialog, "btnDefaultRootFolder");
            QCOMPARE(folder.text(), QStringLiteral("\\Connections"));
            click(dialog, "btnSelectRootFolder");
            click(dialog, "btnOK");
        });
        // The chooser starts at the folder in use, with its caption's words held together.
        QCOMPARE(f.Prompt.choosers.value(0),
                 QStringLiteral("Select\u00A0a\u00A0directory|") + TPath::withoutTrailingDelimiter(f.Root()));
        // The folder the field names, or where the file manager starts when it is not there.
        const QString expected = QDir::cleanPath(f.StartDir() + (chosen == "<cancel>" ? "Connections" : chosen));
        // "../elsewhere" does not exist, so the home folder is opened instead; every other case
        // names a folder that is there.
        QCOMPARE(opened.value(0).toLocalFile(), chosen == "../elsewhere" ? QDir::homePath() : expected);
        QCOMPARE(stored(f, kOptions, "ConnectionRootFolder"), field);
        // The core resolves the stored setting against the start directory into a clean absolute
        // path.
        QCOMPARE(f.Core().ConnectionRootFolder(), expected);
        window.close();
    }

    void relativeRootFolder_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("sameFileSystem");
        QTest::addColumn<QString>("setting");
        QTest::newRow("inside") << "/opt/velmora/Connections" << true << "Connections";
        QTest::newRow("chooser's trailing slash") << "/opt/velmora/Connections/" << true << "Connections";
        QTest::newRow("beside") << "/opt/servers" << true << "../servers";
        // From the base "/opt/velmora", "/home/u/rdp" lies two levels up, which gives
        // "../../home/u/rdp"; on another file system the absolute path is kept.
        QTest::newRow("far off") << "/home/u/rdp" << true << "../../home/u/rdp";
        QTest::newRow("another file system stays absolute") << "/media/usb/rdp" << false << "/media/usb/rdp";
    }

    void relativeRootFolder()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, sameFileSystem);
        QFETCH(QString, setting);
        // RootFolderSetting makes the relative form against the base, and
        // ResolveConnectionRootFolder turns it back; the round trip must give the chosen path
        // without its trailing slash.
        QCOMPARE(TOptions::RootFolderSetting(chosen, "/opt/velmora/", sameFileSystem), setting);
        // What the setting names is what was chosen.
        QCOMPARE(TOptions::ResolveConnectionRootFolder(setting, "/opt/velmora/"),
                 TPath::withoutTrailingDelimiter(chosen));
    }

    void storedTrailingDelimiterIsDropped()
    {
        TWindowFixture f;
        // The stored value ends in a backslash, which both the field and the rewritten key must
        // drop.
        QVERIFY(TestFiles::write(f.StartDir() + "qvrd.ini", "[OPTIONS]\r\nConnectionRootFolder=\\Connections\\\r\n"));
        TFormMain& window = open(f);
        withOptions(f, [&](TFormOptions& dialog) {
            QCOMPARE(Child<QLineEdit>(dialog, "edtRootFolder").text(), QStringLiteral("\\Connections"));
            click(dialog, "btnOK");
        });
        QCOMPARE(stored(f, kOptions, "ConnectionRootFolder"), QStringLiteral("\\Connections"));
        window.close();
    }

    void placeholderMenuAppendsToTheFieldItOpenedOn()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        withOptions(f, [&](TFormOptions& dialog) {
            // The placeholder menu lists exactly three entries, in this order.
            auto& menu = *dialog.findChild<QMenu*>("pomPlaceholders");
            QStringList shown;
            for (const QAction* item : menu.actions())
                shown.append(item->text());
            QCOMPARE(shown, (QStringList{"%ALIAS%", "%HOSTNAME%", "%IP%"}));
            for (const char* name : {"edtServerListCaption", "edtPanelCaption"}) {
                auto& edit = Child<QLineEdit>(dialog, name);
                // The field is focused and the menu opened over it; the chosen entry is appended
                // to that field's default "%HOSTNAME%".
                QTest::mouseClick(&edit, Qt::LeftButton);
                rightClick(edit, edit.rect().center());
                clickMenuItem(menu, "%IP%");
                QCOMPARE(edit.text(), QStringLiteral("%HOSTNAME%%IP%"));
            }
            click(dialog, "btnOK");
        });
        QCOMPARE(serverText(f, "web"), QStringLiteral("web10.0.0.5"));
        window.close();
    }

    void optionsWithoutControlsAreKept()
    {
        TWindowFixture f;
        // MRUCount and MRUCaption have no visible controls; a save through OK must write back what
        // it read.
        QVERIFY(TestFiles::write(f.StartDir() + "qvrd.ini", "[OPTIONS]\r\nMRUCount=20\r\nMRUCaption=%IP% mru\r\n"));
        TFormMain& window = open(f);
        withOptions(f, [&](TFormOptions& dialog) { click(dialog, "btnOK"); });
        // 20 lies beyond the hidden count control's range: nothing may clamp it.
        QCOMPARE(stored(f, kOptions, "MRUCount"), QStringLiteral("20"));
        QCOMPARE(stored(f, kOptions, "MRUCaption"), QStringLiteral("%IP% mru"));
        window.close();
    }

    void sharedFolderIsChosenNeverTheHome()
    {
        TWindowFixture f;
        // A throw-away home folder, so the refusal of the home folder is tested without the real
        // one.
        QTemporaryDir home;
        QVERIFY(TestFiles::useOwnHome(home));
        TFormMain& window = open(f);
        const QString share = f.StartDir() + "share";
        QVERIFY(QDir().mkpath(share));
        withOptions(f, [&](TFormOptions& dialog) {
            showPage(dialog, 1);
            auto& field = Child<QLineEdit>(dialog, "edtSharedFolder");
            // The chooser's trailing slash is dropped in the field.
            f.Prompt.chosenPath = share + u'/';
            click(dialog, "btnSelectSharedFolder");
            QCOMPARE(field.text(), share);
            // The home folder, or a folder that holds it, would hand every server the user's keys.
            for (const QString& wide : {home.path(), QFileInfo(home.path()).absolutePath(), QStringLiteral("/")}) {
                f.Prompt.chosenPath = wide;
                click(dialog, "btnSelectSharedFolder");
                QCOMPARE(field.text(), share);
            }
            // Each of the three refused choices reports one message and leaves the field as it
            // was.
            QCOMPARE(f.Prompt.messages.size(), 3);
            click(dialog, "btnOK");
        });
        QCOMPARE(stored(f, kOptions, "SharedFolder"), share);
        withOptions(f, [&](TFormOptions& dialog) {
            showPage(dialog, 1);
            // Clears the shared folder; an empty value is then stored and held in memory.
            click(dialog, "btnNoSharedFolder");
            click(dialog, "btnOK");
        });
        QCOMPARE(stored(f, kOptions, "SharedFolder"), QString());
        QVERIFY(f.Core().Options.SharedFolder.isEmpty());
        window.close();
    }

    void unwritableSettingsFileIsReportedAndTheOptionsStay()
    {
        TWindowFixture f;
        TFormMain& window = open(f);
        // A folder where the file should be: no rename can replace it, not even for root.
        QVERIFY(QFile::remove(f.StartDir() + "qvrd.ini") || !QFile::exists(f.StartDir() + "qvrd.ini"));
        // Creates a directory named qvrd.ini in place of the settings file.
        QVERIFY(QDir().mkpath(f.StartDir() + "qvrd.ini"));
        withOptions(f, [&](TFormOptions& dialog) {
            showPage(dialog, 1);
            tick(dialog, "cbxHideStatusbar");
            tick(dialog, "cbxFoldertextWithCount");
            click(dialog, "btnOK");
        });
        // Exactly one message, and it names the file.
        QCOMPARE(f.Prompt.messages.size(), 1);
        QVERIFY2(f.Prompt.messages.first().contains("qvrd.ini"), qPrintable(f.Prompt.messages.first()));
        // The options in memory keep the new values even though saving failed.
        QVERIFY(f.Core().Options.HideStatusbar);
        QVERIFY(!f.Core().Options.FoldertextWithCount);
        // The steps after the save are skipped.
        QCOMPARE(nodeText(f, "/Prod"), QStringLiteral("Prod (1)"));
        QVERIFY(!window.statusBar()->isHidden());
        f.Prompt.messages.clear();
        window.close();
    }
};

// QTEST_MAIN builds the application object and runs the private slots as tests.
QTEST_MAIN(TestFormOptions)
#include "tst_formoptions.moc"
