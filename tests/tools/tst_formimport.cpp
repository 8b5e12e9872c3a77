/*
 * Drives the import wizard through its pages with clicks and checks the files it writes and the
 * tree it reloads. `withWizard` opens the wizard from the ribbon through `WithWizard`, and
 * `openList` walks from page 0 to the entry list. It swaps `ChooseFile` for a stub before clicking
 * "Find File", then waits until the background read is over. The helpers read fixture paths, the
 * entry ticks as a "1"/"0" string, and one value from a written .rdp file. Tests check ticking,
 * overriding existing files, the list menu, rows that are refused, read and write failures, a
 * folder-based format and the reread of the tree after Cancel.
 */
#include "../mainwindow/TWindowFixture.h"
#include "TWizardInput.h"
#include "core/TRDPFile.h"
#include "tools/import/TFormImport.h"
#include "tools/import/TImportEntryModel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>

using namespace TWizardInput;

namespace {
QString fixture(const char* name)
{
    // The test data folder comes from a compile-time macro; `name` is a path relative to its
    // "import" folder.
    return QStringLiteral(VELMORA_TEST_DATA "/import/") + QLatin1String(name);
}

/// The wizard's ticks as "1"/"0" per row.
QString ticks(const TImportEntryModel& entries)
{
    // One character per row, '1' for ticked: four rows with the last one unticked give "1110".
    QString all;
    for (int row = 0; row < entries.rowCount(); ++row)
        all += entries.IsTicked(row) ? u'1' : u'0';
    return all;
}

// Reads one value from an .rdp file by key name, for example "port" giving "3390".
QString key(const QString& path, const char* name)
{
    auto record = TRDPFile::Create(path);
    // When the file cannot be read, the error text is returned in place of a value, so a failing
    // QCOMPARE shows why.
    if (!record)
        return record.error();
    // Linear search of the key table by C-string name; a name not in the table gives "<no key>".
    for (int i = 0; i < TRDPFile::KeyCount(); ++i) {
        if (qstrcmp(TRDPFile::Key(i).key, name) == 0)
            return record.value()->ValueText(i);
    }
    return QStringLiteral("<no key>");
}
} // namespace

/// The import wizard as a person works it: opened from the ribbon, its pages walked with the buttons, the
/// document picked with "Find File", rows ticked in the list; then the files on the disk and the tree.
class TestFormImport : public QObject
{
    Q_OBJECT

private:
    /// Opens the wizard with the ribbon's "Import" button, lets `work` use it, and returns once it is closed.
    static void withWizard(TWindowFixture& f, const std::function<void(TFormImport&)>& work)
    {
        // The ribbon click is deferred into a lambda so `WithWizard` can start its dialog handler
        // before the modal wizard appears.
        WithWizard<TFormImport>([&f] { f.ClickRibbonButton("acImport"); }, work);
    }

