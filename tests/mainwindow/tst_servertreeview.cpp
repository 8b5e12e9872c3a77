/*
 * Drives the server tree view with real keys, clicks and mouse drags over a few .rdp files and
 * folders written into a temporary directory, and checks the signals, selection, expansion and
 * search colours that result. initTestCase scans the directory into the element list and tree
 * model once. Every later test then shares that model, view and search box, so each test starts
 * from whatever state the test before it left. The view only emits requests. The last test is the
 * one that connects a handler, which moves a file on disk and rescans.
 */
#include "../TestFiles.h"
#include "TMouseDrag.h"
#include "core/TFolderScanner.h"
#include "core/TQVRDElementList.h"
#include "core/TServerTreeModel.h"
#include "core/TTreeMove.h"
#include "mainwindow/servers/TServerSearch.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/widgets/TImageList.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestServerTreeView : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        // The offscreen platform ends every drag the moment it starts. "minimal" runs Qt's own in-process drag,
        // which follows the mouse events sent here, so a drag goes from press to drop as it does on a desktop.
        qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    }

private:
    // Declared first so it is destroyed last, after everything that points into its files.
    QTemporaryDir m_dir;
    TQVRDElementList m_list;
    TServerTreeModel m_model;
    TImageList m_images;
    // Created in initTestCase only after the scan has filled the model; members are destroyed in
    // reverse order, so the search goes before the box and view it holds references to.
    std::unique_ptr<TServerTreeView> m_view;
    std::unique_ptr<QLineEdit> m_box;
    std::unique_ptr<TServerSearch> m_search;

    QString current() const { return m_view->currentIndex().data().toString(); }

    // Walks every node by absolute index and compares full paths; gives an invalid index when no
    // node has that path.
    QModelIndex node(const QString& path) const
    {
        for (int i = 0; i < m_model.NodeCount(); ++i) {
            if (m_model.GetNodePath(m_model.NodeAtAbsoluteIndex(i)) == path)
                return m_model.NodeAtAbsoluteIndex(i);
        }
        return {};
    }
    /// The middle of the node's row; for no node, a point on the empty space below the last row.
    QPoint pointOf(const QString& path) const
    {
        // With the view at 300x400 and only a handful of rows, five pixels above the viewport's
        // bottom edge lies below every row.
        return path.isEmpty() ? QPoint(m_view->viewport()->width() / 2, m_view->viewport()->height() - 5)
                              : m_view->visualRect(node(path)).center();
    }

    bool dragWithMouse(QPoint from, QPoint to) { return DragWithMouse(m_view->viewport(), from, to); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString root = m_dir.path();
        // The tree built here is Prod (holding Web/web01 and a), legacy and an empty Test folder,
        // which mkpath creates so it shows up as a folder node.
        QVERIFY(TestFiles::write(root + "/Prod/Web/web01.rdp", "full address:s:10.0.0.5\r\n"));
        QVERIFY(TestFiles::write(root + "/Prod/a.rdp", "full address:s:a\r\n"));
        QVERIFY(TestFiles::write(root + "/legacy.rdp", "full address:s:old\r\n"));
        QVERIFY(QDir().mkpath(root + "/Test"));
        TFolderScanner scanner(m_list, m_model);
        // The scan is expected to give an empty result on success.
        QVERIFY(scanner.RefreshConnections(root).isEmpty());
        m_view = std::make_unique<TServerTreeView>(m_model, m_images);
        m_view->resize(300, 400);
        m_box = std::make_unique<QLineEdit>();
        m_search = std::make_unique<TServerSearch>(*m_box, *m_view, m_model);
        m_view->show();
    }

    void searchSelectsInsideClosedFoldersAndWraps()
    {
        // A dark desktop: the text keeps the desktop's colours, greyed where nothing matches.
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        dark.setColor(QPalette::All, QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Active, QPalette::Text, QColor(Qt::white));
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 110));
        QApplication::setPalette(dark);
        // Upper-case input still finds web01, opens its closed parent folder and keeps the normal
        // active text colour.
        m_box->setText("WEB");
        QCOMPARE(current(), QStringLiteral("web01"));
        QVERIFY(m_view->isExpanded(m_view->currentIndex().parent()));
        QCOMPARE(m_box->palette().color(QPalette::Text), QColor(Qt::white));

        m_box->setText("e");
        QCOMPARE(current(), QStringLiteral("web01"));
        // Web and Test also contain "e", yet FindNext only lands on the two servers: web01, then
        // legacy, then back round to web01.
        m_search->FindNext();
        QCOMPARE(current(), QStringLiteral("legacy"));
        m_search->FindNext();
        QCOMPARE(current(), QStringLiteral("web01"));

        // Prod names only a folder, so the current node stays on web01 and the box switches to the
        // palette's disabled text colour.
        m_box->setText("Prod");
        QCOMPARE(current(), QStringLiteral("web01"));
        QCOMPARE(m_box->palette().color(QPalette::Text), QColor(110, 110, 110));
        // Restored before any later test so the dark palette does not leak into them.
        QApplication::setPalette(light);

        QSignalSpy connect(m_search.get(), &TServerSearch::connectRequested);
        QTest::keyClick(m_box.get(), Qt::Key_Return);
        QCOMPARE(connect.size(), 1);
        m_search->ClearAction()->trigger();
        QVERIFY(m_box->text().isEmpty());
    }

    void keysBecomeRequests()
    {
        QSignalSpy del(m_view.get(), &TServerTreeView::deleteRequested);
        QSignalSpy insert(m_view.get(), &TServerTreeView::insertRequested);
        QSignalSpy connect(m_view.get(), &TServerTreeView::connectRequested);
        QSignalSpy edit(m_view.get(), &TServerTreeView::editRequested);
        // Each key should yield exactly one signal: Delete and Insert their own requests, plain
        // Return a connect, and Alt+Return an edit.
        QTest::keyClick(m_view.get(), Qt::Key_Delete);
        QTest::keyClick(m_view.get(), Qt::Key_Insert);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTest::keyClick(m_view.get(), Qt::Key_Return, Qt::AltModifier);
        QCOMPARE((QList<int>{int(del.size()), int(insert.size()), int(connect.size()), int(edit.size())}),
                 (QList<int>{1, 1, 1, 1}));
    }

    void folderPicturesFollowExpansion()
    {
        // Row 0 at the top level is Prod, and row 0 inside it is Web.
        const QModelIndex prod = m_model.index(0, 0);
        m_view->collapse(prod);
        // Collapsing should set the image index to 6 and expanding should set it to 9, whether the
        // change comes from one node or from the view's whole-tree calls.
        QCOMPARE(prod.data(TTreeModel::ImageIndexRole).toInt(), 6);
        m_view->expand(prod);
        QCOMPARE(prod.data(TTreeModel::ImageIndexRole).toInt(), 9);
        m_view->collapseAll();
        QCOMPARE(prod.data(TTreeModel::ImageIndexRole).toInt(), 6);
        m_view->FullExpand();
        QCOMPARE(prod.data(TTreeModel::ImageIndexRole).toInt(), 9);
        QCOMPARE(m_model.index(0, 0, prod).data(TTreeModel::ImageIndexRole).toInt(), 9);
        m_view->FullCollapse();
        QCOMPARE(m_model.index(0, 0, prod).data(TTreeModel::ImageIndexRole).toInt(), 6);
    }

    void pressOnEmptySpaceClearsTheSelection()
    {
        // Resized again so the click point below is certain to fall under the last row.
        m_view->resize(300, 400);
        m_view->setCurrentIndex(m_model.index(0, 0));
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(150, 390));
        QVERIFY(!m_view->currentIndex().isValid());
    }

    void ctrlOnTheSelectedNodeKeepsIt_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("ctrl+click") << true;
        QTest::newRow("ctrl+space") << false;
    }
    void ctrlOnTheSelectedNodeKeepsIt()
    {
        // The window takes the current node for the selection: a deselected node must not stay current.
        QFETCH(bool, click);
        const QModelIndex legacy = node("/legacy");
        // A plain click first, so legacy is current and is the only selected node before the Ctrl
        // action.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, pointOf("/legacy"));
        QCOMPARE(m_view->currentIndex(), legacy);
        if (click)
            QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ControlModifier, pointOf("/legacy"));
        else
            QTest::keyClick(m_view.get(), Qt::Key_Space, Qt::ControlModifier);
        // After Ctrl+click or Ctrl+Space on the node that is already selected, it must still be
        // both current and the only selected index.
        QCOMPARE(m_view->currentIndex(), legacy);
        QCOMPARE(m_view->selectionModel()->selectedIndexes(), QModelIndexList{legacy});
    }

    void dragWithTheMouse_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("drags");
        QTest::addColumn<QString>("move");
        const int distance = QApplication::startDragDistance();
        QTest::newRow("server onto a folder") << "/legacy"
                                              << "/Test" << QPoint() << true << "/legacy > /Test";
        QTest::newRow("server into a subfolder") << "/Prod/a"
                                                 << "/Prod/Web" << QPoint() << true << "/Prod/a > /Prod/Web";
        QTest::newRow("folder into another folder") << "/Test"
                                                    << "/Prod" << QPoint() << true << "/Test > /Prod";
        QTest::newRow("onto a server is refused") << "/Test"
                                                  << "/legacy" << QPoint() << true << "";
        // Moving four drag distances sideways starts a drag but keeps the pointer on the Test row.
        QTest::newRow("onto itself is refused") << "/Test"
                                                << "/Test" << QPoint(4 * distance, 0) << true << "";
        QTest::newRow("onto empty space is refused") << "/legacy"
                                                     << "" << QPoint() << true << "";
        // One pixel less than the start distance, so no drag begins and the helper reports false.
        QTest::newRow("short of the drag distance") << "/legacy"
                                                    << "/legacy" << QPoint(distance - 1, 0) << false << "";
    }
    void dragWithTheMouse()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QPoint, offset);
        QFETCH(bool, drags);
        QFETCH(QString, move);
        // Expanded so that every path in the table has a visible row to press on or drop onto.
        m_view->expandAll();
        QSignalSpy moves(m_view.get(), &TServerTreeView::moveRequested);
        const int nodes = m_model.NodeCount();

        QCOMPARE(dragWithMouse(pointOf(from), pointOf(to) + offset), drags);
        QStringList seen;
        // Each emitted move is turned back into "dragged > target" paths; a refused drop leaves
        // the list empty, and an empty join matches the empty expectation.
        for (const QList<QVariant>& args : moves) {
            seen.append(m_model.GetNodePath(args.at(0).value<QModelIndex>()) + " > " +
                        m_model.GetNodePath(args.at(1).value<QModelIndex>()));
        }
        QCOMPARE(seen.join(u'|'), move);
        // The press selected the dragged node; the tree itself is left to the window.
        QCOMPARE(m_view->currentIndex(), node(from));
        // Nothing is connected to moveRequested here, so the node count must not change even for
        // accepted drops.
        QCOMPARE(m_model.NodeCount(), nodes);
    }

    void droppedServerMovesOnDisk()
    {
        // What the window does with a drop: ask, move the file, rebuild the tree from the disk.
        QStringList questions;
        QObject window;
        connect(m_view.get(), &TServerTreeView::moveRequested, &window,
                [&](const QModelIndex& dragged, const QModelIndex& target) {
                    // Plans the move from the dragged server to the target folder under the
                    // scanned root; the plan must exist, and its question text is recorded before
                    // the file is moved.
                    const auto move = TTreeMove::Plan(m_model, m_list, dragged, target, m_dir.path());
                    QVERIFY(move);
                    questions.append(move->Question);
                    QVERIFY(move->Execute());
                });
        m_view->expandAll();
        QVERIFY(dragWithMouse(pointOf("/Prod/Web/web01"), pointOf("/Test")));
        // The expected text reproduces the question exactly as the plan builds it.
        QCOMPARE(questions, QStringList{R"(Do you realy want to move "/Prod/Web/web01" to "/Test"?)"});
        QVERIFY(QFile::exists(m_dir.path() + "/Test/web01.rdp"));
        QVERIFY(!QFile::exists(m_dir.path() + "/Prod/Web/web01.rdp"));
        TFolderScanner scanner(m_list, m_model);
        // The model is only rebuilt by rescanning, so web01 shows up under Test only after this
        // call.
        QVERIFY(scanner.RefreshConnections(m_dir.path()).isEmpty());
        QVERIFY(node("/Test/web01").isValid());
    }
};

QTEST_MAIN(TestServerTreeView)
#include "tst_servertreeview.moc"
