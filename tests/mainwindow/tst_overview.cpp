/*
 * Tests the connection overview table. Each test builds a four-entry element list with makeList
 * and its own TFrameOverview over the shared image list. It calls SetSource before FillOverview,
 * then reads the resulting model through CellText, header data or model indexes. The filter box
 * text decides which rows a fill keeps: either at once through FillOverview, or after the key
 * delay timer fires and emits filled. Header clicks sort the rows, the show-column actions hide
 * and restore widths, and WriteLayout/ReadLayout carry those column settings through an ini file.
 */
#include "core/TOverviewColumns.h"
#include "core/TQVRDElementList.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "mainwindow/widgets/TImageList.h"
#include "persist/TIniFile.h"
#include "support/TItemRoles.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace TOverviewColumns;

namespace {
// Prefixed to every file name in makeList and passed to SetSource. The filter cases show the whole
// path is searched, since "PROD" matches all four rows.
const QString kRoot = QStringLiteral("/srv/prodsite/Connections");

// One row of test data; makeList copies each field into a TRDPFile.
struct Server
{
    // Appended to kRoot, so the Folder column shows the part between the root and the file name,
    // e.g. "/Web/" for "/Web/web01.rdp" and "/" for "/db01.rdp".
    const char* path; // below the root
    const char* address;
    int port;
    const char* user;
    // Set only on web01, so the "alias is not searched" filter case can show that an alias never
    // matches.
    const char* alias;
};

// Rows come out in this order after a fill, so tests address web02 as row 1 and db01 as row 2. The
// ports differ in digit count, which makes text order differ from numeric order in the sorting
// test.
const Server kServers[] = {
    {"/Web/web01.rdp", "10.0.0.1", 3389, "admin", "frontdoor"},
    {"/Web/web02.rdp", "10.0.0.2", 443, "ops", ""},
    {"/db01.rdp", "db.corp", 3390, "Ädmin", ""},
    {"/Lab/lab01.rdp", "lab.corp", 13389, "ops", ""},
};

// Builds a fresh list for each test, so changes such as SmartSizing or an image index stay local.
// Every record gets the same tag, which lets a filter case show that tags are not searched.
std::unique_ptr<TQVRDElementList> makeList()
{
    auto list = std::make_unique<TQVRDElementList>();
    for (const Server& server : kServers) {
        auto record = std::make_unique<TRDPFile>();
        record->FileName = kRoot + QLatin1String(server.path);
        record->FullAddress = QLatin1String(server.address);
        record->Port = server.port;
        // Decoded as UTF-8 so the umlaut user equals the QStringLiteral "Ädmin" used in the filter
        // cases; the other fields hold ASCII only.
        record->UserName = QString::fromUtf8(server.user);
        record->Alias = QLatin1String(server.alias);
        record->Tags = {QStringLiteral("tagonly")};
        // Ownership of the record passes to the list, which lives as long as the returned pointer.
        list->Add(std::move(record));
    }
    return list;
}

// Collects one column's text for every model row, in row order, so a whole column compares in one
// QCOMPARE; an empty model gives an empty list.
QStringList column(const TOverviewModel& model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.CellText(row, column));
    return texts;
}
} // namespace