    /// From page 0 to the entry list of `path`, read as the chosen format, with "Find File".
    static void openList(TFormImport& dialog, const char* choice, const QString& path)
    {
        // With a null `choice` the format checked on opening is used.
        if (choice)
            Click(dialog, choice);
        Click(dialog, "btnNext");
        // The stub must be in place before the "Find File" click, so that click fills in the name
        // without showing a dialog.
        dialog.ChooseFile = [path](const QString&, const QString&) { return path; };
        Click(dialog, "btnFindFile");
        Click(dialog, "btnNext");
        // The entries are read in the background; the page is checked only once `Busy` is false.
        QTRY_VERIFY(!dialog.Busy());
        QCOMPARE(dialog.CurrentPage(), 2);
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void importsTheTickedRowsAndTheTreeShowsThem()
    {
        TWindowFixture f;
        // This connection's address also appears in the imported document, so that entry starts
        // unticked.
        QVERIFY(f.Write("known.rdp", "full address:s:web02.example.test\r\n"));
        f.Open();
        withWizard(f, [&f](TFormImport& dialog) {
            QCOMPARE(dialog.CurrentPage(), 0);
            QCOMPARE(dialog.NextButton().text(), QStringLiteral("&Next >"));
            QCOMPARE(dialog.focusWidget(), &dialog.NextButton());
            QVERIFY(!dialog.BackButton().isEnabled());
            QVERIFY(Child<QRadioButton>(dialog, "rbImport_rts").isChecked());
            // The CSV choice is shown but disabled.
            QVERIFY(!Child<QRadioButton>(dialog, "rbImportCsv").isEnabled());

            Click(dialog, "btnNext");
            QCOMPARE(dialog.CurrentPage(), 1);
            // Next stays disabled until a file name is set.
            QVERIFY(!dialog.NextButton().isEnabled());
            QString filter;
            // Records the filter offered to the dialog so the test can check it.
            dialog.ChooseFile = [&filter](const QString& offered, const QString&) {
                filter = offered;
                return fixture("royalts/categories.rts");
            };
            Click(dialog, "btnFindFile");
            QCOMPARE(filter, QStringLiteral("Royal TS (*.rts);;All files (*)"));
            QVERIFY(dialog.NextButton().isEnabled());

            Click(dialog, "btnNext");
            // QTRY because the list fills after the background read has finished.
            QTRY_COMPARE(dialog.Entries().rowCount(), 4);
            QCOMPARE(dialog.NextButton().text(), QStringLiteral("&Import"));
            QCOMPARE(dialog.EntryCountLabel().text(),
                     QStringLiteral("Which source of the 4 entries would you like to import? "));
            QCOMPARE(dialog.Entries().index(0, 0).data().toString(), QStringLiteral("Prod Web"));
            // web02 is a server the catalogue has already.
            QCOMPARE(ticks(dialog.Entries()), QStringLiteral("1011"));
            // Unticking row 3 by its check box gives "1010".
            ClickCheck(dialog.EntryList(), 3);
            QCOMPARE(ticks(dialog.Entries()), QStringLiteral("1010"));

            Click(dialog, "btnNext");
            // After the import the wizard lands on the last page, 5.
            QTRY_COMPARE(dialog.CurrentPage(), 5);
            QCOMPARE(dialog.NextButton().text(), QStringLiteral("&Finish"));
            // Each category becomes a folder named after it.
            QVERIFY(QFileInfo::exists(f.Root() + "Prod Web/web01.rdp"));
            Click(dialog, "btnNext");
            QVERIFY(!dialog.isVisible());
        });
        // The tree is read again once the wizard is closed.
        QTRY_VERIFY(f.Element("web01") && f.Element("db"));
        QVERIFY(f.Node("/Prod Web/web01").isValid());
        QVERIFY(f.Node("/Lab Test/db").isValid());
        // Unticked rows produce no element: neither the known server nor row 3's "top".
        QVERIFY(!f.Element("web02"));
        QVERIFY(!f.Element("top"));
        // The port from the document is written into the file.
        QCOMPARE(key(f.Root() + "Prod Web/web01.rdp", "port"), QStringLiteral("3390"));
    }

    void pagesButtonsAndAnImportDoneAgainWithOverride()
    {
        TWindowFixture f;
        // An existing file with a key the document lacks, to show what overriding keeps.
        QVERIFY(f.Write("Prod Web/web01.rdp", "full address:s:old\r\ndesktopwidth:i:1600\r\n"));
        f.Open();
        withWizard(f, [&f](TFormImport& dialog) {
            Click(dialog, "btnNext");
            // At most 20 typed characters; a picked name may be longer, and typing cannot lengthen it.
            QLineEdit& name = dialog.FileNameField();
            // The field keeps 20 of the 26 typed characters; after one Backspace 19 are left.
            QTest::keyClicks(&name, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
            QCOMPARE(name.text(), QStringLiteral("abcdefghijklmnopqrst"));
            QTest::keyClick(&name, Qt::Key_Backspace);
            QCOMPARE(name.text().size(), 19);
            name.selectAll();
            QTest::keyClick(&name, Qt::Key_Delete);
            // An emptied name disables Next again.
            QVERIFY(!dialog.NextButton().isEnabled());
            Click(dialog, "btnBack");
            QCOMPARE(dialog.CurrentPage(), 0);
            QVERIFY(!dialog.BackButton().isEnabled());

            openList(dialog, nullptr, fixture("royalts/categories.rts"));
            QVERIFY(!dialog.OverrideBox().isChecked());
            Click(dialog, "btnNext");
            QTRY_COMPARE(dialog.CurrentPage(), 5);
            // Not overridden: the old file stays as it was.
            QCOMPARE(key(f.Root() + "Prod Web/web01.rdp", "full address"), QStringLiteral("old"));
            QVERIFY(dialog.SummaryLabel().text().contains(QLatin1String("1 left as they were")));

            // Back to the list: Next imports once more, now replacing.
            Click(dialog, "btnBack");
            QCOMPARE(dialog.CurrentPage(), 2);
            QCOMPARE(dialog.NextButton().text(), QStringLiteral("&Import"));
            Click(dialog, "cbxOverride");
            QVERIFY(dialog.OverrideBox().isChecked());
            Click(dialog, "btnNext");
            QTRY_COMPARE(dialog.CurrentPage(), 5);
            // Overriding replaces the address but keeps "desktopwidth" from the old file, so the
            // new keys are merged into it.
            QCOMPARE(key(f.Root() + "Prod Web/web01.rdp", "full address"), QStringLiteral("web01.example.test"));
            QCOMPARE(key(f.Root() + "Prod Web/web01.rdp", "desktopwidth"), QStringLiteral("1600"));

            Click(dialog, "btnBack");
            // Two Backs go from page 5 to page 2 and then to page 1, where the picked name is
            // still there.
            Click(dialog, "btnBack");
            QCOMPARE(dialog.CurrentPage(), 1);
            QCOMPARE(dialog.FileNameField().text(), fixture("royalts/categories.rts"));
        });

        // Opened again: the file name is emptied, "Override existing files" kept.
        withWizard(f, [](TFormImport& dialog) {
            QCOMPARE(dialog.CurrentPage(), 0);
            QCOMPARE(dialog.FileNameField().text(), QString());
            QVERIFY(dialog.OverrideBox().isChecked());
        });
    }

    void theListMenuTicksAllNoneOrReverseButNeverARefusedRow()
    {
        TWindowFixture f;
        f.Open();
        withWizard(f, [](TFormImport& dialog) {
            openList(dialog, nullptr, fixture("royalts/hostile-names.rts"));
            QTableView& list = dialog.EntryList();
            auto& popup = Child<QMenu>(dialog, "pomEntries");
            // Rows 5 to 7 have names no file can carry; their hints say so.
            QCOMPARE(ticks(dialog.Entries()), QStringLiteral("11110001"));
            QVERIFY(dialog.Entries().index(4, 1).data(Qt::ToolTipRole).toString().contains(QLatin1String("\"..\"")));
            ChooseFromPopup(list, popup, "mitSelectNone");
            QCOMPARE(ticks(dialog.Entries()), QStringLiteral("00000000"));
            ClickCheck(list, 1);
            // Clicking a refused row (index 5) leaves it unticked, so only row 1 is ticked.
            ClickCheck(list, 5);
            QCOMPARE(ticks(dialog.Entries()), QStringLiteral("01000000"));
            ChooseFromPopup(list, popup, "mitSelectReverse");
            // Reverse flips only the usable rows: 0, 2, 3 and 7 become ticked, while row 1 and the
            // refused rows 4 to 6 stay unticked.
            QCOMPARE(ticks(dialog.Entries()), QStringLiteral("10110001"));
            ChooseFromPopup(list, popup, "mitSelectAll");
            QCOMPARE(ticks(dialog.Entries()), QStringLiteral("11110001"));
        });
    }

    // Each row gives a format choice ("" keeps the default), a document, the expected row count,
    // the text of the message and the files that must exist afterwards.
    void failuresAreShownAndTheWizardStaysWithTheList_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("not well-formed: no rows")
            << "" << fixture("royalts/not-well-formed.rts") << 0 << "line 9, column" << QStringList{};
        QTest::newRow("unknown RDCMan version")
            << "rbImport_rdg" << fixture("rdcman/unknown-version.rdg") << 0 << "version 99.99" << QStringList{};
        // The list has three rows; the import stops at row 2, and the file for the row before it
        // is already written.
        QTest::newRow("bad port: the rows before are written")
            << "" << fixture("royalts/bad-port.rts") << 3 << "\"33 89\" is not a valid RDP port (row 2, \"two\")."
            << QStringList{"Prod/one.rdp"};
    }
    void failuresAreShownAndTheWizardStaysWithTheList()
    {
        QFETCH(QString, choice);
        QFETCH(QString, path);
        QFETCH(int, rows);
        QFETCH(QString, message);
        QFETCH(QStringList, files);
        TWindowFixture f;
        f.Open();
        withWizard(f, [&](TFormImport& dialog) {
            // The pointer from qPrintable stays valid for the whole openList call, because its
            // temporary lives until the end of the full expression.
            openList(dialog, choice.isEmpty() ? nullptr : qPrintable(choice), path);
            QCOMPARE(dialog.Entries().rowCount(), rows);
            // A document that cannot be read gives an empty list and exactly one message right
            // away; Next keeps its "&Next >" text.
            if (rows == 0) {
                QCOMPARE(f.Prompt.messages.size(), 1);
                QVERIFY2(f.Prompt.messages.first().contains(message), qPrintable(f.Prompt.messages.first()));
                QCOMPARE(dialog.NextButton().text(), QStringLiteral("&Next >"));
                // Next runs the empty import and ends.
                Click(dialog, "btnNext");
                QTRY_COMPARE(dialog.CurrentPage(), 5);
                // Returns from the lambda only, so the file checks after `withWizard` still run.
                return;
            }
            Click(dialog, "btnNext");
            // Waited for because the import runs in the background; the wizard stays on the list
            // page afterwards.
            QTRY_COMPARE(f.Prompt.messages.size(), 1);
            QCOMPARE(f.Prompt.messages.first(), message);
            QCOMPARE(dialog.CurrentPage(), 2);
        });
        // Files written before the failure are still on disk.
        for (const QString& file : files)
            QVERIFY2(QFileInfo::exists(f.Root() + file), qPrintable(file));
    }

    void otherFormatsThroughTheirChoice()
    {
        TWindowFixture f;
        f.Open();
        withWizard(f, [](TFormImport& dialog) {
            Click(dialog, "rbImport_remmina");
            Click(dialog, "btnNext");
            // The first label on the file page shows the title of the chosen format.
            QCOMPARE(Child<QWidget>(dialog, "tshFile").findChildren<QLabel*>().first()->text(),
                     QStringLiteral("Import Remmina profiles"));
            // A folder of profiles is picked with its own button.
            QVERIFY(Child<QPushButton>(dialog, "btnFindFolder").isVisible());
        });
        // The folder button gets its answer from the fixture's prompt through `chosenPath`, not
        // from `ChooseFile`.
        f.Prompt.chosenPath = fixture("remmina/profiles");
        withWizard(f, [&f](TFormImport& dialog) {
            // The chosen format is still selected when the wizard is opened again.
            QVERIFY(Child<QRadioButton>(dialog, "rbImport_remmina").isChecked());
            Click(dialog, "btnNext");
            Click(dialog, "btnFindFolder");
            QCOMPARE(dialog.FileNameField().text(), f.Prompt.chosenPath);
            Click(dialog, "btnNext");
            QTRY_COMPARE(dialog.Entries().rowCount(), 2);
            Click(dialog, "btnNext");
            QTRY_COMPARE(dialog.CurrentPage(), 5);
            Click(dialog, "btnNext");
        });
        QTRY_VERIFY(f.Node("/Prod/Web/web01").isValid());
        // A profile with an odd name still becomes a node in the tree under that name.
        QVERIFY(f.Node("/etc/.. .. etc x").isValid());
    }

    void cancelReadsTheFolderAgainAsWell()
    {
        TWindowFixture f;
        f.Open();
        // Written behind the window's back: only a reread shows it.
        QVERIFY(f.Write("later.rdp", "full address:s:later\r\n"));
        withWizard(f, [](TFormImport& dialog) { Click(dialog, "btnCancel"); });
        QTRY_VERIFY(f.Element("later"));
    }
};

QTEST_MAIN(TestFormImport)
#include "tst_formimport.moc"
