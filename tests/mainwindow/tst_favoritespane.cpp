/*
 * Qt Test cases that drive the favorites list beside the server tree through real widget input,
 * then check the favorites model. Each case builds a TWindowFixture and writes three connection
 * files into its root with writeServers. It then opens the window and adds entries by the ribbon
 * button, the tree's popup menu, a mouse drop, or directly through addAll. paths reads the model
 * back as root-relative file paths, so comparisons do not depend on the fixture's root folder.
 * overFavorites turns a point of the favorites list into the tree viewport's coordinates, because
 * every drag here starts in the tree viewport and takes both ends in that widget's coordinates.
 */
#include "TMouseDrag.h"
#include "TViewInput.h"
#include "TWindowFixture.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/servers/TTreeCaptions.h"
#include "persist/TIniFile.h"

#include "mainwindow/favorites/TQuickListView.h"
#include <QMenu>

/// The favorites list above the server tree, driven by the mouse and the keyboard.
class TestFavoritesPane : public QObject
{
    Q_OBJECT

private:
    // Two files share the name web.rdp in different folders, so favorites must be told apart by
    // path. A failing QVERIFY here returns only from this helper, not from the calling test.
    static void writeServers(TWindowFixture& f)
    {
        QVERIFY(f.Write("Prod/web.rdp", "full address:s:web.prod\r\n"));
        QVERIFY(f.Write("Lab/web.rdp", "full address:s:web.lab\r\n"));
        QVERIFY(f.Write("db.rdp", "full address:s:db.example\r\n"));
    }
    static QStringList paths(TWindowFixture& f)
    {
        QStringList texts;
        const TFavoritesModel& favorites = f.Core().Favorites;
        for (int row = 0; row < favorites.rowCount(); ++row)
            texts.append(favorites.index(row, 0).data(TFavoritesModel::PathRole).toString().mid(f.Root().size()));
        return texts;
    }
    static void addAll(TWindowFixture& f, const QStringList& files)
    {
        // Each file is looked up by its full path and added with the relative path as the second
        // argument. The file must already be in the connection list, since the lookup's result is
        // dereferenced directly.
        for (const QString& file : files)
            QVERIFY(f.Core().Favorites.Add(*f.Core().List->FindByFileName(f.Root() + file), file));
    }
    /// The point of the favorites list's first row, or its empty middle, in the tree viewport's coordinates.
    static QPoint overFavorites(TFormMain& window)
    {
        TQuickListView& list = window.FavoritesList();
        const QPoint inList = list.viewport()->rect().center();
        // Mapping through global coordinates relates the two viewports wherever they sit in the
        // widget hierarchy.
        return window.ServerTree().viewport()->mapFromGlobal(list.viewport()->mapToGlobal(inList));
    }

public:
    // A drag between widgets runs on the minimal platform only (see TMouseDrag.h).
    static void initMain() { qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts"); }

private Q_SLOTS:
    void addFromRibbonPopupAndByDrop()
    {
        TWindowFixture f;
        writeServers(f);
        TFormMain& window = f.Open();
        TServerTreeView& tree = window.ServerTree();
        // Expanding every node makes nested servers such as /Prod/web visible, so visualRect and
        // the clicks can find them.
        tree.FullExpand();

        // The ribbon's button adds the selected server once, with its tree caption.
        tree.setCurrentIndex(f.Node("/Prod/web"));
        window.Ribbon().SetTabGroupsVisible(true); // a first start shows the tab headers only
        QToolButton* add = f.RibbonButton("acFavAdd");
        QVERIFY(add);
        // Enabled before the add; the check after the click shows it turns off once the selected
        // server is a favorite.
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(paths(f), QStringList{"Prod/web.rdp"});
        // The favorite's text is the tree node's caption, not its file name.
        QCOMPARE(f.Core().Favorites.index(0, 0).data().toString(), f.Node("/Prod/web").data().toString());
        QVERIFY(!add->isEnabled());
        // Triggering the action a second time still leaves one entry: the same server is not added
        // twice.
        f.Trigger("acFavAdd");
        QCOMPARE(paths(f), QStringList{"Prod/web.rdp"});

        // The tree's popup, on the node under the mouse (taller than the test's screen: chosen with the keys).
        TViewInput::RightClick(tree, f.Node("/db"));
        // pomServer is found by object name; QTRY_VERIFY polls because the menu does not show at
        // once.
        auto* popup = window.findChild<QMenu*>("pomServer");
        QTRY_VERIFY(popup->isVisible());
        TViewInput::ChooseItem(*popup, f.Action("acFavAdd"));
        QCOMPARE(paths(f), (QStringList{"Prod/web.rdp", "db.rdp"}));

        // Dropping a server node from the tree adds it; a folder node is refused.
        const QPoint lab = tree.visualRect(f.Node("/Lab/web")).center();
        // Lab/web is dragged from the middle of its row onto the favorites list; DragWithMouse
        // reports whether the drag was carried out.
        QVERIFY(DragWithMouse(tree.viewport(), lab, overFavorites(window)));
        QCOMPARE(paths(f), (QStringList{"Prod/web.rdp", "db.rdp", "Lab/web.rdp"}));
        // The file is still in place: a drop into the favorites links the server, it does not move
        // its file.
        QVERIFY(QFile::exists(f.Root() + "Lab/web.rdp"));
        const QPoint folder = tree.visualRect(f.Node("/Prod")).center();
        // This drag's own result is left unchecked; the outcome is judged by the entry count,
        // which stays 3.
        DragWithMouse(tree.viewport(), folder, overFavorites(window));
        QCOMPARE(f.Core().Favorites.rowCount(), 3);
        // The folder's child node still exists, so the refused drop moved nothing in the tree
        // either.
        QVERIFY(f.Node("/Prod/web").isValid());
    }

    // With three entries, rows 0, 1 and 2 decide which move items apply. Row -1 makes an invalid
    // index, for which every item is off.
    void popupStatesMoveAndRemove_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("first") << 0 << true << false << true;
        QTest::newRow("middle") << 1 << true << true << true;
        QTest::newRow("last") << 2 << true << true << false;
        QTest::newRow("none") << -1 << false << false << false;
    }

