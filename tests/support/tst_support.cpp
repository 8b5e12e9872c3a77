/*
 * Checks the support helpers against fixed cases: naming connections from file paths, splitting
 * paths, folding ASCII case, splitting and joining delimited lists with quotes, detecting the
 * encoding of bytes, showing undecodable file-name bytes as escapes, moving files and folders, and
 * parsing and formatting dates. Each slot ending in _data adds rows that QtTest feeds, one run per
 * row, to the slot of the same name without that ending. Only the moves test touches the disk, and
 * it works inside a temporary folder that disappears when the test ends.
 */
#include "support/TAscii.h"
#include "support/TDateFormat.h"
#include "support/TDelimitedText.h"
#include "support/TDirListing.h"
#include "support/TFileMove.h"
#include "support/TPath.h"
#include "support/TTextCodec.h"

#include "../TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

class TestSupport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only the last dot of the file name starts the part that is cut off: "/srv/web.01.rdp" loses
    // ".rdp" and keeps "web.01". Dots in the folder part are never taken for an extension, and a
    // file named only ".rdp" leaves an empty name.
    void connectionName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("last dot only") << "/srv/web.01.rdp"
                                       << "web.01";
        QTest::newRow("no dot keeps whole name") << "/srv/server"
                                                 << "server";
        QTest::newRow("file named .rdp is empty") << "/srv/.rdp"
                                                  << "";
        QTest::newRow("dot in folder is not an extension") << "/a.b/server"
                                                           << "server";
        QTest::newRow("no folder") << "a.b.rdp"
                                   << "a.b";
    }
    void connectionName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(TPath::connectionName(path), name);
    }

    // folder keeps its trailing slash and is empty for a bare file name. The extension is
    // lower-cased and is empty when there is no dot. Every trailing slash is stripped, but the
    // root "/" stays as it is.
    void folderAndExtension()
    {
        QCOMPARE(TPath::folder(u"/a/b/c.rdp"), QStringLiteral("/a/b/"));
        QCOMPARE(TPath::folder(u"c.rdp"), QString());
        QCOMPARE(TPath::asciiLowerExtension(u"A.RDP"), QStringLiteral("rdp"));
        QCOMPARE(TPath::asciiLowerExtension(u"rdp"), QString());
        QCOMPARE(TPath::withoutTrailingDelimiter(QStringLiteral("/x//")), QStringLiteral("/x"));
        QCOMPARE(TPath::withoutTrailingDelimiter(QStringLiteral("/")), QStringLiteral("/"));
    }

    // Only A to Z change case, so "ä" and "ß" pass through unchanged and "ä" does not match "Ä".
    // An empty needle is found in any text, and a needle longer than the text is never found.
    void asciiFolding()
    {
        QCOMPARE(TAscii::upper(u"srv-ä-ß"), QStringLiteral("SRV-ä-ß"));
        QCOMPARE(TAscii::lower(u"Full ADDRESS Ä"), QStringLiteral("full address Ä"));
        QVERIFY(TAscii::containsFolded(u"srv01.example", u"SRV"));
        QVERIFY(!TAscii::containsFolded(u"ä", u"Ä"));
        QVERIFY(TAscii::containsFolded(u"anything", u""));
        QVERIFY(!TAscii::containsFolded(u"ab", u"ABC"));
    }

    void delimitedSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        // An empty value gives no entries at all, while a text of two quotes gives one empty
        // entry; join relies on this difference.
        QTest::newRow("empty value gives no entries") << "" << QStringList();
        QTest::newRow("blanks separate like the delimiter") << "web server" << QStringList{"web", "server"};
        QTest::newRow("quoted entry keeps its blank") << "\"web server\";db" << QStringList{"web server", "db"};
        QTest::newRow("empty entry between delimiters") << "a;;b" << QStringList{"a", "", "b"};
        QTest::newRow("delimiter at the very end adds an empty entry") << "a;" << QStringList{"a", ""};
        QTest::newRow("two quotes are one empty entry") << "\"\"" << QStringList{""};
        QTest::newRow("doubled quote inside quotes") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
        QTest::newRow("unterminated quote runs to the end") << "\"open;x" << QStringList{"open;x"};
        QTest::newRow("leading blanks skipped") << "  \ta; b" << QStringList{"a", "b"};
        QTest::newRow("tab ends an entry") << "a\tb" << QStringList{"a", "b"};
        QTest::newRow("text after a closing quote is a new entry") << "\"ab\"cd" << QStringList{"ab", "cd"};
        // fromUtf16 with a length of 5 keeps the NUL and the "c" inside the string, so getting
        // only two entries shows that split stops at the NUL, not at the string's end.
        QTest::newRow("NUL ends the text") << QString::fromUtf16(u"a;b\0c", 5) << QStringList{"a", "b"};
    }
    void delimitedSplit()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QCOMPARE(TDelimitedText::split(text, u';'), entries);
    }

    void delimitedJoin_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty list") << QStringList() << "";
        // A lone empty entry must be quoted, because a bare empty text would split back into no
        // entries.
        QTest::newRow("one empty entry") << QStringList{""} << "\"\"";
        QTest::newRow("blank is quoted") << QStringList{"web server", "db"} << "\"web server\";db";
        QTest::newRow("quote doubled") << QStringList{"a\"b"} << "\"a\"\"b\"";
        QTest::newRow("delimiter quoted") << QStringList{"a;b"} << "\"a;b\"";
        QTest::newRow("control character quoted") << QStringList{"a\tb"} << "\"a\tb\"";
        // Empty entries next to others need no quotes, because the delimiters around them already
        // mark them.
        QTest::newRow("empty entries among others stay bare") << QStringList{"a", "", "b"} << "a;;b";
        QTest::newRow("accented letters stay bare") << QStringList{"Büro"} << "Büro";
    }
    // Each row is checked both ways: join must give the text, and splitting that text must give
    // the entries back. Every quoting rule of join therefore has to match a rule of split.
    void delimitedJoin()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, text);
        QCOMPARE(TDelimitedText::join(entries, u';'), text);
        QCOMPARE(TDelimitedText::split(text, u';'), entries);
    }

    // A byte order mark picks UTF-16LE, UTF-16BE or UTF-8 and is removed. Without a mark, valid
    // UTF-8 is read as UTF-8, and anything else is read as Windows-1252, where 0x80 is "€" and
    // 0x9F is "Ÿ".
    void textDetection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-16LE BOM") << QByteArray("\xFF\xFE"
                                                    "a\0\xE4\0",
                                                    6)
                                      << QStringLiteral("aä");
        QTest::newRow("UTF-16BE BOM") << QByteArray("\xFE\xFF\0a\0\xE4", 6) << QStringLiteral("aä");
        QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF"
                                                 "a\xC3\xA4")
                                   << QStringLiteral("aä");
        QTest::newRow("valid UTF-8 without BOM") << QByteArray("a\xC3\xA4") << QStringLiteral("aä");
        QTest::newRow("invalid UTF-8 is Windows-1252") << QByteArray("a\xE4 \x80\x9F") << QStringLiteral("aä €Ÿ");
        // Such text cannot be written as UTF-8 and read back: a settings file lost the character on its way.
        QTest::newRow("UTF-16LE lone surrogates") << QByteArray("\xFF\xFE"
                                                                "a\0\x90\xDF"
                                                                "b\0\x00\xD8",
                                                                10)
                                                  << QStringLiteral("a\uFFFDb\uFFFD");
        // The lone high surrogate becomes U+FFFD by itself, and the "a" after it is kept rather
        // than swallowed.
        QTest::newRow("UTF-16BE lone high surrogate")
            << QByteArray("\xFE\xFF\xD8\x00\0a", 6) << QStringLiteral("\uFFFDa");
        // The mark is taken off once; a second one is the file's first character.
        QTest::newRow("UTF-16LE second mark") << QByteArray("\xFF\xFE\xFF\xFE"
                                                            "a\0",
                                                            6)
                                              << QStringLiteral("\uFEFFa");
        QTest::newRow("UTF-8 second mark") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                         "a")
                                           << QStringLiteral("\uFEFFa");
        // In little-endian order, 3D D8 00 DE is the pair D83D DE00, which is joined into the
        // single character U+1F600 instead of being replaced.
        QTest::newRow("UTF-16LE surrogate pair kept")
            << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6) << QStringLiteral("\U0001F600");
    }
    void textDetection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TTextCodec::decodeDetected(bytes), text);
    }

    // Each byte that does not belong to a valid UTF-8 sequence is shown as \x and two hex digits,
    // and valid letters around it still decode. Overlong forms and encoded surrogates count as
    // invalid, so all of their bytes are escaped.
    void escapedNames_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("valid name unchanged") << QByteArray("B\xC3\xBCro.rdp") << QStringLiteral("Büro.rdp");
        QTest::newRow("bad byte between valid letters")
            << QByteArray("B\xC3\xBCro\xFF.rdp") << QStringLiteral("Büro\\xFF.rdp");
        QTest::newRow("sequence cut short") << QByteArray("a\xC3") << QStringLiteral("a\\xC3");
        QTest::newRow("lone continuation byte") << QByteArray("\x80x") << QStringLiteral("\\x80x");
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QStringLiteral("\\xC0\\xAF");
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("\\xED\\xA0\\x80");
    }
    void escapedNames()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, shown);
        QCOMPARE(TDirListing::escapedName(raw), shown);
    }

    // MoveInto puts the source under the target folder with the same name and reports failure
    // through ok().
    void moves()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        QVERIFY(TestFiles::write(root + "/web.rdp", "a"));
        QVERIFY(TestFiles::write(root + "/Prod/web.rdp", "b"));
        QVERIFY(TestFiles::write(root + "/Prod/Web/x.rdp", "c"));

        // A file of the same name is never replaced.
        QVERIFY(!TFileMove::MoveInto(root + "/web.rdp", root + "/Prod").ok());
        QCOMPARE(TestFiles::read(root + "/Prod/web.rdp"), QByteArray("b"));
        QCOMPARE(TestFiles::read(root + "/web.rdp"), QByteArray("a"));

        // Into a folder that does not exist yet.
        QVERIFY(TFileMove::MoveInto(root + "/web.rdp", root + "/Test/New").ok());
        QCOMPARE(TestFiles::read(root + "/Test/New/web.rdp"), QByteArray("a"));

        // A folder into its own subfolder, or into itself, is refused.
        QVERIFY(!TFileMove::MoveInto(root + "/Prod", root + "/Prod/Web").ok());
        QVERIFY(!TFileMove::MoveInto(root + "/Prod", root + "/Prod").ok());
        // A subfolder can move out of its parent, taking its contents with it, so x.rdp ends up
        // under "Test/Web".
        QVERIFY(TFileMove::MoveInto(root + "/Prod/Web", root + "/Test").ok());
        QCOMPARE(TestFiles::read(root + "/Test/Web/x.rdp"), QByteArray("c"));
        QVERIFY(!TFileMove::MoveInto(root + "/missing.rdp", root + "/Test").ok());
    }

    // The German locale's short date pattern uses a four-digit year.
    void dates()
    {
        const TDateFormat format(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(format.shortDateFormat().contains(QLatin1String("yyyy")));
        const QDate day(2026, 12, 11);
        QCOMPARE(format.parseShortDate(format.formatShortDate(day)), day);
        // The ISO form yyyy-MM-dd is accepted as well as the locale's own form.
        QCOMPARE(format.parseShortDate(QStringLiteral("2026-12-11")), day);
        // With the four-digit pattern, the two-digit year "26" is read as 1926, not 2026.
        QCOMPARE(format.parseShortDate(QStringLiteral("11.12.26")), QDate(1926, 12, 11));
        QVERIFY(!format.parseShortDate(QStringLiteral("yesterday")).isValid());
        // A timestamp at midnight shows only the date. At 9:05:07 the time follows after a blank,
        // with each part padded to two digits.
        QCOMPARE(format.formatTimestamp(QDateTime(day, QTime(0, 0))), format.formatShortDate(day));
        QCOMPARE(format.formatTimestamp(QDateTime(day, QTime(9, 5, 7))), format.formatShortDate(day) + " 09:05:07");
    }
};

// No test here opens a window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSupport)
#include "tst_support.moc"