class TestOverview : public QObject
{
    Q_OBJECT

private:
    // Passed to every frame the tests build, so the frames share one set of pictures.
    TImageList m_images;

private Q_SLOTS:
    // Each row pairs a filter text with the Name column expected after a fill. Matching ignores
    // case for ASCII letters only and covers the full file path, address and user, but not the
    // alias or tags.
    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("names");
        const QStringList all{"web01", "web02", "db01", "lab01"};
        QTest::newRow("empty shows all") << QString() << all;
        QTest::newRow("root path holds it, any case") << QStringLiteral("PROD") << all;
        QTest::newRow("folder") << QStringLiteral("/web/") << QStringList{"web01", "web02"};
        QTest::newRow("address") << QStringLiteral("CORP") << QStringList{"db01", "lab01"};
        // Lowercase "ä" does not match the stored "Ä", so no row is left.
        QTest::newRow("only ASCII letters fold") << QStringLiteral("ädmin") << QStringList();
        QTest::newRow("user with umlaut as typed") << QStringLiteral("Ädmin") << QStringList{"db01"};
        QTest::newRow("alias is not searched") << QStringLiteral("frontdoor") << QStringList();
        QTest::newRow("tags are not searched") << QStringLiteral("tagonly") << QStringList();
    }

    // Fills directly after setting the text instead of waiting for the key delay. The first header
    // caption carries the shown row count, e.g. "Name (2)" for "/web/".
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, names);
        const auto list = makeList();
        TFrameOverview frame(m_images);
        frame.SetSource(list.get(), kRoot);
        frame.FilterBox().setText(filter);
        frame.FillOverview();
        QCOMPARE(column(frame.Model(), Name), names);
        QCOMPARE(frame.Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Name (%1)").arg(names.size()));
    }

    // The model tester watches the model for the whole test and fails it on any inconsistent
    // signal or index. The steps therefore pass through each kind of change: a fill, two sorts, an
    // element update, a filtered refill and a clear. The last refill still gives two rows, so
    // Clear keeps the source and the filter text.
    void modelStaysConsistentThroughFillsSortsAndClears()
    {
        const auto list = makeList();
        TFrameOverview frame(m_images);
        // Created before SetSource and the first fill, so it sees every change from the empty
        // model on.
        QAbstractItemModelTester tester(&frame.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        frame.SetSource(list.get(), kRoot);
        frame.FillOverview();
        frame.ColumnClick(RdpPort);
        frame.ColumnClick(RdpPort);
        frame.Model().UpdateElement(list->At(1));
        frame.FilterBox().setText(QStringLiteral("web"));
        frame.FillOverview();
        QCOMPARE(frame.Model().rowCount(), 2);
        frame.Clear();
        frame.FillOverview();
        QCOMPARE(frame.Model().rowCount(), 2);
    }

    // A SmartSizing of 2 shows as "true", while a record left at its default shows "false". The
    // Filename column holds the full path including the root.
    void cellTexts()
    {
        const auto list = makeList();
        list->At(0)->RdpFile().SmartSizing = 2;
        TFrameOverview frame(m_images);
        frame.SetSource(list.get(), kRoot);
        frame.FillOverview();
        const TOverviewModel& model = frame.Model();
        QCOMPARE(column(model, Folder), (QStringList{"/Web/", "/Web/", "/", "/Lab/"}));
        QCOMPARE(model.CellText(0, RdpPort), QStringLiteral("3389"));
        QCOMPARE(model.CellText(0, SmartSize), QStringLiteral("true"));
        QCOMPARE(model.CellText(1, SmartSize), QStringLiteral("false"));
        QCOMPARE(model.CellText(0, Filename), kRoot + QStringLiteral("/Web/web01.rdp"));
        // The row picture follows the session state without a refill.
        QCOMPARE(model.index(0, 0).data(TItemRoles::ImageIndex).toInt(), 0);
        // Set on the element only, without telling the model; the next data call still returns the
        // new index.
        list->At(0)->SetImageIndex(59);
        QCOMPARE(model.index(0, 0).data(TItemRoles::ImageIndex).toInt(), 59);
    }

    // Sorting compares cell text, not numbers. The first click on a column sorts descending and a
    // second click ascending; a click on another column moves the sort there, and a refill
    // restores list order. The selection stays with its element through a sort.
    void sortingByHeaderClicks()
    {
        const auto list = makeList();
        TFrameOverview frame(m_images);
        frame.SetSource(list.get(), kRoot);
        frame.FillOverview();
        TOverviewModel& model = frame.Model();
        // Selected by row before sorting; the check after the sort asks for the element, which
        // proves the selection moved with web02.
        frame.List().selectRow(1); // web02, port 443

        frame.ColumnClick(RdpPort);
        // Text order, descending first: "443" comes before "3389".
        QCOMPARE(column(model, RdpPort), (QStringList{"443", "3390", "3389", "13389"}));
        // The sorted column's header picture index is 19 after the first click, 18 after the
        // second, and -1 once another column is sorted.
        QCOMPARE(model.HeaderImage(RdpPort), 19);
        QCOMPARE(frame.SelectedElements().value(0)->Name(), QStringLiteral("web02"));
        // After the sort, row 1 has no background while row 0 gets a stripe colour, checked below.
        QVERIFY(!model.index(1, 0).data(Qt::BackgroundRole).isValid());
        // The stripes are a tint of the desktop's base colour, light or dark: its text stays readable on them.
        const QPalette light = QApplication::palette();
        // Tried with a light and a dark base colour. The stripe must stay within 0.15 lightness of
        // each, so a stripe taken from one fixed colour could not pass both.
        for (const QColor base : {QColor(Qt::white), QColor(30, 30, 30)}) {
            QPalette desktop = light;
            desktop.setColor(QPalette::Base, base);
            QApplication::setPalette(desktop);
            const QColor stripe = model.index(0, 0).data(Qt::BackgroundRole).value<QColor>();
            QVERIFY2(std::abs(stripe.lightnessF() - base.lightnessF()) < 0.15, qPrintable(stripe.name()));
        }
        // Restores the original palette so later tests in this process are not affected.
        QApplication::setPalette(light);

        frame.ColumnClick(RdpPort);
        // Ascending text order: "13389" < "3389" < "3390" < "443", because characters compare left
        // to right.
        QCOMPARE(column(model, RdpPort), (QStringList{"13389", "3389", "3390", "443"}));
        QCOMPARE(model.HeaderImage(RdpPort), 18);

        frame.ColumnClick(Username); // descending, letters folded; "Ä" is no ASCII letter and sorts last
        QCOMPARE(model.HeaderImage(RdpPort), -1);
        QCOMPARE(column(model, Username).first(), QStringLiteral("Ädmin"));
        QCOMPARE(column(model, Username).last(), QStringLiteral("admin"));

        // A refill drops the sort, and rows return to list order.
        frame.FillOverview();
        QCOMPARE(column(model, Name), (QStringList{"web01", "web02", "db01", "lab01"}));
    }

    // rightClickedAt is the width set before a header right-click (0 means no right-click).
    // shownAgainAt is the width the column comes back with after being hidden and shown.
    void showColumns_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("rightClickedAt");
        QTest::addColumn<int>("shownAgainAt");
        QTest::newRow("right-clicked width comes back") << int(Domain) << 95 << 95;
        QTest::newRow("never right-clicked: 50") << int(Description) << 0 << 50;
        QTest::newRow("right-clicked while sorted") << int(RdpPort) << 70 << 70;
    }

    // A header right-click stores the column's width in its show-column action's data. Hiding sets
    // both the width and the data to 0; showing restores the stored width, or 50 when none was
    // stored. The 120 set just before hiding is never what comes back, so the restored value is
    // the one stored at the right-click.
    void showColumns()
    {
        QFETCH(int, column);
        QFETCH(int, rightClickedAt);
        QFETCH(int, shownAgainAt);
        TFrameOverview frame(m_images);
        QAction* item = frame.ShowColumnItem(column);
        QCOMPARE(item->text(), Caption(column));
        if (rightClickedAt) {
            frame.SetColumnWidth(column, rightClickedAt);
            // Sorting by the column first shows that a right-click on a sorted column still stores
            // its width.
            frame.ColumnClick(column);
            frame.ColumnRightClick(column);
        }
        frame.SetColumnWidth(column, 120);
        item->trigger(); // unchecks
        QCOMPARE(frame.ColumnWidth(column), 0);
        QCOMPARE(item->data().toInt(), 0);
        item->trigger();
        QCOMPARE(frame.ColumnWidth(column), shownAgainAt);
        QCOMPARE(item->data().toInt(), shownAgainAt);
    }

    // Writes one frame's layout to an ini file and reads it into a new frame. Domain's
    // right-clicked width of 95 survives a hide and show and is stored as "mitDomain.Tag".
    // Filename, hidden at first, comes back shown with width 50, and CreationTime, hidden by one
    // trigger, stays hidden. The store holds no Checked key for the untouched Alias item and no
    // Tag key for CreationTime.
    void layoutStoreKeepsItems()
    {
        QTemporaryDir dir;
        TIniFile store(dir.filePath("qvrdps.ini"));
        {
            TFrameOverview frame(m_images);
            QVERIFY(!frame.ShowColumnItem(Filename)->isChecked());
            QCOMPARE(frame.ColumnWidth(Filename), InitialWidth(Filename));
            frame.SetColumnWidth(Domain, 95);
            frame.ColumnRightClick(Domain);
            frame.ShowColumnItem(Domain)->trigger();
            frame.ShowColumnItem(Domain)->trigger();
            frame.ShowColumnItem(Filename)->trigger();
            frame.ShowColumnItem(CreationTime)->trigger();
            frame.WriteLayout(store, "TFormMain");
        }
        TFrameOverview frame(m_images);
        frame.ReadLayout(store, "TFormMain");
        QCOMPARE(frame.ColumnWidth(Domain), 95);
        QVERIFY(frame.ShowColumnItem(Filename)->isChecked());
        QCOMPARE(frame.ColumnWidth(Filename), 50);
        QVERIFY(!frame.ShowColumnItem(CreationTime)->isChecked());
        QCOMPARE(store.ReadInteger("TFormMain", "mitDomain.Tag", -1), 95);
        QVERIFY(!store.ValueExists("TFormMain", "mitAlias.Checked"));
        QVERIFY(!store.ValueExists("TFormMain", "mitCreationTime.Tag"));
    }

    // Typing starts the key delay, and keys typed while it runs do not restart it, so each burst
    // of keys gives exactly one fill. The wait after the second burst checks that no late extra
    // fill arrives.
    void keyDelayRefillsOncePerBurst()
    {
        const auto list = makeList();
        TFrameOverview frame(m_images);
        frame.SetSource(list.get(), kRoot);
        // Counts fills. FillOverview is never called here, so only the key delay timer can produce
        // them.
        QSignalSpy fills(&frame, &TFrameOverview::filled);
        frame.FilterBox().setText("w");
        QTest::qWait(60);
        frame.FilterBox().setText("we");
        frame.FilterBox().setText("web");
        // The running delay was not restarted by the later keys.
        QVERIFY(frame.KeyDelay().remainingTime() <= 150);
        // "web" leaves web01 and web02, which gives the two rows checked next.
        QTRY_COMPARE(fills.size(), 1);
        QCOMPARE(frame.Model().rowCount(), 2);
        QVERIFY(!frame.KeyDelay().isActive());

        frame.FilterBox().setText("web0");
        frame.FilterBox().setText("web01");
        QTRY_COMPARE(fills.size(), 2);
        QCOMPARE(frame.Model().rowCount(), 1);
        // Waits well past the delay so a second timer run, had there been one, would show up as a
        // third fill.
        QTest::qWait(250);
        QCOMPARE(fills.size(), 2);
    }

    // rowSelected reports the first selected row in list order each time the selection changes.
    // Return in the filter box emits rowActivated only when a row is selected. Selecting row 2 and
    // then adding row 1 therefore reports db01 and then web02.
    void selectionAndActivation()
    {
        const auto list = makeList();
        TFrameOverview frame(m_images);
        frame.SetSource(list.get(), kRoot);
        frame.FillOverview();
        QStringList selected;
        QStringList activated;
        connect(&frame, &TFrameOverview::rowSelected, this, [&](TQVRDElement* e) { selected.append(e->Name()); });
        connect(&frame, &TFrameOverview::rowActivated, this, [&](TQVRDElement* e) { activated.append(e->Name()); });
        QTest::keyClick(&frame.FilterBox(), Qt::Key_Return); // nothing selected: nothing happens
        QVERIFY(activated.isEmpty());
        frame.List().selectionModel()->select(frame.Model().index(2, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        frame.List().selectionModel()->select(frame.Model().index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The first selected row in list order counts.
        QCOMPARE(selected, (QStringList{"db01", "web02"}));
        QTest::keyClick(&frame.FilterBox(), Qt::Key_Return);
        QCOMPARE(activated, QStringList{"web02"});
    }
};

QTEST_MAIN(TestOverview)
#include "tst_overview.moc"
