/*
 * Qt Test cases for moving server tree nodes on disk: once with a real mouse drag in the tree
 * viewport, and once by calling the folder commands' drop handler directly. Each case writes
 * connection files under the fixture, opens the window and makes the move. It then checks the
 * question the fixture's prompt recorded and the files left on disk. Moves onto a folder ask
 * first, and a yes moves the file or folder and reloads the tree. Moves onto a server or onto the
 * node itself ask nothing and leave the files in place.
 */
#include "TMouseDrag.h"
#include "TWindowFixture.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/servers/TFolderCommands.h"
#include "mainwindow/servers/TServerTreeView.h"

#include <QTest>

/// Moving nodes of the server tree on disk.
class TestFolderCommands : public QObject
{
    Q_OBJECT

public:
    static void initMain() { qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts"); }

private Q_SLOTS:
    void dragWithTheMouseMovesTheFile_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("asked");
        // The "asked" column decides both whether one question is expected and which files are
        // checked afterwards.
        QTest::addColumn<QString>("movedFile"); // below the root, after the move; empty when nothing moves
        QTest::newRow("server onto a folder") << "/web"
                                              << "/Prod" << true << "Prod/web.rdp";
        // Dragging /Lab onto /Prod moves the whole folder, so its db.rdp ends up at
        // Prod/Lab/db.rdp.
        QTest::newRow("folder into a folder") << "/Lab"
                                              << "/Prod" << true << "Prod/Lab/db.rdp";
        // A server cannot take children, so dropping a folder onto one neither asks nor moves.
        QTest::newRow("onto a server") << "/Lab"
                                       << "/web" << false << "";
        QTest::newRow("onto itself") << "/Prod"
                                     << "/Prod" << false << "";
    }

    void dragWithTheMouseMovesTheFile()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(bool, asked);
        QFETCH(QString, movedFile);
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        QVERIFY(f.Write("Lab/db.rdp", "full address:s:db\r\n"));
        QVERIFY(QDir().mkpath(f.Root() + "Prod"));
        TFormMain& window = f.Open();
        TServerTreeView& tree = window.ServerTree();
        tree.FullExpand();
        // Walks every node by absolute index and compares its path. It returns (-1, -1) when no
        // path matches, which after a move shows the old path is gone.
        const auto pointOf = [&](const QString& path) {
            const TServerTreeModel& model = f.Core().Tree;
            for (int i = 0; i < model.NodeCount(); ++i) {
                if (model.GetNodePath(model.NodeAtAbsoluteIndex(i)) == path)
                    return tree.visualRect(model.NodeAtAbsoluteIndex(i)).center();
            }
            return QPoint(-1, -1);
        };
        // Onto the target's row a little right of its middle, so that a drop onto itself moves the mouse too.
        QVERIFY(DragWithMouse(tree.viewport(), pointOf(dragged), pointOf(target) + QPoint(30, 0)));
        // No answer is set in this case, yet asked moves go through, so the prompt's starting
        // answer accepts the question.
        QCOMPARE(f.Prompt.questions.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(f.Prompt.questions[0],
                     QStringLiteral("Confirm Move|Do you realy want to move \"%1\" to \"%2\"?").arg(dragged, target));
            QVERIFY(QFile::exists(f.Root() + movedFile));
            QCOMPARE(pointOf(dragged), QPoint(-1, -1)); // the tree was read again
        } else {
            QVERIFY(QFile::exists(f.Root() + "web.rdp"));
            QVERIFY(QFile::exists(f.Root() + "Lab/db.rdp"));
        }
        QVERIFY(f.Prompt.messages.isEmpty());
        window.close();
    }

    void dragAndDropMovesOnDiskAfterAsking()
    {
        TWindowFixture f;
        QVERIFY(TestFiles::write(f.StartDir() + "Connections/web.rdp", "full address:s:web\r\n"));
        QVERIFY(QDir().mkpath(f.StartDir() + "Connections/Prod"));
        TFormMain& window = f.Open();
        TestPrompt& prompt = f.Prompt;
        TServerTreeModel& tree = window.Core().Tree;
        // Index 0 is Prod and 1 is web: the folder is listed before the server.
        const QModelIndex prod = tree.NodeAtAbsoluteIndex(0);
        const QModelIndex web = tree.NodeAtAbsoluteIndex(1);

        // A "no" leaves web.rdp in place, but the question is still recorded with both node paths.
        prompt.answer = false;
        window.Folders().TreeViewRDPDragDrop(web, prod);
        QCOMPARE(prompt.questions, QStringList{"Confirm Move|Do you realy want to move \"/web\" to \"/Prod\"?"});
        QVERIFY(QFile::exists(f.StartDir() + "Connections/web.rdp"));

        prompt.answer = true;
        window.Folders().TreeViewRDPDragDrop(web, prod);
        QVERIFY(QFile::exists(f.StartDir() + "Connections/Prod/web.rdp"));
        // Still two nodes after the move, with web now under Prod.
        QCOMPARE(tree.NodeCount(), 2);
        QCOMPARE(tree.GetNodePath(tree.NodeAtAbsoluteIndex(1)), QStringLiteral("/Prod/web"));

        // A folder into itself is refused by the disk, and the user is told.
        window.Folders().TreeViewRDPDragDrop(tree.NodeAtAbsoluteIndex(0), tree.NodeAtAbsoluteIndex(0));
        // A folder moved into itself fails on disk. Exactly one message starting with "Error
        // moving file!" names the folder's full path.
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY(prompt.messages[0].startsWith("Error moving file!\n"));
        QVERIFY2(prompt.messages[0].contains(f.StartDir() + "Connections/Prod"), qPrintable(prompt.messages[0]));
        window.close();
    }
};

QTEST_MAIN(TestFolderCommands)
#include "tst_foldercommands.moc"
