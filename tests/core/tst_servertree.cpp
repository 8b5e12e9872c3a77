/*
 * Tests the server tree model built from a folder of .rdp files. initTestCase writes a fixed
 * layout into a temporary directory and scans it with TFolderScanner into the shared element list
 * and tree. A QAbstractItemModelTester checks every later change to that tree. The tests address
 * nodes by absolute index in top-to-bottom order (0 Prod, 1 Empty, 2 Web, 3 web01, 4–6 a b c, 7
 * Servers (old), 8 legacy, 9 top), so none of them adds or removes nodes, and captions changed by
 * one test are set back before the next. The drag test builds its own small tree instead.
 */
#include "../TestFiles.h"
#include "core/TFolderScanner.h"
#include "core/TQVRDElementList.h"
#include "core/TServerTreeModel.h"
#include "core/TTreeMove.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
/// The tree texts in top-to-bottom order, one string.
QString texts(const TServerTreeModel& tree)
{
    // Joins the texts with "|" so one QCOMPARE checks the whole tree, folder counts included when
    // they are on.
    QStringList all;
    for (int i = 0; i < tree.NodeCount(); ++i)
        all.append(tree.NodeAtAbsoluteIndex(i).data().toString());
    return all.join(u'|');
}
} // namespace

class TestServerTree : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TQVRDElementList m_list;
    TServerTreeModel m_tree;
    // Created before the scan so it also checks the first rebuild; the unique_ptr keeps it alive
    // for all the tests.
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    QString root() const { return m_dir.path(); }
    QModelIndex at(int absolute) const { return m_tree.NodeAtAbsoluteIndex(absolute); }