    void popupStatesMoveAndRemove()
    {
        QFETCH(int, row);
        QFETCH(bool, remove);
        QFETCH(bool, up);
        QFETCH(bool, down);
        TWindowFixture f;
        writeServers(f);
        TFormMain& window = f.Open();
        // A fixed order of three, so row 0 is first and row 2 last in the data rows.
        addAll(f, {"Prod/web.rdp", "Lab/web.rdp", "db.rdp"});
        TQuickListView& list = window.FavoritesList();
        auto* popup = window.findChild<QMenu*>("pomFav");

        TViewInput::RightClick(list, f.Core().Favorites.index(row, 0));
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(f.Action("acFavRemove")->isEnabled(), remove);
        QCOMPARE(f.Action("pomFavMoveup")->isEnabled(), up);
        QCOMPARE(f.Action("pomFavMovedown")->isEnabled(), down);
        // Only rows that can move up go on. The popup is closed so it does not stay open past the
        // test.
        if (!up) {
            popup->close();
            return;
        }

        // Moved up, the entry stays selected and keeps following its connection's caption.
        const QString moved = paths(f)[row];
        TViewInput::ClickItem(*popup, f.Action("pomFavMoveup"));
        QCOMPARE(paths(f)[row - 1], moved);
        QCOMPARE(list.currentIndex().row(), row - 1);
        // A new caption template is applied through SetServerListCaption. The moved entry's text
        // must equal MakeCaption for the same element and end in '@' plus its full address.
        f.Core().Options.FavCaption = QStringLiteral("%ALIAS%@%IP%");
        window.findChild<TTreeCaptions*>()->SetServerListCaption();
        const TQVRDElement* e = f.Core().List->FindByFileName(f.Root() + moved);
        QCOMPARE(list.currentIndex().data().toString(), TServerTreeModel::MakeCaption(f.Core().Options.FavCaption, *e));
        QVERIFY(list.currentIndex().data().toString().endsWith(u'@' + e->RdpFile().FullAddress));

        // Removing asks first, with the entry's caption.
        const QString caption = list.currentIndex().data().toString();
        // A "no" answer still records the question, with the entry's caption, but keeps all 3
        // entries.
        f.Prompt.answer = false;
        // The popup is opened again for each removal, since clicking an item closes it.
        TViewInput::RightClick(list, list.currentIndex());
        TViewInput::ClickItem(*popup, f.Action("acFavRemove"));
        QCOMPARE(f.Prompt.questions.last(),
                 QStringLiteral("Confirm delete|Do you realy want to delete Entry \"%1\"?").arg(caption));
        QCOMPARE(f.Core().Favorites.rowCount(), 3);
        f.Prompt.answer = true;
        TViewInput::RightClick(list, list.currentIndex());
        TViewInput::ClickItem(*popup, f.Action("acFavRemove"));
        QVERIFY(!paths(f).contains(moved));
        QCOMPARE(f.Core().Favorites.rowCount(), 2);
    }

