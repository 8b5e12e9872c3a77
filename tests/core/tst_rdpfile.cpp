/*
 * Tests how TRDPFile reads, writes and renames connection files. parsed() loads bytes into a
 * record without opening a file, and value() looks a key up in TRDPFile's key table and returns
 * its text form, so each case compares strings. The cases cover encoding and line-break detection,
 * the rules for a single line, conversion errors that name the file, key and value, the lines a
 * fresh record writes, a round trip of every key, failed saves that keep both the old file and the
 * old name, the file-name observer, line breaks in values turned into blanks, and sample files
 * from real clients.
 */
#include "../TestFiles.h"
#include "core/TRDPFile.h"

#include <QFile>
#include <QHash>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {
QByteArray utf16le(const QString& text, bool bom = true)
{
    // With bom set, WriteBom puts the little-endian byte order mark FF FE first. Without it, the
    // reader has to recognise UTF-16LE from the bytes alone.
    QStringEncoder encoder(QStringConverter::Utf16LE,
                           bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

QByteArray utf16be(const QString& text)
{
    // UTF-16BE is built only with a byte order mark.
    QStringEncoder encoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

QString value(const TRDPFile& record, const char* key)
{
    // A linear search through the key table by exact C-string comparison, so keys must be given in
    // their lowercase table spelling.
    for (int i = 0; i < TRDPFile::KeyCount(); ++i) {
        if (qstrcmp(TRDPFile::Key(i).key, key) == 0)
            return record.ValueText(i);
    }
    // qFatal aborts the whole test run, so a misspelt key cannot pass unnoticed as an empty value.
    qFatal("unknown key %s", key);
}

TRDPFile parsed(const QByteArray& bytes)
{
    // The path only names the record; LoadFromBytes reads the bytes it is given.
    TRDPFile record(QStringLiteral("/fixture.rdp"));
    const TStatus status = record.LoadFromBytes(bytes);
    // A load error is only printed. The returned record still holds whatever was read plus
    // defaults, which the tests then check.
    if (!status)
        qWarning("%s", qPrintable(status.error()));
    return record;
}

} // namespace

class TestRDPFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("lineCount");
        // The description holds "ü" and "€", which come out wrong if the encoding is misread. The
        // Windows-1252 row gives them as the bytes FC and 80.
        const QString lines = QStringLiteral("full address:s:srv01\r\ndescription:s:Büro €\r\nsession bpp:i:32");
        QTest::newRow("UTF-16LE with final CR LF") << utf16le(lines + "\r\n") << "Büro €" << 3;
        QTest::newRow("UTF-16LE without final CR LF") << utf16le(lines) << "Büro €" << 3;
        QTest::newRow("UTF-16LE without BOM") << utf16le(lines, false) << "Büro €" << 3;
        QTest::newRow("UTF-16BE with BOM") << utf16be(lines) << "Büro €" << 3;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + lines.toUtf8() << "Büro €" << 3;
        QTest::newRow("UTF-8 without BOM, LF") << QString(lines).replace("\r\n", "\n").toUtf8() << "Büro €" << 3;
        QTest::newRow("Windows-1252 bytes above 127")
            << QByteArray("full address:s:srv01\r\ndescription:s:B\xFCro \x80\r\nsession bpp:i:32\r\n") << "Büro €"
            << 3;
        QTest::newRow("lone CR breaks") << QString(lines).replace("\r\n", "\r").toUtf8() << "Büro €" << 3;
        // Text after a NUL is ignored, so "port:i:1" in this row must not be read, and the port
        // stays at its default.
        QTest::newRow("NUL ends the text") << utf16le(lines + QChar(0) + "\r\nport:i:1\r\n") << "Büro €" << 3;
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, description);
        QFETCH(int, lineCount);
        const TRDPFile record = parsed(bytes);
        QCOMPARE(record.FullAddress, QStringLiteral("srv01"));
        QCOMPARE(record.Description, description);
        QCOMPARE(record.SessionBpp, 32);
        // No row sets the port, so 3389 here confirms that nothing after a NUL or a stray break
        // was taken as a key line.
        QCOMPARE(record.Port, 3389);
        // Every row yields exactly the three key lines, whatever the line breaks.
        QCOMPARE(record.Lines.size(), lineCount);
    }

    // Each row parses one text, then reads one key back through value(). A default such as port
    // 3389 shows that the line was not taken.
    void lineRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("key case folded, type letter ignored")
            << "Full Address:S:srv01" << QByteArray("full address") << "srv01";
        QTest::newRow("integer key with type s") << "port:s:3390" << QByteArray("port") << "3390";
        QTest::newRow("text key with type i") << "username:i:admin" << QByteArray("username") << "admin";
        // A key must start the line. With a leading blank the line matches no key, and the port
        // keeps 3389.
        QTest::newRow("leading blank is no key") << " port:i:3390" << QByteArray("port") << "3389";
        QTest::newRow("equals sign is no separator") << "port=3390" << QByteArray("port") << "3389";
        // Only the first two colons separate fields, so "host:3390" stays whole.
        QTest::newRow("value keeps its colons")
            << "full address:s:host:3390" << QByteArray("full address") << "host:3390";
        QTest::newRow("value keeps trailing blanks") << "username:s:bob  " << QByteArray("username") << "bob  ";
        QTest::newRow("blanks around a number") << "port:i: 3390 " << QByteArray("port") << "3390";
        // Integer keys accept "TRUE" and "False" in any letter case, stored as 1 and 0.
        QTest::newRow("true is 1") << "compression:i:TRUE" << QByteArray("compression") << "1";
        QTest::newRow("false is 0") << "redirectdrives:i:False" << QByteArray("redirectdrives") << "0";
        QTest::newRow("negative number") << "audiomode:i:-1" << QByteArray("audiomode") << "-1";
        // When a key appears twice, the later line overwrites the earlier one.
        QTest::newRow("last occurrence wins") << "port:i:1\nport:i:2" << QByteArray("port") << "2";
        // The "İ" in the key is not ASCII and is not folded to "i", so the line matches no key and
        // domain stays empty.
        QTest::newRow("non-ASCII letters are not folded") << "DOMAİN:s:x" << QByteArray("domain") << "";
        // With only one colon the line has no value field, so it is ignored.
        QTest::newRow("one colon only") << "full address:srv" << QByteArray("full address") << "";
        QTest::newRow("tags read as tag-list text")
            << "tags:s:\"web server\";db" << QByteArray("tags") << "\"web server\";db";
        // Unknown keys are dropped without an error; other keys keep their defaults.
        QTest::newRow("unknown key dropped") << "vendor integer:i:123" << QByteArray("port") << "3389";
    }
    void lineRules()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, key);
        QFETCH(QString, expected);
        QCOMPARE(value(parsed(text.toUtf8()), key.constData()), expected);
    }

    // Each line gives an integer key a value that is not a whole number within 32 bits.
    void conversionErrors_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("letters") << "desktopwidth:i:abc";
        QTest::newRow("empty value") << "port:i:";
        QTest::newRow("decimal point") << "port:i:3.5";
        QTest::newRow("beyond 32 bits") << "port:i:4294967296";
        QTest::newRow("sign alone") << "port:i:-";
    }
    // Unlike parsed(), Create from a file fails on such a value. The message must hold the path,
    // the key and the bad value in quotes.
    void conversionErrors()
    {
        QFETCH(QString, line);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.rdp"));
        QVERIFY(TestFiles::write(path, ("full address:s:x\r\n" + line + "\r\n").toUtf8()));
        const auto record = TRDPFile::Create(path);
        QVERIFY(!record.ok());
        const QString key = line.section(u':', 0, 0);
        // Everything after the second colon: "port:i:3.5" gives "3.5", and "port:i:" gives "", so
        // the message must then contain an empty pair of quotes.
        const QString bad = line.section(u':', 2);
        QVERIFY2(record.error().contains(path) && record.error().contains(key) &&
                     record.error().contains(u'"' + bad + u'"'),
                 qPrintable(record.error()));
    }

    // A missing file is not an error. Create yields defaults, with no lines and invalid times, and
    // the first Save creates the file.
    void missingFileGivesDefaults()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.rdp"));
        auto record = TRDPFile::Create(path);
        QVERIFY(record.ok());
        TRDPFile& file = *record.value();
        QVERIFY(file.Lines.isEmpty());
        QVERIFY(!file.CreationTime.isValid() && !file.LastWriteTime.isValid());
        QCOMPARE(file.Port, 3389);
        QCOMPARE(file.SessionBpp, 16);
        // One second back allows for file timestamps that are coarser than the clock.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(file.Save().ok());
        QVERIFY(QFile::exists(path));
        QVERIFY(file.LastWriteTime >= before);
        // GetFolder returns the containing folder with a trailing slash.
        QCOMPARE(file.GetFolder(), dir.path() + u'/');
    }

    // A default record writes exactly 37 integer lines and no text lines. ToBytes fills Lines as
    // it goes, from "audiomode:i:0" to "autoexpand:i:1", and the bytes are UTF-16LE after the FF
    // FE mark.
    void defaultsWriteExactlyTheIntegerKeys()
    {
        TRDPFile record;
        const QByteArray bytes = record.ToBytes();
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QCOMPARE(record.Lines.size(), 37);
        QCOMPARE(record.Lines.first(), QStringLiteral("audiomode:i:0"));
        QCOMPARE(record.Lines.last(), QStringLiteral("autoexpand:i:1"));
        // Skipping the two mark bytes and halving the rest must give exactly GetText, with every
        // line ending in CR LF.
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2),
                 record.GetText());
        QVERIFY(record.GetText().endsWith(QLatin1String("autoexpand:i:1\r\n")));
        QCOMPARE(record.GetText().count(QLatin1String("\r\n")), 37);
    }

    // An integer set to -1 is left out, as audiomode shows, while autoexpand is written even at
    // -1. The text key set here becomes the first line.
    void unsetIntegersAreNotWrittenButAutoExpandIs()
    {
        TRDPFile record;
        record.AudioMode = -1;
        record.AutoExpand = -1;
        record.AlternateShell = QStringLiteral("cmd");
        record.ToBytes();
        QCOMPARE(record.Lines.first(), QStringLiteral("alternate shell:s:cmd"));
        QVERIFY(!record.GetText().contains(QLatin1String("audiomode")));
        QCOMPARE(record.Lines.last(), QStringLiteral("autoexpand:i:-1"));
    }

    void everyKeyRoundTrips()
    {
        QTemporaryDir dir;
        TRDPFile record;
        QString text;
        // Every key is given with type letter "s" to show that the letter is ignored. Integer keys
        // get 100 + i, so each value is distinct; text keys get "v<i>: x" to check that a colon
        // and a blank survive.
        for (int i = 0; i < TRDPFile::KeyCount(); ++i) {
            const bool integer = TRDPFile::Key(i).type == TRDPFile::KeyType::Integer;
            text += QStringLiteral("%1:s:%2\n")
                        .arg(QLatin1String(TRDPFile::Key(i).key),
                             integer ? QString::number(100 + i) : QStringLiteral("v%1: x").arg(i));
        }
        QVERIFY(record.LoadFromBytes(text.toUtf8()).ok());
        // 119 and "v45: x" tie port and alias to key positions 19 and 45 of the table.
        QCOMPARE(record.Port, 119);
        QCOMPARE(record.Alias, QStringLiteral("v45: x"));
        // Tags with a blank, an empty tag, a quote and a semicolon check that the tag-list quoting
        // reads back into the same list.
        record.Tags = QStringList{"web server", "db", "", "quote\"d", "semi;colon"};
        record.SessionBpp = 24;
        const QString path = dir.filePath(QStringLiteral("all.rdp"));
        QVERIFY(record.SaveAs(path).ok());
        auto reread = TRDPFile::Create(path);
        QVERIFY(reread.ok());
        for (int i = 0; i < TRDPFile::KeyCount(); ++i)
            QCOMPARE(reread.value()->ValueText(i), record.ValueText(i));
        QCOMPARE(reread.value()->Tags, record.Tags);
        QCOMPARE(reread.value()->Lines, record.Lines);
        // After the reload, all 47 lines come back equal, as do every value and the tags.
        QCOMPARE(reread.value()->Lines.size(), 47);
    }

    // The 4000-character description makes the UTF-16 file far larger than the 1024-byte limit set
    // below.
    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.rdp"));
        QVERIFY(TestFiles::write(path, "full address:s:old\r\n"));
        TRDPFile record(path);
        record.Description = QString(4000, u'x');

        // A file-size limit makes the write fail half-way, as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        const TStatus status = record.SaveAs(path);
        setrlimit(RLIMIT_FSIZE, &old);

        QVERIFY(!status.ok());
        QVERIFY(status.error().contains(path));
        // The old bytes are intact, and no other file is left in the folder.
        QCOMPARE(TestFiles::read(path), QByteArray("full address:s:old\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.rdp"});
    }

    // A rename goes through SaveAs: when the write fails, the record must still name the file it really has,
    // and nobody may be told otherwise.
    void failedSaveAsKeepsTheFileName_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("folder does not exist") << "missing/x.rdp";
        QTest::newRow("a folder stands at the path") << "taken.rdp";
    }
    void failedSaveAsKeepsTheFileName()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.rdp")));
        const QString original = dir.filePath(QStringLiteral("web01.rdp"));
        TRDPFile record(original);
        QStringList notified;
        record.SetFileNameObserver([&](const QString& oldFileName) { notified.append(oldFileName); });

        QVERIFY(!record.SaveAs(dir.filePath(target)).ok());
        QCOMPARE(record.FileName, original);
        QCOMPARE(notified, QStringList());
        // A failed SaveAs must not create the missing parent folder.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    }

    void successfulSaveAsNotifiesOnceTheFileIsThere()
    {
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("web01.rdp"));
        const QString renamed = dir.filePath(QStringLiteral("web02.rdp"));
        TRDPFile record(original);
        QStringList notified;
        // The observer receives the old name. When it runs, FileName already holds the new name
        // and the new file already exists.
        record.SetFileNameObserver([&](const QString& oldFileName) {
            notified.append(oldFileName);
            QCOMPARE(record.FileName, renamed);
            QVERIFY(QFileInfo::exists(renamed));
        });
        QVERIFY(record.SaveAs(renamed).ok());
        QCOMPARE(notified, QStringList{original});
        // Saving to the same path changes no name, so the observer stays silent.
        QVERIFY(record.Save().ok()); // same path: no notification
        QCOMPARE(notified.size(), 1);
    }

    // Each value is one line of the file: a line break inside it would start a key line of its own.
    void lineBreaksInValuesBecomeBlanks_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("reread");
        // Each break character becomes one blank, so CR LF becomes two blanks. The injected text
        // stays inside the value instead of setting a key.
        QTest::newRow("LF injects a user name") << QByteArray("description") << "line1\nusername:s:intruder"
                                                << "line1 username:s:intruder";
        QTest::newRow("CR LF injects an unreadable port") << QByteArray("description") << "x\r\nport:i:x"
                                                          << "x  port:i:x";
        QTest::newRow("lone CR in the user name") << QByteArray("username") << "bob\rdomain:s:evil"
                                                  << "bob domain:s:evil";
        // Vertical tab, form feed and U+0085 also count as breaks.
        QTest::newRow("VT, FF and NEL") << QByteArray("alias") << "a\vb\fc\u0085d"
                                        << "a b c d";
        QTest::newRow("line and paragraph separators") << QByteArray("full address") << "h\u2028o\u2029st"
                                                       << "h o st";
        QTest::newRow("shell path") << QByteArray("alternate shell") << "app\nport:i:1"
                                    << "app port:i:1";
        QTest::newRow("gateway") << QByteArray("gatewayhostname") << "gw\n"
                                 << "gw ";
        // The tag now contains a blank, so it is written quoted, and the second tag "db" stays
        // separate.
        QTest::newRow("tag stays one tag") << QByteArray("tags") << "a\nusername:s:intruder"
                                           << "\"a username:s:intruder\";db";
    }
    void lineBreaksInValuesBecomeBlanks()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, stored);
        QFETCH(QString, reread);
        QTemporaryDir dir;
        TRDPFile record;
        record.UserName = QStringLiteral("bob");
        record.Domain = QStringLiteral("corp");
        // Pointers to members let one test body set whichever text field the row names.
        const QHash<QByteArray, QString TRDPFile::*> texts{{"description", &TRDPFile::Description},
                                                           {"username", &TRDPFile::UserName},
                                                           {"alias", &TRDPFile::Alias},
                                                           {"full address", &TRDPFile::FullAddress},
                                                           {"alternate shell", &TRDPFile::AlternateShell},
                                                           {"gatewayhostname", &TRDPFile::GatewayHostname}};
        if (key == "tags")
            record.Tags = {stored, QStringLiteral("db")};
        else
            record.*texts.value(key) = stored;
        const QString path = dir.filePath(QStringLiteral("x.rdp"));
        QVERIFY(record.SaveAs(path).ok());

        auto loaded = TRDPFile::Create(path);
        QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
        const TRDPFile& file = *loaded.value();
        QCOMPARE(value(file, key.constData()), reread);
        // Equal lines show that no extra key line appeared. The untouched domain, user and port
        // show that no injected key took effect.
        QCOMPARE(file.Lines, record.Lines);
        QCOMPARE(file.Domain, QStringLiteral("corp"));
        // The username row changes the user name itself, so only the other rows check it.
        if (key != "username")
            QCOMPARE(file.UserName, QStringLiteral("bob"));
        QCOMPARE(file.Port, 3389);
    }

    // Sample files from real clients: UTF-16 without a final break, UTF-8 with a BOM and LF
    // breaks, trailing blanks, duplicate keys, a binary type line and malformed lines.
    void realWorldFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mstsc UTF-16 address")
            << "mstsc-utf16le-no-final-crlf.rdp" << QByteArray("full address") << "testhostname.domain.com:9933";
        QTest::newRow("mstsc UTF-16 last line")
            << "mstsc-utf16le-no-final-crlf.rdp" << QByteArray("authentication level") << "2";
        QTest::newRow("mstsc UTF-16 bpp") << "mstsc-utf16le-no-final-crlf.rdp" << QByteArray("session bpp") << "24";
        QTest::newRow("mstsc UTF-16 domain")
            << "mstsc-utf16le-no-final-crlf.rdp" << QByteArray("domain") << "myspecialdomain";
        QTest::newRow("UTF-8 BOM shell") << "utf8-bom-lf.rdp" << QByteArray("alternate shell") << "rdpinit.exe";
        QTest::newRow("UTF-8 BOM screen mode") << "utf8-bom-lf.rdp" << QByteArray("screen mode id") << "2";
        // A trailing blank stays in a text value, while the integer row below shows that an
        // integer with a trailing blank is still read as a number.
        QTest::newRow("ASCII LF keeps trailing blank")
            << "ascii-lf-trailing-blanks.rdp" << QByteArray("full address") << "51.144.78.25:3389 ";
        QTest::newRow("ASCII LF integer with trailing blank")
            << "ascii-lf-trailing-blanks.rdp" << QByteArray("prompt for credentials") << "1";
        QTest::newRow("ASCII LF last line without break")
            << "ascii-lf-trailing-blanks.rdp" << QByteArray("username") << "azureadm";
        QTest::newRow("duplicate key") << "ascii-crlf-duplicate-key.rdp" << QByteArray("autoreconnection enabled")
                                       << "0";
        QTest::newRow("CR LF width") << "ascii-crlf-duplicate-key.rdp" << QByteArray("desktopwidth") << "1920";
        QTest::newRow("binary type line skipped") << "binary-type-line.rdp" << QByteArray("domain") << "solar";
        QTest::newRow("malformed address line ignored") << "malformed-lines.rdp" << QByteArray("full address") << "";
        QTest::newRow("malformed file still read") << "malformed-lines.rdp" << QByteArray("desktopwidth") << "100";
    }
    void realWorldFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, key);
        QFETCH(QString, expected);
        auto record = TRDPFile::Create(QStringLiteral(VELMORA_TEST_DATA "/rdp/") + file);
        QVERIFY2(record.ok(), qPrintable(record.error()));
        QCOMPARE(value(*record.value(), key.constData()), expected);
        // Loading from an existing file sets both the creation and the last write time.
        QVERIFY(record.value()->LastWriteTime.isValid() && record.value()->CreationTime.isValid());
    }

    void valueHelpers()
    {
        QCOMPARE(TRDPValue::TextToIntFlag(QStringLiteral("True")), 1);
        QCOMPARE(TRDPValue::TextToIntFlag(QStringLiteral("TRUE")), 1);
        QCOMPARE(TRDPValue::TextToIntFlag(QStringLiteral("1")), 0);
        QCOMPARE(TRDPValue::TextToIntFlag(QStringLiteral(" true")), 0);
        // Only -1 and 0 are checked: -1 counts as true and 0 as false.
        QVERIFY(TRDPValue::IntToBool(-1));
        QVERIFY(!TRDPValue::IntToBool(0));
        QCOMPARE(TRDPValue::BoolToInt(true), 1);
        QCOMPARE(TRDPValue::BoolToText(false), QStringLiteral("false"));
    }
};

QTEST_GUILESS_MAIN(TestRDPFile)
#include "tst_rdpfile.moc"
