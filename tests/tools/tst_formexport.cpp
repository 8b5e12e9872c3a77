/*
 * Drives the export wizard with clicks and key presses, the way a person would, and checks what it
 * produces. Each test first writes three connections and fills the overview with `open`, because
 * the wizard's entries and the `row` lookups both come from that filled overview. The helpers turn
 * the wizard's ticks, entry names and field ticks into short strings, so one QCOMPARE checks a
 * whole list in its current order. Each run goes through `WithWizard`, which starts the handler
 * and then the opener, and returns once the modal wizard has closed. After that, tests can check
 * the clipboard, the written file or the settings file.
 */
#include "../mainwindow/TViewInput.h"
#include "../mainwindow/TWindowFixture.h"
#include "TWizardInput.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "mainwindow/widgets/TImageList.h"
#include "persist/TIniFile.h"
#include "tools/export/TExportEntryModel.h"
#include "tools/export/TFormExport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>

using namespace TWizardInput;

namespace {
// One character per entry row in the model's current order, '1' for ticked; three rows with the
// first and last ticked give "101".
QString ticks(const TExportEntryModel& entries)
{
    QString all;
    for (int row = 0; row < entries.rowCount(); ++row)
        all += entries.IsTicked(row) ? u'1' : u'0';
    return all;
}

// Joins the first cell of each row with commas, so the string follows whatever sort the model has
// at that moment.
QString names(const TExportEntryModel& entries)
{
    QStringList all;
    for (int row = 0; row < entries.rowCount(); ++row)
        all.append(entries.Row(row).first());
    return all.join(u',');
}

// Same encoding as `ticks` for the field list; any state other than Qt::Checked, partial included,
// counts as '0'.
QString fieldTicks(const QListWidget& fields)
{
    QString all;
    for (int row = 0; row < fields.count(); ++row)
        all += fields.item(row)->checkState() == Qt::Checked ? u'1' : u'0';
    return all;
}

/// Ticks exactly the fields named, with clicks on their check boxes.
void tickFields(QListWidget& fields, const QStringList& wanted)
{
    // Clicks only rows whose tick differs from whether their text is in `wanted`, so correct rows
    // are left alone and every unnamed field ends up unticked.
    for (int row = 0; row < fields.count(); ++row) {
        if ((fields.item(row)->checkState() == Qt::Checked) != wanted.contains(fields.item(row)->text()))
            ClickCheck(fields, row);
    }
}

void typeInto(QLineEdit& field, const QString& text)
{
    // Selects all and deletes first so the typed text replaces the old value instead of being
    // added to it.
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Delete);
    // Sent as single key events, so whatever limits the field applies to typing apply here too.
    QTest::keyClicks(&field, text);
}
} // namespace

/// The export wizard as a person works it: opened from the overview's popup or the ribbon, its pages walked
/// with the buttons, fields and rows ticked with the mouse; then the clipboard, the file and the settings.
class TestFormExport : public QObject
{
    Q_OBJECT

private:
    static void open(TWindowFixture& f)
    {
        // A QVERIFY failing inside this lambda returns only from the lambda, so `Open` and
        // `FillOverview` still run after a failed write.
        [&f] {
            // The ';' inside the description matters in the CSV test, where the separator is ';'
            // and the value is written unquoted.
            QVERIFY(f.Write("web.rdp", "full address:s:10.0.0.5\r\ndescription:s:front;end\r\n"));
            // Placed in the folder "Prod", so the overview lists "db" ahead of the top-level
            // connections.
            QVERIFY(f.Write("Prod/db.rdp", "full address:s:db.example\r\nport:i:443\r\n"));
            QVERIFY(f.Write("a.rdp", "full address:s:a.example\r\n"));
        }();
        f.Open();
        // The overview must be filled before `row` asks its model for a connection's row.
        f.Window().Overview().FillOverview();
    }

    static std::function<void()> fromRibbon(TWindowFixture& f)
    {
        // Returned unrun, so `WithWizard` can set up its dialog handler before the click that
        // opens the modal wizard.
        return [&f] { f.ClickRibbonButton("acExport"); };
    }