    void orderAndSameNamesSurviveARestart()
    {
        TWindowFixture f;
        writeServers(f);
        {
            TFormMain& window = f.Open();
            // The order differs from the tree's, so the restored order proves it was saved. The
            // two web.rdp files prove entries are not merged by name.
            addAll(f, {"db.rdp", "Prod/web.rdp", "Lab/web.rdp"});
            QVERIFY(window.close());
        }
        TFormMain& window = f.Open();
        QCOMPARE(paths(f), (QStringList{"db.rdp", "Prod/web.rdp", "Lab/web.rdp"}));
        // Linked again, and captioned from the template once the window shows.
        const TQVRDElement* lab = f.Core().List->FindByFileName(f.Root() + "Lab/web.rdp");
        // RowOf finds the restored entry from the loaded element, which shows the saved path was
        // linked back to its connection.
        QCOMPARE(f.Core().Favorites.RowOf(*lab), 2);
        QCOMPARE(f.Core().Favorites.index(2, 0).data().toString(),
                 TServerTreeModel::MakeCaption(f.Core().Options.FavCaption, *lab));
        window.close();
        // FAVORITES holds one key per entry: three after the second close.
        QCOMPARE(TIniFile(f.StartDir() + "qvrd.ini").ReadSection("FAVORITES").size(), 3);
    }

    void entriesSelectAndConnect()
    {
        TWindowFixture f;
        writeServers(f);
        TFormMain& window = f.Open();
        addAll(f, {"db.rdp", "Prod/web.rdp"});
        TQuickListView& list = window.FavoritesList();
        TServerTreeView& tree = window.ServerTree();
        const TQVRDElement* web = f.Core().List->FindByFileName(f.Root() + "Prod/web.rdp");

        // A click shows the entry's server in the tree, unless the options say otherwise.
        f.Core().Options.AutoselectServer = false;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(f.Core().Favorites.index(1, 0)).center());
        QVERIFY(tree.currentIndex() != f.Node("/Prod/web"));
        f.Core().Options.AutoselectServer = true;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(f.Core().Favorites.index(0, 0)).center());
        QCOMPARE(tree.currentIndex(), f.Node("/db"));

        // A double click connects the entry's server; so does Enter.
        TViewInput::DoubleClick(list, f.Core().Favorites.index(1, 0));
        // QTRY_COMPARE polls until the fixture has recorded a client for the connection.
        QTRY_COMPARE(f.Clients.size(), 1);
        // One connect call shows the double click connected once, not once per click.
        QCOMPARE(f.Clients[0]->ConnectCalls, 1);
        QCOMPARE(window.Selection().GetSelectedElement(), web);
        // Enter acts on the list's current row, so the list needs focus and a current index; it
        // connects db through a second client.
        list.setFocus();
        list.setCurrentIndex(f.Core().Favorites.index(0, 0));
        QTest::keyClick(&list, Qt::Key_Return);
        QTRY_COMPARE(f.Clients.size(), 2);
        QCOMPARE(window.Selection().GetSelectedElement(), f.Element("db"));
    }
};

QTEST_MAIN(TestFavoritesPane)
#include "tst_favoritespane.moc"