private Q_SLOTS:
    void initTestCase()
    {
        // Watches the rebuild and every change the tests below make.
        m_tester = std::make_unique<QAbstractItemModelTester>(&m_tree);
        // Prod/ (two folders, three files), Prod/Web/, Prod/Empty/, Servers (old)/legacy.rdp, top.rdp
        QVERIFY(TestFiles::write(root() + "/Prod/Web/web01.rdp", "full address:s:10.0.0.5\r\nalias:s:front\r\n"));
        // A folder without files, shown as "Empty (0)" once folder counts are on.
        QVERIFY(QDir().mkpath(root() + "/Prod/Empty"));
        for (const char* name : {"/Prod/a.rdp", "/Prod/b.rdp", "/Prod/c.rdp"})
            QVERIFY(TestFiles::write(root() + name, "full address:s:x\r\n"));
        QVERIFY(TestFiles::write(root() + "/Servers (old)/legacy.rdp", "full address:s:old\r\n"));
        QVERIFY(TestFiles::write(root() + "/top.rdp", "full address:s:top\r\n"));
        TFolderScanner scanner(m_list, m_tree);
        // Every test below builds on this one scan, so it must report nothing.
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        // At each level folders come before servers, and each group is in name order, which is why
        // "top" comes after "Servers (old)".
        QCOMPARE(texts(m_tree), QStringLiteral("Prod|Empty|Web|web01|a|b|c|Servers (old)|legacy|top"));
    }

    void captions_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("caption");
        QTest::newRow("alias and address") << "%ALIAS% (%IP%)"
                                           << "web" << false << "web (10.0.0.5)";
        QTest::newRow("empty alias") << "%ALIAS% (%IP%)"
                                     << "" << false << " (10.0.0.5)";
        // Placeholders match only in exact case, so "%hostname%" stays as written.
        QTest::newRow("placeholders are case-sensitive") << "%hostname%"
                                                         << "" << false << "%hostname%";
        QTest::newRow("later steps see earlier values") << "%ALIAS%"
                                                        << "at %IP%" << false << "at 10.0.0.5";
        QTest::newRow("host name") << "[%HOSTNAME%]"
                                   << "" << false << "[web01]";
        // %FOLDER% is replaced only for panels and gives only the server's own folder name, "Web",
        // not the full path.
        QTest::newRow("folder only in panels") << "%FOLDER%/%HOSTNAME%"
                                               << "" << true << "Web/web01";
        QTest::newRow("folder stays elsewhere") << "%FOLDER%"
                                                << "" << false << "%FOLDER%";
    }
    void captions()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, alias);
        QFETCH(bool, panel);
        QFETCH(QString, caption);
        // Changes the alias on the shared element and then restores it, so later tests still see
        // "front".
        TQVRDElement* e = m_list.FindByFileName(root() + "/Prod/Web/web01.rdp");
        const QString kept = e->RdpFile().Alias;
        e->RdpFile().Alias = alias;
        QCOMPARE(TServerTreeModel::MakeCaption(pattern, *e, panel), caption);
        e->RdpFile().Alias = kept;
    }

    void folderCounts()
    {
        m_tree.SetFolderCaptions(true);
        // The count is the number of direct children: Prod (5) holds the two folders Empty and Web
        // plus a, b and c.
        QCOMPARE(texts(m_tree), QStringLiteral("Prod (5)|Empty (0)|Web (1)|web01|a|b|c|Servers (old) (1)|legacy|top"));
        // Repeated and toggled calls must not stack counts: after three more calls the caption
        // still ends in a single "(1)".
        m_tree.SetFolderCaptions(true);
        m_tree.SetFolderCaptions(false);
        m_tree.SetFolderCaptions(true);
        QCOMPARE(at(7).data().toString(), QStringLiteral("Servers (old) (1)"));
        // Only the trailing count is removed; the "(old)" that belongs to the name stays.
        QCOMPARE(m_tree.StripFolderCount(at(7)), QStringLiteral("Servers (old)"));
        QCOMPARE(m_tree.GetNodePath(at(8)), QStringLiteral("/Servers (old)/legacy"));
        m_tree.SetFolderCaptions(false);
        QCOMPARE(at(0).data().toString(), QStringLiteral("Prod"));
    }

    void paths_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        // -1 stands for no node, which gives an empty path and, as the folder, just the base.
        QTest::newRow("none") << -1 << ""
                              << "";
        QTest::newRow("top-level folder") << 0 << "/Prod"
                                          << "/Prod";
        QTest::newRow("sub folder") << 2 << "/Prod/Web"
                                    << "/Prod/Web";
        QTest::newRow("server in a folder") << 3 << "/Prod/Web/web01"
                                            << "/Prod/Web";
        QTest::newRow("top-level server") << 9 << "/top"
                                          << "";
    }
    void paths()
    {
        QFETCH(int, node);
        QFETCH(QString, path);
        QFETCH(QString, folder);
        m_tree.SetFolderCaptions(true);
        const QModelIndex index = node < 0 ? QModelIndex() : at(node);
        QCOMPARE(m_tree.GetNodePath(index), path);
        // The base ends in "/" but the results do not double it: node 0 gives root() + "/Prod",
        // and the top-level server gives root() alone.
        QCOMPARE(m_tree.GetNodeFolder(index, root() + u'/'), root() + folder);
    }

    void serverCaptionsReplaceTexts()
    {
        TQVRDElement* e = m_list.FindByFileName(root() + "/Prod/Web/web01.rdp");
        m_tree.SetServerCaption(e->Number(), TServerTreeModel::MakeCaption("%ALIAS% (%IP%)", *e));
        QCOMPARE(at(3).data().toString(), QStringLiteral("front (10.0.0.5)"));
        // An empty caption keeps the current text.
        m_tree.SetServerCaption(e->Number(), QString());
        QCOMPARE(at(3).data().toString(), QStringLiteral("front (10.0.0.5)"));
        // The node path is built from the shown text, not from the file name.
        QCOMPARE(m_tree.GetNodePath(at(3)), QStringLiteral("/Prod/Web/front (10.0.0.5)"));
        // Restores the plain name so index 3 reads "web01" again for search and the drag tests.
        m_tree.SetServerCaption(e->Number(), e->Name());
        // Found by its number, without a walk: the same node the walk would find.
        QCOMPARE(m_tree.ServerNode(e->Number()), at(3));
        QVERIFY(!m_tree.ServerNode(0).isValid());
    }

    void search()
    {
        m_tree.SetFolderCaptions(true);
        // The result is the absolute index of the first matching server at or after the start, and
        // the match ignores case.
        QCOMPARE(m_tree.FindServer(QStringLiteral("WEB"), 0), 3);   // inside a closed folder; "Web" folder skipped
        QCOMPARE(m_tree.FindServer(QStringLiteral("WEB"), 4), -1);  // the caller wraps to 0
        QCOMPARE(m_tree.FindServer(QStringLiteral("Prod"), 0), -1); // folders never match
        QCOMPARE(m_tree.FindServer(QString(), 0), -1);
        QCOMPARE(m_tree.FindServer(QStringLiteral("o"), 5), 9); // past "legacy", which has no "o"
    }

    void dragAndDropPlans()
    {
        m_tree.SetFolderCaptions(true);
        // A server takes no drops, so a move onto web01 yields no plan.
        QVERIFY(!TTreeMove::AcceptsDrop(at(3)));
        QVERIFY(!TTreeMove::Plan(m_tree, m_list, at(9), at(3), root()));
        QVERIFY(TTreeMove::AcceptsDrop(at(7)));

        // The base may be given with or without a trailing "/", as here and in the folder plan
        // below; both yield the same disk paths.
        const auto server = TTreeMove::Plan(m_tree, m_list, at(9), at(1), root() + u'/');
        QVERIFY(server);
        QCOMPARE(server->Source, root() + "/top.rdp");
        QCOMPARE(server->TargetFolder, root() + "/Prod/Empty");
        // The question shows tree paths, while Source and TargetFolder are disk paths.
        QCOMPARE(server->Question, QStringLiteral("Do you realy want to move \"/top\" to \"/Prod/Empty\"?"));

        const auto folder = TTreeMove::Plan(m_tree, m_list, at(7), at(1), root());
        QVERIFY(folder);
        QCOMPARE(folder->Source, root() + "/Servers (old)");

        // A folder into its own subfolder is refused and nothing moves.
        const auto intoItself = TTreeMove::Plan(m_tree, m_list, at(0), at(2), root());
        QVERIFY(intoItself);
        // Moving Prod into its own Web subfolder yields a plan whose Execute returns the error,
        // and web01.rdp is still in place.
        const TStatus refused = intoItself->Execute();
        QVERIFY2(refused.error().startsWith(QStringLiteral("Error moving file!")), qPrintable(refused.error()));
        QVERIFY(QFileInfo(root() + "/Prod/Web/web01.rdp").exists());
    }

    void dragFlags_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("drag");
        QTest::addColumn<bool>("drop");
        // The invisible root takes drops but cannot be dragged; a server is the reverse.
        QTest::newRow("the root takes drops") << -1 << false << true;
        QTest::newRow("a folder is dragged and takes drops") << 1 << true << true;
        QTest::newRow("a server is only dragged") << 9 << true << false;
    }
    void dragFlags()
    {
        QFETCH(int, node);
        QFETCH(bool, drag);
        QFETCH(bool, drop);
        const Qt::ItemFlags flags = m_tree.flags(node < 0 ? QModelIndex() : at(node));
        QCOMPARE(flags.testFlag(Qt::ItemIsDragEnabled), drag);
        QCOMPARE(flags.testFlag(Qt::ItemIsDropEnabled), drop);
        QCOMPARE(m_tree.supportedDragActions(), Qt::DropActions(Qt::MoveAction));
        QCOMPARE(m_tree.supportedDropActions(), Qt::DropActions(Qt::MoveAction));
    }

    void draggedNodeTravelsAsMimeData()
    {
        // A separate model, so rebuilding it leaves the shared fixture tree alone.
        TServerTreeModel tree;
        QAbstractItemModelTester tester(&tree);
        // Each build gives the same shape, with one server numbered 1 in Prod, and only the server
        // name changes.
        const auto build = [&tree](const QString& server) {
            tree.BeginRebuild();
            tree.AddServer(tree.AddFolder(nullptr, QStringLiteral("Prod")), server, 1, false);
            tree.EndRebuild();
        };
        build(QStringLiteral("web"));
        const QModelIndex prod = tree.NodeAtAbsoluteIndex(0);
        const QModelIndex web = tree.NodeAtAbsoluteIndex(1);
        // The invalid index in the list is skipped, and the data carries the web node.
        const std::unique_ptr<QMimeData> data(tree.mimeData({QModelIndex(), web}));
        QVERIFY(data);
        QCOMPARE(tree.mimeTypes(), QStringList{QLatin1String(TServerTreeModel::NodeMimeType)});
        QCOMPARE(tree.DraggedNode(data.get()), web);
        // An empty selection yields no mime data at all.
        QVERIFY(!std::unique_ptr<QMimeData>(tree.mimeData({})));
        QMimeData text;
        text.setText(QStringLiteral("web"));
        // Mime data without the node type yields an invalid index.
        QVERIFY(!tree.DraggedNode(&text).isValid());

        // Only a move onto a folder; and the drop itself is carried out on disk, never in the model.
        QVERIFY(tree.canDropMimeData(data.get(), Qt::MoveAction, -1, -1, prod));
        QVERIFY(!tree.canDropMimeData(data.get(), Qt::MoveAction, -1, -1, web));
        QVERIFY(!tree.canDropMimeData(data.get(), Qt::CopyAction, -1, -1, prod));
        QVERIFY(!tree.canDropMimeData(&text, Qt::MoveAction, -1, -1, prod));
        // The drop is refused and the node count stays 2, because the move happens on disk and not
        // in the model.
        QVERIFY(!tree.dropMimeData(data.get(), Qt::MoveAction, -1, -1, prod));
        QCOMPARE(tree.NodeCount(), 2);

        // Rebuilt meanwhile, the tree holds another server at that place: the drag finds no node.
        build(QStringLiteral("db"));
        // The data names more than a position: once "db" is in that place the drag finds no node,
        // and once "web" is back it finds the node again.
        QVERIFY(!tree.DraggedNode(data.get()).isValid());
        build(QStringLiteral("web"));
        QCOMPARE(tree.DraggedNode(data.get()), tree.NodeAtAbsoluteIndex(1));
    }

    void expansionIcons()
    {
        // An expanded folder reports different image and selected-image indexes than a collapsed
        // one; expanding a server leaves its image index at 0.
        m_tree.SetExpanded(at(0), true);
        QCOMPARE(at(0).data(TTreeModel::ImageIndexRole).toInt(), 9);
        QCOMPARE(at(0).data(TTreeModel::SelectedImageIndexRole).toInt(), 10);
        m_tree.SetExpanded(at(0), false);
        QCOMPARE(at(0).data(TTreeModel::ImageIndexRole).toInt(), 6);
        m_tree.SetExpanded(at(3), true);
        QCOMPARE(at(3).data(TTreeModel::ImageIndexRole).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestServerTree)
#include "tst_servertree.moc"