    /// The overview row of a connection.
    static QModelIndex row(TWindowFixture& f, const QString& name)
    {
        const TOverviewModel& model = f.Window().Overview().Model();
        // `RowOf` maps the element found by name to its model row; column 0 gives an index whose
        // visual rect can be clicked.
        return model.index(model.RowOf(f.Element(name)), 0);
    }

private Q_SLOTS:
    // Qt's test mode points QStandardPaths at test locations, so the runs do not touch the user's
    // real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void exportsTheRowsSelectedInTheOverviewToTheClipboard()
    {
        TWindowFixture f;
        open(f);
        TFrameOverview& overview = f.Window().Overview();
        // The overview page must be the current page, or its rows have no visible place to click.
        f.Window().Pages().setCurrentWidget(&overview);
        QTableView& list = overview.List();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(row(f, "web")).center());
        // A plain click on "web" and then a Ctrl+click on "db" select both, and the wizard starts
        // with those two ticked.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, list.visualRect(row(f, "db")).center());
        // A search text in force, the list not refilled yet: the wizard still offers every connection.
        QTest::keyClicks(&overview.FilterBox(), QStringLiteral("zzz"));
        // Looked up before the lambda runs; `fromPopup` dereferences it, so the object name must
        // match the window's menu.
        auto* popup = f.Window().findChild<QMenu*>("pomOverview");
        const auto fromPopup = [&] {
            TViewInput::RightClick(list, row(f, "web"));
            TViewInput::ClickItem(*popup, f.Action("acExport"));
        };

