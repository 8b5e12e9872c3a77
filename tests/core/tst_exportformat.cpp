/*
 * Checks the three steps of an export in TExportFormat. Text builds the separated text from the
 * chosen fields of each row. CsvBytes turns that text into the bytes for disk, and WriteCsv writes
 * those bytes to a file. The data-driven text cases cover captions, separators, empty field lists,
 * unknown fields and rows that come out empty. The byte cases cover line endings and encoding, and
 * the file case covers replacing a longer file, relative names and the error text for a missing
 * folder.
 */
#include "../TestFiles.h"
#include "core/TExportFormat.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// A field picks the value at its position in this list, as the cases where the field order differs
// from the column order show.
const QStringList kColumns{"Name", "Address", "Description", "RDP Port"};
// The first row's description holds the separator ';' and the second row's description is empty.
// The quoting case and the empty-row case rely on these two values.
const QList<QStringList> kRows{{"web", "10.0.0.1", "front; end", "3389"}, {"db", "10.0.0.2", "", "443"}};
} // namespace

/// The separated text of the export and the bytes of its CSV file.
class TestExportFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<bool>("captions");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");

        QTest::newRow("every value and caption followed by the separator")
            << QStringList{"Name", "Address"} << kRows << true << ";"
            << "Name;Address;\r\nweb;10.0.0.1;\r\ndb;10.0.0.2;\r\n";
        QTest::newRow("no separator joins the values, lines still end")
            << QStringList{"Name", "RDP Port"} << kRows << false << ""
            << "web3389\r\ndb443\r\n";
        QTest::newRow("a value holding the separator is not quoted")
            << QStringList{"Description"} << kRows << false << ";"
            << "front; end;\r\n;\r\n";
        QTest::newRow("a separator of several characters") << QStringList{"Name"} << kRows << true << " | "
                                                           << "Name | \r\nweb | \r\ndb | \r\n";
        // With captions but no field, the caption line is still written, empty. Every row gives
        // nothing and is left out, so only one line end remains.
        QTest::newRow("no field ticked: one empty line") << QStringList{} << kRows << true << ";"
                                                         << "\r\n";
        // Without captions, no field leaves nothing at all, not even a line end.
        QTest::newRow("no field and no captions: nothing") << QStringList{} << kRows << false << ";"
                                                           << "";
        QTest::newRow("no row ticked: the captions only") << QStringList{"Name"} << QList<QStringList>{} << true << ";"
                                                          << "Name;\r\n";
        QTest::newRow("fields follow the field list, not the columns")
            << QStringList{"RDP Port", "Name"} << kRows << false << ","
            << "3389,web,\r\n443,db,\r\n";
        // The unknown field still gets its caption but adds nothing to a row, so web gives "web;"
        // and not "web;;".
        QTest::newRow("a field naming no column is left out of the rows only")
            << QStringList{"Name", "Nickname"} << kRows << true << ";"
            << "Name;Nickname;\r\nweb;\r\ndb;\r\n";
        // Without a separator, the second row's empty description gives an empty line, which is
        // dropped, while the first row gives "front; end".
        QTest::newRow("a row that comes out empty is left out") << QStringList{"Description"} << kRows << false << ""
                                                                << "front; end\r\n";
        QTest::newRow("rows in the given order")
            << QStringList{"Name"} << QList<QStringList>{kRows[1], kRows[0]} << false << ";"
            << "db;\r\nweb;\r\n";
    }
    void text()
    {
        QFETCH(QStringList, fields);
        QFETCH(QList<QStringList>, rows);
        QFETCH(bool, captions);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        // Text takes the columns, the rows and the ticked fields as one braced value, followed by
        // whether to write a caption line and the separator.
        QCOMPARE(TExportFormat::Text({kColumns, rows, fields}, captions, separator), expected);
    }

    void csvBytesAreUtf8WithCrLfEverywhere_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF stays") << "a;\r\n" << QByteArray("a;\r\n");
        // Each lone LF and each lone CR becomes CR LF.
        QTest::newRow("lone LF and CR inside values") << "a\nb;c\rd;\r\n" << QByteArray("a\r\nb;c\r\nd;\r\n");
        // The first CR is lone and becomes CR LF, and the CR LF after it stays one pair, so the
        // result has two line ends.
        QTest::newRow("CR CR LF") << "a\r\r\n" << QByteArray("a\r\n\r\n");
        // The expected bytes begin directly with the text, so no byte-order mark is written, and
        // the non-ASCII letter comes out as UTF-8.
        QTest::newRow("no byte-order mark, UTF-8") << "Zürich;\r\n" << QByteArray("Z\xC3\xBCrich;\r\n");
    }
    void csvBytesAreUtf8WithCrLfEverywhere()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TExportFormat::CsvBytes(text), bytes);
    }

    void csvFilesAreReplacedWholeAndRelativeToTheCurrentFolder()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        // WriteCsv gets a relative name, so the working folder is switched to the temporary one.
        // It is restored right after the call and before any check that could end the test early.
        QVERIFY(QDir::setCurrent(dir.path()));
        // The older content is longer than the new one, so a write that did not truncate would
        // leave its tail in the file.
        QVERIFY(TestFiles::write(dir.filePath("export.csv"), "an older and much longer content\r\n"));
        const TStatus written = TExportFormat::WriteCsv(QStringLiteral("export.csv"), QStringLiteral("a;\r\n"));
        QDir::setCurrent(previous);
        QVERIFY(written.ok());
        QCOMPARE(TestFiles::read(dir.filePath("export.csv")), QByteArray("a;\r\n"));

        const QString missing = dir.filePath("missing/export.csv");
        const TStatus failed = TExportFormat::WriteCsv(missing, QStringLiteral("a;\r\n"));
        QVERIFY(!failed.ok());
        // The failure message must name the full path that could not be written.
        QVERIFY2(failed.error().contains(missing), qPrintable(failed.error()));
    }
};

// Runs the tests with a core application only, since no widget is involved.
QTEST_GUILESS_MAIN(TestExportFormat)
#include "tst_exportformat.moc"
