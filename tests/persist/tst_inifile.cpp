/*
 * Tests TIniFile, which reads and edits an INI file: how it parses sections, keys, quoted values
 * and percent-encoded keys, how it turns text into integers, booleans and dates, and how writes
 * change the file in place. Each test works on one file in a temporary directory, and init removes
 * that file first, so every case starts from no file. Keys that a plain key=value line cannot hold
 * are written behind a leading equals sign with percent escapes, and the round-trip tests check
 * that they read back exactly as written. Further tests cover batched writes, server tasks stored
 * through TOptions, and errors that name the file.
 */
#include "../TestFiles.h"
#include "persist/TIniFile.h"
#include "persist/TOptions.h"
#include "support/TDateFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // Shared by every test function; QTemporaryDir deletes the directory and its contents when the
    // test object is destroyed.
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("qvrd.ini")); }

private Q_SLOTS:
    // Qt Test calls init before each test function and each data row, so no case sees a file left
    // by another.
    void init() { QFile::remove(path()); }

    // Rows give the raw file bytes, the section and key to look up, and the expected text;
    // "<default>" is the fallback that reading passes in, so a row expecting it means the lookup
    // found no key.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Section and key names match whatever their case, so "MAIN"/"top" finds "[Main]"/"Top".
        QTest::newRow("names ignore case") << QByteArray("[Main]\r\nTop=5\r\n") << "MAIN"
                                           << "top"
                                           << "5";
        QTest::newRow("blanks around names and value") << QByteArray(" [ MAIN ] \n  Top =  5  \n") << "MAIN"
                                                       << "Top"
                                                       << "5";
        // One matching pair of outer quotes is removed and the text inside is kept as is, so "\" a
        // \"" reads as blank, a, blank rather than being trimmed.
        QTest::newRow("double quotes removed") << QByteArray("[S]\nk=\" a \"\n") << "S"
                                               << "k"
                                               << " a ";
        QTest::newRow("single quotes removed") << QByteArray("[S]\nk='a'\n") << "S"
                                               << "k"
                                               << "a";
        // Only one pair is removed: "\"\"a\"\"" reads back as "\"a\"".
        QTest::newRow("only one pair removed") << QByteArray("[S]\nk=\"\"a\"\"\n") << "S"
                                               << "k"
                                               << "\"a\"";
        QTest::newRow("unmatched quotes kept") << QByteArray("[S]\nk=\"a'\n") << "S"
                                               << "k"
                                               << "\"a'";
        QTest::newRow("value holds equals signs") << QByteArray("[S]\nk=a=b\n") << "S"
                                                  << "k"
                                                  << "a=b";
        // "K" is the same key as "k" because matching ignores case, and the earlier line wins.
        QTest::newRow("first duplicate wins") << QByteArray("[S]\nk=1\nK=2\n") << "S"
                                              << "k"
                                              << "1";
        QTest::newRow("missing key gives default") << QByteArray("[S]\nk=1\n") << "S"
                                                   << "x"
                                                   << "<default>";
        QTest::newRow("key before any section is no key") << QByteArray("k=1\n[S]\n") << "S"
                                                          << "k"
                                                          << "<default>";
        QTest::newRow("comment is no key") << QByteArray("[S]\n;k=1\n") << "S"
                                           << ";k"
                                           << "<default>";
        // A lone CR also ends a line.
        QTest::newRow("lone CR lines") << QByteArray("[S]\rk=1\r") << "S"
                                       << "k"
                                       << "1";
        // This row and the next give the same word, once in a single-byte encoding and once in
        // UTF-8; both must read back alike, so the reader has to tell which encoding the file
        // uses.
        QTest::newRow("Windows-1252 file") << QByteArray("[S]\r\nk=B\xFCro\r\n") << "S"
                                           << "k"
                                           << "Büro";
        QTest::newRow("UTF-8 file") << QByteArray("[S]\r\nk=B\xC3\xBCro\r\n") << "S"
                                    << "k"
                                    << "Büro";
        // A 3000-character value reads back as its first 2047 characters.
        QTest::newRow("read limit") << "[S]\nk=" + QByteArray(3000, 'x') + "\n"
                                    << "S"
                                    << "k" << QString(2047, u'x');
        // A line starting with '=' holds a percent-encoded key: "=a%3Db=1" splits at the first '='
        // after the marker into key "a%3Db", which decodes to "a=b", and value "1".
        QTest::newRow("encoded key") << QByteArray("[S]\n=a%3Db=1\n") << "S"
                                     << "a=b"
                                     << "1";
        // The key is decoded first and then compared without regard to case, so "[Prod] web%09"
        // matches "[PROD] WEB" followed by a tab.
        QTest::newRow("encoded key ignores case") << QByteArray("[S]\n=[Prod] web%09=1\n") << "S"
                                                  << "[PROD] WEB\t"
                                                  << "1";
        // A marker line with no second '=' has no value part and defines no key, not even "k".
        QTest::newRow("stray line starting with equals is no key") << QByteArray("[S]\n=k\n") << "S"
                                                                   << "k"
                                                                   << "<default>";
        // A malformed escape, or escapes whose bytes are not valid UTF-8, make the whole line no
        // key; neither the raw spelling nor the decoded one with a replacement character finds it.
        QTest::newRow("bad escape is no key") << QByteArray("[S]\n=a%Z1=1\n") << "S"
                                              << "a%Z1"
                                              << "<default>";
        QTest::newRow("escape of bytes that are no UTF-8 is no key") << QByteArray("[S]\n=a%FF=1\n") << "S"
                                                                     << "a\uFFFD"
                                                                     << "<default>";
        // Escapes are decoded only after the marker; in an ordinary line "%3D" is the literal key.
        QTest::newRow("percent in a plain key is no escape") << QByteArray("[S]\n%3D=1\n") << "S"
                                                             << "%3D"
                                                             << "1";
    }
    // Each row writes the bytes directly and then opens a new TIniFile on them, so only the
    // reading code is tested.
    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QVERIFY(TestFiles::write(path(), content));
        const TIniFile ini(path());
        QCOMPARE(ini.ReadString(section, key, QStringLiteral("<default>")), expected);
    }

    // Rows give the stored text and what ReadInteger must return with 7 as the default.
    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "12" << 12;
        QTest::newRow("negative") << "-5" << -5;
        // Both the "0x" and the "$" prefix mark hexadecimal.
        QTest::newRow("0x hex") << "0x1F" << 31;
        QTest::newRow("dollar hex") << "$ff" << 255;
        // A hexadecimal value is taken as a 32-bit pattern, so "$FFFFFFFF" gives -1, while a
        // decimal number beyond 32 bits falls back to the default.
        QTest::newRow("hex bit pattern") << "$FFFFFFFF" << -1;
        QTest::newRow("words give default") << "abc" << 7;
        QTest::newRow("empty gives default") << "" << 7;
        QTest::newRow("fraction gives default") << "1.5" << 7;
        QTest::newRow("prefix alone gives default") << "0x" << 7;
        QTest::newRow("double sign gives default") << "--5" << 7;
        QTest::newRow("beyond 32 bits gives default") << "99999999999" << 7;
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QVERIFY(TestFiles::write(path(), ("[S]\nk=" + text + "\n").toUtf8()));
        const TIniFile ini(path());
        QCOMPARE(ini.ReadInteger("S", "k", 7), expected);
        // ReadBool treats any nonzero integer as true and uses its own default, true, when the
        // text does not parse. Every expected integer above is nonzero, so every row expects true;
        // for example "abc" gives 7 and true.
        QCOMPARE(ini.ReadBool("S", "k", true), expected != 0);
    }

    // Writing an existing key changes only its value and keeps the key's spelling from the file
    // ("x=9", not "X=9"). It also keeps comments, unknown keys and blank lines.
    void writesReplaceInPlaceAndAppendSections()
    {
        QVERIFY(TestFiles::write(path(), "; kept comment\r\n[A]\r\nx=1\r\nunknown=keep\r\n\r\n[B]\r\ny=2\r\n"));
        TIniFile ini(path());
        QVERIFY(ini.WriteString("a", "X", "9").ok());
        QCOMPARE(TestFiles::read(path()),
                 QByteArray("; kept comment\r\n[A]\r\nx=9\r\nunknown=keep\r\n\r\n[B]\r\ny=2\r\n"));
        // A new key goes at the end of its section, before that section's blank line, and a new
        // section goes at the end of the file, using the file's CRLF endings.
        QVERIFY(ini.WriteInteger("A", "new", 3).ok());
        QVERIFY(ini.WriteBool("C", "flag", true).ok());
        QCOMPARE(TestFiles::read(path()), QByteArray("; kept comment\r\n[A]\r\nx=9\r\nunknown=keep\r\nnew=3\r\n\r\n"
                                                     "[B]\r\ny=2\r\n[C]\r\nflag=1\r\n"));
        // Keys are listed in file order with their stored spelling, whatever case the section is
        // asked for in.
        QCOMPARE(ini.ReadSection("a"), (QStringList{"x", "unknown", "new"}));
    }

    // A file that uses LF endings gets LF on the lines added to it.
    void lfFilesStayLf()
    {
        QVERIFY(TestFiles::write(path(), "[A]\nx=1\n"));
        TIniFile ini(path());
        QVERIFY(ini.WriteString("A", "y", "2").ok());
        QCOMPARE(TestFiles::read(path()), QByteArray("[A]\nx=1\ny=2\n"));
    }

    // EraseSection drops the header and all keys of B, and the section then no longer exists.
    // WriteSection replaces A's content where A stands. "Task" and "TASK" are one key, so one line
    // remains, with the first spelling and the last value. A value with blanks at its ends is
    // written in quotes so that the reader does not trim them.
    void eraseAndRewriteSections()
    {
        QVERIFY(TestFiles::write(path(), "[A]\r\na=1\r\n[B]\r\nb=1\r\n[C]\r\nc=1\r\n"));
        TIniFile ini(path());
        QVERIFY(ini.EraseSection("b").ok());
        QVERIFY(!ini.SectionExists("B"));
        QVERIFY(ini.WriteSection("A", {{"Task", "one"}, {"TASK", "two"}, {"Other", " padded "}}).ok());
        // An empty list still writes the header, appended at the end; the section then exists but
        // has no keys.
        QVERIFY(ini.WriteSection("Empty", {}).ok());
        QCOMPARE(TestFiles::read(path()),
                 QByteArray("[A]\r\nTask=two\r\nOther=\" padded \"\r\n[C]\r\nc=1\r\n[Empty]\r\n"));
        const TIniFile reread(path());
        QCOMPARE(reread.ReadString("A", "other", {}), QStringLiteral(" padded "));
        QVERIFY(reread.SectionExists("empty"));
        QVERIFY(reread.ReadSection("empty").isEmpty());
    }

    // Keys that would be misread as something else if written as plain text: a header, a comment,
    // a split at '=', trimmed blanks, or a new line.
    void hostileKeysReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("leading bracket reads as a header") << "[PROD] web01";
        QTest::newRow("leading semicolon reads as a comment") << ";old";
        QTest::newRow("equals sign splits the line") << "a=b";
        QTest::newRow("blanks at the ends are trimmed") << " padded ";
        QTest::newRow("non-breaking blank at the end") << "web\u00A0";
        QTest::newRow("tab") << "tab\tkey";
        QTest::newRow("line break starts a line") << "line\nbreak";
        QTest::newRow("CR LF and a header behind it") << "a\r\n[OPTIONS]";
        QTest::newRow("unicode line separator") << "a\u2028b";
        QTest::newRow("begins with the marker") << "=x";
        QTest::newRow("marker and an escape") << "=%3D%";
        QTest::newRow("empty") << "";
        QTest::newRow("unicode stays plain") << "Büro 東京 ✓";
        QTest::newRow("path with equals sign") << "/home/u/Connections/Prod/web=01.rdp";
    }
    // Each key is written both through WriteSection and through WriteString, between two ordinary
    // keys, so a key that breaks its line or swallows a neighbour shows up as a wrong list or a
    // wrong neighbouring value.
    void hostileKeysReadBackAsWritten()
    {
        QFETCH(QString, key);
        const QList<QPair<QString, QString>> values{{"before", "1"}, {key, "v"}, {"after", "2"}};
        {
            TIniFile ini(path());
            QVERIFY(ini.WriteSection("S", values).ok());
            QVERIFY(ini.WriteString("T", "first", "1").ok());
            QVERIFY(ini.WriteString("T", key, "w").ok());
            QVERIFY(ini.WriteString("T", "last", "2").ok());
        }
        TIniFile reread(path());
        QCOMPARE(reread.ReadSectionValues("S"), values);
        QCOMPARE(reread.ReadSection("T"), (QStringList{"first", key, "last"}));
        QVERIFY(reread.ValueExists("S", key));
        QCOMPARE(reread.ReadString("T", key, "<default>"), QStringLiteral("w"));
        // Case-insensitive matching also holds for encoded keys: the upper-cased spelling finds
        // the stored one.
        QCOMPARE(reread.ReadString("S", key.toUpper(), "<default>"), QStringLiteral("v"));
        QCOMPARE(reread.ReadString("S", "after", {}), QStringLiteral("2"));

        // Writing the key again replaces its value in place, in the file read back too.
        QVERIFY(reread.WriteString("S", key, "x").ok());
        // Rewriting T moves the key in front of "first", which checks that an encoded key is found
        // and replaced rather than added a second time.
        QVERIFY(reread.WriteSection("T", {{key, "y"}, {"first", "1"}}).ok());
        const TIniFile again(path());
        QCOMPARE(again.ReadSectionValues("S"),
                 (QList<QPair<QString, QString>>{{"before", "1"}, {key, "x"}, {"after", "2"}}));
        QCOMPARE(again.ReadSectionValues("T"), (QList<QPair<QString, QString>>{{key, "y"}, {"first", "1"}}));
    }

    // Encoding is used only where needed: a path, brackets or a semicolon inside a key, and a
    // literal "%3D" stay plain. A key holding '=' or starting with a blank gets the marker, so "
    // web" becomes "=%20web" and stays distinct from the plain "web" after it.
    void onlyKeysThatNeedItAreEncoded()
    {
        TIniFile ini(path());
        QVERIFY(ini.WriteSection("S", {{"Ping", "1"}, {"/srv/a.rdp", "2"}, {"a[b];c", "3"}, {"%3D", "4"}}).ok());
        QVERIFY(ini.WriteSection("E", {{"a=b", "1"}, {" web", "2"}, {"web", "3"}}).ok());
        QCOMPARE(TestFiles::read(path()), QByteArray("[S]\r\nPing=1\r\n/srv/a.rdp=2\r\na[b];c=3\r\n%3D=4\r\n"
                                                     "[E]\r\n=a%3Db=1\r\n=%20web=2\r\nweb=3\r\n"));
    }

    // Favorites whose names look like a header, a comment, an '=' split or a padded duplicate are
    // written between existing sections. Reading back checks them and also the neighbouring
    // sections, including a value with percent signs that must stay undecoded.
    void favoritesReadBackInOrder()
    {
        QVERIFY(TestFiles::write(path(), "[MAIN]\r\nTop=1\r\n[FAVORITES]\r\n[OPTIONS]\r\nFavCaption=%HOSTNAME%\r\n"));
        const QList<QPair<QString, QString>> favorites{{"[PROD] web01", "/c/[PROD] web01.rdp"},
                                                       {"db01", "/c/db01.rdp"},
                                                       {";old", "/c/;old.rdp"},
                                                       {"a=b", "/c/a=b.rdp"},
                                                       {" db01", "/c/x/ db01.rdp"}};
        {
            TIniFile ini(path());
            QVERIFY(ini.WriteSection("FAVORITES", favorites).ok());
        }
        const TIniFile reread(path());
        QCOMPARE(reread.ReadSectionValues("FAVORITES"), favorites);
        QCOMPARE(reread.ReadString("OPTIONS", "FavCaption", {}), QStringLiteral("%HOSTNAME%"));
        QCOMPARE(reread.ReadInteger("MAIN", "Top", 0), 1);
    }

    // Task names pass through TOptions unchanged, even with brackets, '=', ';' or a line break,
    // while a line break inside a command comes back as a blank.
    void serverTasksThroughOptions()
    {
        TOptions options;
        options.ServerTasks = {{"[x] check", "nc -vz %IP% 22"},
                               {"Ping", "ping %IP%"},
                               {"a = b; c", "echo"},
                               {"two\nlines", "ping\n-c 1 %IP%"}};
        {
            TIniFile ini(path());
            QVERIFY(options.SaveOptions(ini).ok());
        }
        TOptions loaded;
        loaded.LoadOptions(TIniFile(path()));
        QCOMPARE(loaded.ServerTasks, (QList<TServerTask>{{"[x] check", "nc -vz %IP% 22"},
                                                         {"Ping", "ping %IP%"},
                                                         {"a = b; c", "echo"},
                                                         {"two\nlines", "ping -c 1 %IP%"}}));
    }

    // A value cannot span lines, so every kind of line separator becomes one blank. The lone blank
    // and the quoted text read back unchanged, so the writer must add quotes that the reader then
    // removes.
    void valuesReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("plain") << "abc"
                               << "abc";
        QTest::newRow("separator blank") << " "
                                         << " ";
        QTest::newRow("enclosed in quotes") << "\"x\""
                                            << "\"x\"";
        QTest::newRow("line break becomes blank") << "a\nb"
                                                  << "a b";
        QTest::newRow("vertical tab and form feed become blanks") << "a\vb\fc"
                                                                  << "a b c";
        QTest::newRow("next line becomes blank") << "a\u0085b"
                                                 << "a b";
        QTest::newRow("unicode separators become blanks") << "a\u2028b\u2029c"
                                                          << "a b c";
        QTest::newRow("empty") << ""
                               << "";
    }
    void valuesReadBackAsWritten()
    {
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        TIniFile ini(path());
        QVERIFY(ini.WriteString("S", "k", value).ok());
        // Writing a second key after the first shows that the first value did not run into the
        // next line.
        QVERIFY(ini.WriteString("S", "after", "1").ok());
        const TIniFile reread(path());
        QCOMPARE(reread.ReadString("S", "k", "<default>"), readBack);
        QCOMPARE(reread.ReadString("S", "after", {}), QStringLiteral("1"));
    }

    // Between BeginUpdate and EndUpdate, writes stay in memory and the file does not exist yet;
    // EndUpdate writes the whole result once and reports the status.
    void batchedWritesReachTheFileOnce()
    {
        TIniFile ini(path());
        ini.BeginUpdate();
        QVERIFY(ini.WriteString("S", "a", "1").ok());
        QVERIFY(!QFile::exists(path()));
        QVERIFY(ini.EndUpdate().ok());
        QCOMPARE(TestFiles::read(path()), QByteArray("[S]\r\na=1\r\n"));
    }

    // Dates are written and read through a TDateFormat built on the C locale; text that is not a
    // date and a missing key both give an invalid QDate.
    void dates()
    {
        const TDateFormat format(QLocale::c());
        TIniFile ini(path());
        QVERIFY(ini.WriteDate("H", "/x.rdp", QDate(2026, 12, 10), format).ok());
        QVERIFY(ini.WriteString("H", "/y.rdp", "not a date").ok());
        QCOMPARE(ini.ReadDate("H", "/x.rdp", format), QDate(2026, 12, 10));
        QVERIFY(!ini.ReadDate("H", "/y.rdp", format).isValid());
        QVERIFY(!ini.ReadDate("H", "/z.rdp", format).isValid());
    }

    // A write into a folder that does not exist fails, and the error text contains the full path.
    void failuresNameTheFile()
    {
        const QString inMissingFolder = m_dir.filePath(QStringLiteral("gone/qvrd.ini"));
        TIniFile ini(inMissingFolder);
        const TStatus status = ini.WriteString("S", "k", "v");
        QVERIFY(!status.ok());
        QVERIFY(status.error().contains(inMissingFolder));

        // A file that cannot be read is never replaced by what little we know of it.
        const QString unreadable = m_dir.filePath(QStringLiteral("folder.ini"));
        // A directory where the file should be cannot be read. LoadError reports this, writing is
        // refused, and the directory is still there afterwards.
        QDir().mkpath(unreadable);
        TIniFile broken(unreadable);
        QVERIFY(!broken.LoadError().isEmpty());
        QVERIFY(!broken.WriteString("S", "k", "v").ok());
        QVERIFY(QFileInfo(unreadable).isDir());
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