        WithWizard<TFormExport>(fromPopup, [&f](TFormExport& dialog) {
            // Opening the wizard empties the search text "zzz" typed just before.
            QCOMPARE(f.Window().Overview().FilterBox().text(), QString());
            QCOMPARE(dialog.CurrentPage(), 0);
            QVERIFY(Child<QRadioButton>(dialog, "rbClipboard").isChecked());
            // On the first page Next has the focus and Back is disabled.
            QCOMPARE(dialog.focusWidget(), &dialog.NextButton());
            QVERIFY(!dialog.BackButton().isEnabled());

            Click(dialog, "btnNext");
            QCOMPARE(dialog.CurrentPage(), 1);
            QListWidget& fields = dialog.FieldList();
            QCOMPARE(fields.count(), 14);
            QCOMPARE(fields.item(0)->text(), QStringLiteral("Name"));
            // Without stored ticks: the visible columns, all but "Filename".
            QCOMPARE(fieldTicks(fields), QStringLiteral("11111111011111"));
            // With only these two ticked, the header line becomes "Name,Address," later on.
            tickFields(fields, {"Name", "Address"});
            // The CSV test never sets this field and writes ';', so without this step the
            // clipboard text would use ';' as well.
            typeInto(Child<QLineEdit>(dialog, "edtSeparator"), QStringLiteral(","));

            Click(dialog, "btnNext");
            QCOMPARE(dialog.CurrentPage(), 2);
            QCOMPARE(dialog.NextButton().text(), QStringLiteral("&Export"));
            // All three connections are listed even though the search text would hide them in the
            // overview.
            QCOMPARE(dialog.Entries().rowCount(), 3);
            // The overview's order: folders first.
            QCOMPARE(names(dialog.Entries()), QStringLiteral("db,a,web"));
            // In the order db,a,web, "101" means the overview's selection (db and web) is ticked
            // and "a" is not.
            QCOMPARE(ticks(dialog.Entries()), QStringLiteral("101"));
            // A header click sorts descending first, as the overview does.
            QHeaderView* header = dialog.EntryList().horizontalHeader();
            // The click lands 5 pixels inside section 0, at mid-height, so it hits the section
            // itself and not its edge, where it could start a resize.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
            QCOMPARE(names(dialog.Entries()), QStringLiteral("web,db,a"));
            QCOMPARE(dialog.Entries().HeaderImage(0), int(TImageList::SortDescending));
            // After the sort to web,db,a the ticks read "110": they moved with their entries, not
            // with the row positions.
            QCOMPARE(ticks(dialog.Entries()), QStringLiteral("110"));

            Click(dialog, "btnNext");
            // With the clipboard chosen, Next goes from the entry page straight to page 4 and
            // skips the file page 3.
            QCOMPARE(dialog.CurrentPage(), 4);
            QCOMPARE(dialog.NextButton().text(), QStringLiteral("&Finish"));
            // The header comes first, then the rows in list order; every value, the last one
            // included, is followed by the separator, and each line ends with CRLF.
            QCOMPARE(QGuiApplication::clipboard()->text(),
                     QStringLiteral("Name,Address,\r\nweb,10.0.0.5,\r\ndb,db.example,\r\n"));
            QCOMPARE(dialog.SummaryLabel().text(), QStringLiteral("The lines of 2 connections are on the clipboard."));
            Click(dialog, "btnNext");
            QVERIFY(!dialog.isVisible());
        });
        // Kept for the settings file, written when the window closes.
        f.Window().close();
        // Read only after the window closed, because the settings are written at that point.
        const TIniFile store(f.StartDir() + "qvrd.ini");
        QCOMPARE(store.ReadString("EXPORT", "Separator", "<none>"), QStringLiteral(","));
        // Field ticks are stored by field index: 0 is Name (ticked), 1 is unticked, and 2 is the
        // only other ticked field, Address.
        QCOMPARE(store.ReadString("ExportFields", "0", "<none>"), QStringLiteral("1"));
        QCOMPARE(store.ReadString("ExportFields", "1", "<none>"), QStringLiteral("0"));
        QCOMPARE(store.ReadString("ExportFields", "2", "<none>"), QStringLiteral("1"));
    }

    void storedFieldTicksWinOverTheColumns()
    {
        TWindowFixture f;
        // The stored file unticks field 1 and ticks field 8, the one the column default leaves
        // off.
        QVERIFY(TestFiles::write(f.StartDir() + "qvrd.ini", "[ExportFields]\r\n1=0\r\n8=1\r\n"));
        open(f);
        WithWizard<TFormExport>(fromRibbon(f), [](TFormExport& dialog) {
            Click(dialog, "btnNext");
            // Of the default "11111111011111", positions 1 and 8 flip; fields missing from the
            // file keep their default.
            QCOMPARE(fieldTicks(dialog.FieldList()), QStringLiteral("10111111111111"));
        });
    }

    void aCsvFileIsWrittenAndWrittenAgainAfterBack()
    {
        TWindowFixture f;
        open(f);
        QTemporaryDir out;
        WithWizard<TFormExport>(fromRibbon(f), [&](TFormExport& dialog) {
            Click(dialog, "rbCsvFile");
            Click(dialog, "btnNext");
            tickFields(dialog.FieldList(), {"Name", "Description"});
            Click(dialog, "btnNext");
            // With a file as the target a file page follows, so Next reads "&Next >" here instead
            // of "&Export".
            QCOMPARE(dialog.NextButton().text(), QStringLiteral("&Next >"));
            ChooseFromPopup(dialog.EntryList(), Child<QMenu>(dialog, "pomEntries"), "mitSelectAll");
            QCOMPARE(ticks(dialog.Entries()), QStringLiteral("111"));
            // Reverse flips every tick, so the three ticked rows from Select All all become
            // unticked.
            ChooseFromPopup(dialog.EntryList(), Child<QMenu>(dialog, "pomEntries"), "mitSelectReverse");
            QCOMPARE(ticks(dialog.Entries()), QStringLiteral("000"));
            // Row 2 in the default order db,a,web is "web", the only row that then appears in the
            // file.
            ClickCheck(dialog.EntryList(), 2);
            Click(dialog, "btnNext");
            QCOMPARE(dialog.CurrentPage(), 3);
            QCOMPARE(dialog.NextButton().text(), QStringLiteral("&Export"));
            QLineEdit& name = Child<QLineEdit>(dialog, "edtFileName");
            QCOMPARE(name.text(), QStringLiteral("VelmoraManagerExport.csv"));
            const QString path = out.filePath("servers.csv");
            // Replaces the save dialog: it returns the path only when offered the CSV filter,
            // otherwise an empty string, so a wrong filter leaves the name unchanged.
            dialog.ChooseSaveFile = [path](const QString& filter, const QString&) {
                return filter == QStringLiteral("CSV (*.csv);;All (*)") ? path : QString();
            };
            Click(dialog, "btnFindFile");
            QCOMPARE(name.text(), path);
            Click(dialog, "btnNext");
            QCOMPARE(dialog.CurrentPage(), 4);
            // The separator inside a value is written as it is.
            QCOMPARE(TestFiles::read(path), QByteArray("Name;Description;\r\nweb;front;end;\r\n"));

            // Back from the summary returns to the file page, where Next runs the export again.
            Click(dialog, "btnBack");
            QCOMPARE(dialog.CurrentPage(), 3);
            QCOMPARE(dialog.NextButton().text(), QStringLiteral("&Export"));
            // A relative path into a folder that does not exist, so writing the file fails.
            typeInto(name, QStringLiteral("no/such/dir.csv"));
            Click(dialog, "btnNext");
            // The wizard still moves on to the summary page; the failure is reported through one
            // prompt message that names the path.
            QCOMPARE(dialog.CurrentPage(), 4);
            QCOMPARE(f.Prompt.messages.size(), 1);
            QVERIFY2(f.Prompt.messages.first().contains(QLatin1String("no/such/dir.csv")),
                     qPrintable(f.Prompt.messages.first()));
            Click(dialog, "btnNext");
            QVERIFY(!dialog.isVisible());
        });
    }
};

QTEST_MAIN(TestFormExport)
#include "tst_formexport.moc"
