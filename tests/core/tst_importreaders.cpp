/*
 * Tests the import path from source document to connection file. TImportFormat::Read turns a
 * document of one Kind into a TImportDocument, which holds entries and an error text.
 * TImportWriter turns each entry into a file below a root folder, and TImportRun does the same for
 * a list of jobs and reports through its finished signal. The helpers flatten each entry to one
 * line, list every item written below a temporary base folder, and read chosen keys back from a
 * written file, so each check is a plain string comparison. The cases cover every reader, the
 * values that reach the files, names that must stay inside the root, passwords that must stay out,
 * flag and port parsing, replacing existing files, and stopping or cancelling a run.
 */
#include "../TestFiles.h"
#include "core/TRDPFile.h"
#include "core/import/TImportFormat.h"
#include "core/import/TImportRun.h"
#include "core/import/TImportWriter.h"
#include "core/import/TXmlElement.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Kind = TImportFormat::Kind;

// Relies on VELMORA_TEST_DATA expanding to a string literal, so that it joins with "/import/". For
// example, fixture("royalts/categories.rts") gives "<data>/import/royalts/categories.rts".
QString fixture(const char* name)
{
    return QStringLiteral(VELMORA_TEST_DATA "/import/") + QLatin1String(name);
}

/// One entry as a line: folders | name | host | description | user | domain | port | the seven flags as 0/1
/// (smart size, bitmap caching, disks, printers, ports, smart card, console), " refused" for a refused one.
QString line(const TImportEntry& e)
{
    // One digit per flag, in the fixed order given above. TextToIntFlag gives 1 only for "true" in
    // any letter case (see flagsAreOneOnlyForTrue), so texts such as "1" or "yes" show as 0.
    QString flags;
    // Iterates over pointers so no field is copied. This order sets the digit order of every
    // expected line below.
    for (const QString* flag : {&e.SmartSize, &e.BitmapCaching, &e.RedirectDisks, &e.RedirectPrinters, &e.RedirectPorts,
                                &e.RedirectSmartCard, &e.ConnectToConsole})
        flags += QString::number(TRDPValue::TextToIntFlag(*flag));
    // Empty fields stay as empty segments. An entry without description or user reads "Prod
    // Web|web02|web02.example.test||admin|EXAMPLE|3389|0000000", and an entry without folders
    // starts with "|".
    return QStringList{e.Folders.join(u'/'), e.Name, e.Host, e.Description, e.User, e.Domain, e.Port, flags}.join(
               u'|') +
           (e.Refused ? QStringLiteral(" refused") : QString());
}

// One line per entry in document order, so the comparisons also check the order in which the
// readers emit entries.
QStringList lines(const TImportDocument& document)
{
    QStringList all;
    for (const TImportEntry& entry : document.Entries)
        all.append(line(entry));
    return all;
}

/// Every entry below `folder` as sorted relative paths; folders end with "/".
QStringList tree(const QString& folder)
{
    // Hidden and System entries are listed as well, so a stray dot file written anywhere below the
    // folder still shows up.
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Drops the folder and its separating slash. With folder "/tmp/b", the path
        // "/tmp/b/Connections/x.rdp" becomes "Connections/x.rdp".
        const QString relative = it.filePath().mid(folder.size() + 1);
        // The trailing slash marks folders, so a file named "Prod" and a folder named "Prod/" are
        // told apart, and empty folders still show.
        all.append(it.fileInfo().isDir() ? relative + u'/' : relative);
    }
    // Sorting makes the result independent of the order in which the file system returns items.
    all.sort();
    return all;
}

/// A connection file's keys as "key=value", only the keys named.
QString keys(const QString& path, const QStringList& names)
{
    // On failure the error text becomes the result, so a failing QCOMPARE prints why the file
    // could not be read.
    auto record = TRDPFile::Create(path);
    if (!record)
        return record.error();
    QStringList values;
    // Walks the key table, not the list of names, so values come out in table order. That is why
    // the expected strings below are neither alphabetical nor in the order the names are given.
    for (int i = 0; i < TRDPFile::KeyCount(); ++i) {
        const QString key = QLatin1String(TRDPFile::Key(i).key);
        if (names.contains(key))
            values.append(key + u'=' + record.value()->ValueText(i));
    }
    return values.join(u';');
}

/// A root below a folder of its own, so that anything written beside the root shows.
struct TRootFixture
{
    // The temporary base folder and everything in it are removed on destruction. Because the root
    // is a subfolder, tree(base) can reveal anything written beside the root.
    QTemporaryDir base;
    QString Root() const { return base.path() + QStringLiteral("/Connections"); }
    // The root exists before any write, so a test in which nothing is written still expects
    // exactly "Connections/".
    TRootFixture() { QDir().mkpath(Root()); }
    /// Writes every entry in order like the wizard does; the first failure ends it.
    QString WriteAll(const TImportDocument& document, bool replace = false) const
    {
        // Rows are numbered from 1 (i + 1), the number that error texts quote.
        for (int i = 0; i < document.Entries.size(); ++i) {
            const auto written = TImportWriter::Write(Root(), document.Entries[i], i + 1, replace);
            // Stops at the first failed write, leaving later entries unwritten. An empty result
            // means every entry was written or skipped without error.
            if (!written)
                return written.error();
        }
        return {};
    }
};

// Builds a minimal entry whose host follows from its name: entry("web") gives host
// "web.example.test" and port text "3389", with no folders and empty flag texts.
TImportEntry entry(const QString& name, const QString& port = QStringLiteral("3389"))
{
    TImportEntry e;
    e.Name = name;
    e.Host = name + QStringLiteral(".example.test");
    e.Port = port;
    return e;
}
} // namespace

/// The readers of every source format, the way their entries become connection files, and that no document
/// can make the import write outside the connection root folder or carry a password into a file.
class TestImportReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names a reader, a source path, the expected entry lines and an error fragment. An
    // empty fragment means the read must report no error.
    void documentsBecomeEntries_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("error");

        // The first entry's flags "1011111" show every flag on except bitmap caching. The port "
        // 443 " keeps its blanks at this stage, and the last entry has no category, so its line
        // starts with "|".
        QTest::newRow("rts: categories are one folder each, flags are TRUE in any case, texts unchanged")
            << Kind::RoyalTS << fixture("royalts/categories.rts")
            << QStringList{"Prod Web|web01|web01.example.test|Front end|admin|EXAMPLE|3390|1011111",
                           "Prod Web|web02|web02.example.test||admin|EXAMPLE|3389|0000000",
                           "Lab Test|db|10.0.0.7|Database||| 443 |0000000", "|top|top.example.test||||3389|0000000"}
            << QString();
        // The expected lines show that no slash or line break is left in a folder or name. Entries
        // named ".." or left with an empty name keep their rows but are marked refused, and
        // noDocumentWritesOutsideTheRootOrAPassword finds no file for them.
        QTest::newRow("rts: names and categories cannot name paths")
            << Kind::RoyalTS << fixture("royalts/hostile-names.rts")
            << QStringList{".. ..|.. .. etc x|h1||||3389|0000000", ".. ..| etc passwd|h2||||3389|0000000",
                           ".. ..|two lines|h3||||3389|0000000",   ".. ..|.. .. windows|h4||||3389|0000000",
                           "|..|h5||||3389|0000000 refused",       "||h6||||3389|0000000 refused",
                           "||h7||||3389|0000000 refused",         " abs path tab|abs|h8||||3389|0000000"}
            << QString();
        // A malformed document yields no entries at all, and the error must name both the file and
        // a position.
        QTest::newRow("rts: not well-formed gives no rows and says where")
            << Kind::RoyalTS << fixture("royalts/not-well-formed.rts") << QStringList{}
            << QStringLiteral("is not well-formed XML: line 9, column");
        // Reading stops at the value that holds an element. The entry read before it is kept, and
        // the error names the element and its line.
        QTest::newRow("rts: an element inside a value stops there, the rows before stay")
            << Kind::RoyalTS << fixture("royalts/element-in-value.rts")
            << QStringList{"Prod|first|first.example.test||||3389|0000000"}
            << QStringLiteral("holds elements inside <Host> at line 14");

        // Folders come from parent IDs. The looped entry still appears under "A", which shows that
        // resolving a parent chain ends even when the chain loops.
        QTest::newRow("rtsz: parents by ID, trash and other objects left out, loops end")
            << Kind::RoyalDocument << fixture("royaldocument/folders-and-trash.rtsx")
            << QStringList{"Prod/Web|web01|web01.example.test|Front end|alice|EXAMPLE|3391|0110000",
                           "|10.1.2.3|10.1.2.3||||3389|0110000", "A|looped|loop.example.test||||3389|0110000"}
            << QString();
        QTest::newRow("rtsz: an encrypted or compressed document")
            << Kind::RoyalDocument << fixture("royaldocument/encrypted.rtsz") << QStringList{}
            << QStringLiteral("it is encrypted or compressed");

        // Both RDCMan layouts must produce this same list. Servers without their own settings show
        // flags "0100000" and port 3389.
        const QStringList rdcmanServers{
            "Group1|server1_displayname|server1|Comment text here|myusername1|mydomain|9933|0111111",
            "Group1|server2|server2||||3389|0100000", "Group2/Group3|server3|server3||||3389|0100000",
            "Group2/Group3|server4|server4||||3389|0100000"};
        QTest::newRow("rdg 2.2: values beside the name, inherited settings fall back to defaults")
            << Kind::RDCMan << fixture("rdcman/v2_2-schema1-bom.rdg") << rdcmanServers << QString();
        QTest::newRow("rdg 2.7: values in properties, the smart group left out")
            << Kind::RDCMan << fixture("rdcman/v2_7-schema3-smartgroup.rdg") << rdcmanServers << QString();
        // A server whose values are empty or missing still becomes an entry, with default port and
        // flags, but it is marked refused.
        QTest::newRow("rdg: empty values fall back to defaults")
            << Kind::RDCMan << fixture("rdcman/v2_7-empty-values.rdg")
            << QStringList{"Group1||||||3389|0100000 refused"} << QString();
        QTest::newRow("rdg: missing values fall back to defaults")
            << Kind::RDCMan << fixture("rdcman/v2_7-missing-values.rdg")
            << QStringList{"Group1||||||3389|0100000 refused"} << QString();
        // Version and schema checks reject the whole document, so no rows come out.
        QTest::newRow("rdg: no version") << Kind::RDCMan << fixture("rdcman/no-version.rdg") << QStringList{}
                                         << QStringLiteral("it names no version");
        QTest::newRow("rdg: unknown version") << Kind::RDCMan << fixture("rdcman/unknown-version.rdg") << QStringList{}
                                              << QStringLiteral("version 99.99 is not known");
        QTest::newRow("rdg: unknown schema") << Kind::RDCMan << fixture("rdcman/unknown-schema.rdg") << QStringList{}
                                             << QStringLiteral("schema version \"-99\" is not known");

        // Only RDP connections come through. The second entry takes its description, user and
        // domain from its container.
        QTest::newRow("mremoteng: RDP connections only, inherited values from the container")
            << Kind::MRemoteNG << fixture("mremoteng/confCons-mapping.xml")
            << QStringList{"Prod|web01|web01.example.test|Front end|alice|EXAMPLE|3390|0001111",
                           "Prod|inherits|db.example.test|Production|produser|PROD|3389|0110000",
                           "|10.9.8.7|10.9.8.7||||3389|1110000"}
            << QString();
        QTest::newRow("mremoteng: a file encrypted as a whole")
            << Kind::MRemoteNG << fixture("mremoteng/confCons-fullencryption.xml") << QStringList{}
            << QStringLiteral("it is encrypted as a whole");

        // Profiles come out in file name order, which puts "etc" before "Prod", and non-RDP
        // profiles are left out. The IPv6 host keeps its own port of 3395.
        QTest::newRow("remmina: a folder of profiles, RDP ones only, in file name order")
            << Kind::Remmina << fixture("remmina/profiles")
            << QStringList{"etc|.. .. etc x|fe80::1||||3395|0100000",
                           "Prod/Web|web01|web01.example.test||alice|EXAMPLE|3390|0111001"}
            << QString();
        // A single non-RDP profile yields no rows and is not an error.
        QTest::newRow("remmina: one profile")
            << Kind::Remmina << fixture("remmina/profiles/ssh.remmina") << QStringList{} << QString();
    }
    void documentsBecomeEntries()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(QStringList, expected);
        QFETCH(QString, error);
        const TImportDocument document = TImportFormat::Read(kind, path);
        QCOMPARE(lines(document), expected);
        if (error.isEmpty())
            QVERIFY2(document.Error.isEmpty(), qPrintable(document.Error));
        else
            QVERIFY2(document.Error.contains(error) && document.Error.contains(path), qPrintable(document.Error));
    }

    void theSamplesOfMRemoteNGKeepTheirTree_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("2.5") << fixture("mremoteng/confCons-v2_5.xml");
        QTest::newRow("2.6") << fixture("mremoteng/confCons-v2_6-inheritance.xml");
        QTest::newRow("2.6 with a user password") << fixture("mremoteng/confCons-v2_6-user-password.xml");
    }
    void theSamplesOfMRemoteNGKeepTheirTree()
    {
        QFETCH(QString, path);
        const TImportDocument document = TImportFormat::Read(Kind::MRemoteNG, path);
        QVERIFY2(document.Error.isEmpty(), qPrintable(document.Error));
        // Each entry becomes "folders/name user@domain". Top-level entries start with "/" because
        // their empty folder list joins to an empty string.
        QStringList folderAndName;
        for (const TImportEntry& e : document.Entries)
            folderAndName.append(e.Folders.join(u'/') + u'/' + e.Name + u' ' + e.User + u'@' + e.Domain);
        // The SSH connection is left out; names, users and domains inherited along the containers.
        QCOMPARE(folderAndName,
                 QStringList({"Folder1/Connection1.1 userFolder1@domainFolder1",
                              "Folder1/Connection1.2 userFolder1@domainFolder1",
                              "Folder2/Connection2.1 usernameC21@domainC21",
                              "Folder2/Folder2.1/Connection2.1.1 usernameC211@domainC2111",
                              "Folder2/Folder2.1/Folder2.1.1/Connection2.1.1.1 usernameforC2111@domainC2111",
                              "Folder2/Folder2.2/InheritalAllConnection userFolder2@folder2domain",
                              "Folder2/Folder2.2/Folder2.2.1 InheritAll/Connection2.2.1.1 InheritAll "
                              "userFolder2@folder2domain",
                              "Folder2/Folder2.2/InheritUsernameConnection userFolder2@inheritUsernameDomain",
                              "Folder2/Folder2.2/InheritDomainConnection inheritDomainUsername@folder2domain",
                              "Folder2/Folder2.2/InheritPasswordConnection inheritDomainUsername@inheritUsernameDomain",
                              "/rootConnection root@rootdomain"}));
    }

    // Each row gives a written file's path relative to the root, the keys to read back, and the
    // expected "key=value" text in key-table order.
    void writtenFilesCarryTheFormatsValues_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected");
        // The screen keys are shared by several rows: size, screen mode, colour depth and
        // autoexpand.
        const QStringList screen{"desktopheight", "desktopwidth", "screen mode id", "session bpp", "autoexpand"};

        // Besides the entry's own flags, the written file also carries keys that are not entry
        // flags, such as redirectclipboard and autoexpand.
        QTest::newRow("rts") << Kind::RoyalTS << fixture("royalts/categories.rts") << "Prod Web/web01.rdp"
                             << QStringList{"full address",   "port",
                                            "smart sizing",   "bitmapcachepersistenable",
                                            "redirectdrives", "connect to console",
                                            "autoexpand",     "redirectclipboard",
                                            "description"}
                             << "bitmapcachepersistenable=0;connect to console=1;full address=web01.example.test;"
                                "port=3390;redirectdrives=1;smart sizing=1;redirectclipboard=1;description=Front "
                                "end;autoexpand=1";
        // The blanks that the reader kept around " 443 " are gone once the port is written as an
        // integer.
        QTest::newRow("rts: blanks around the port") << Kind::RoyalTS << fixture("royalts/categories.rts")
                                                     << "Lab Test/db.rdp" << QStringList{"port"} << "port=443";
        QTest::newRow("rdg 2.7") << Kind::RDCMan << fixture("rdcman/v2_7-schema3-smartgroup.rdg")
                                 << "Group1/server1_displayname.rdp"
                                 << QStringList{"alternate shell", "audiomode",          "keyboardhook", "session bpp",
                                                "gatewayhostname", "gatewayusagemethod", "autoexpand"}
                                 << "alternate shell=alternate shell;audiomode=2;keyboardhook=1;session bpp=24;"
                                    "gatewayhostname=gatewayserverhost.innerdomain.net;gatewayusagemethod=1;"
                                    "autoexpand=1";
        // A custom size gives screen mode id 1 with an explicit width and height. Compare the next
        // row, where full screen gives mode 2 with both sizes 0.
        QTest::newRow("mremoteng: custom size, colours, gateway")
            << Kind::MRemoteNG << fixture("mremoteng/confCons-mapping.xml") << "Prod/web01.rdp"
            << (screen + QStringList{"disable wallpaper", "disable themes", "audiomode", "authentication level",
                                     "gatewayhostname", "gatewayusagemethod"})
            << "audiomode=2;desktopheight=1024;desktopwidth=1280;disable themes=1;disable wallpaper=0;screen mode "
               "id=1;session bpp=32;gatewayhostname=gw.example.test;gatewayusagemethod=1;authentication level=2;"
               "autoexpand=0";
        QTest::newRow("mremoteng: full screen, inherited colours")
            << Kind::MRemoteNG << fixture("mremoteng/confCons-mapping.xml") << "Prod/inherits.rdp" << screen
            << "desktopheight=0;desktopwidth=0;screen mode id=2;session bpp=24;autoexpand=0";
        QTest::newRow("remmina") << Kind::Remmina << fixture("remmina/profiles/web01.remmina") << "Prod/Web/web01.rdp"
                                 << (screen + QStringList{"redirectclipboard", "alternate shell", "gatewayhostname",
                                                          "gatewayusagemethod"})
                                 << "alternate shell=notepad.exe;desktopheight=1024;desktopwidth=1280;screen mode "
                                    "id=1;session bpp=32;gatewayhostname=gw.example.test;gatewayusagemethod=2;"
                                    "redirectclipboard=0;autoexpand=0";
        // A profile that uses the client's size writes mode 0, zero sizes, 16 bits per pixel and
        // autoexpand 1.
        QTest::newRow("remmina: the client's size")
            << Kind::Remmina << fixture("remmina/profiles/hostile.remmina") << "etc/.. .. etc x.rdp" << screen
            << "desktopheight=0;desktopwidth=0;screen mode id=0;session "
               "bpp=16;autoexpand=1";
    }
    void writtenFilesCarryTheFormatsValues()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        TRootFixture f;
        // The whole document must be written without error before any key is read back.
        QCOMPARE(f.WriteAll(TImportFormat::Read(kind, path)), QString());
        QCOMPARE(keys(f.Root() + u'/' + file, names), expected);
    }

    // Each row lists every item expected below the root, sorted as tree() sorts, with folders
    // ending in "/".
    void noDocumentWritesOutsideTheRootOrAPassword_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("rts") << Kind::RoyalTS << fixture("royalts/hostile-names.rts")
                             << QStringList{" abs path tab/",        " abs path tab/abs.rdp", ".. ../",
                                            ".. ../ etc passwd.rdp", ".. ../.. .. etc x.rdp", ".. ../.. .. windows.rdp",
                                            ".. ../two lines.rdp"};
        QTest::newRow("rtsz") << Kind::RoyalDocument << fixture("royaldocument/folders-and-trash.rtsx")
                              << QStringList{"10.1.2.3.rdp", "A/",        "A/looped.rdp",
                                             "Prod/",        "Prod/Web/", "Prod/Web/web01.rdp"};
        QTest::newRow("mremoteng") << Kind::MRemoteNG << fixture("mremoteng/confCons-mapping.xml")
                                   << QStringList{"10.9.8.7.rdp", "Prod/", "Prod/inherits.rdp", "Prod/web01.rdp"};
        QTest::newRow("remmina") << Kind::Remmina << fixture("remmina/profiles")
                                 << QStringList{"Prod/", "Prod/Web/", "Prod/Web/web01.rdp", "etc/",
                                                "etc/.. .. etc x.rdp"};
    }
    void noDocumentWritesOutsideTheRootOrAPassword()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(QStringList, files);
        TRootFixture f;
        QCOMPARE(f.WriteAll(TImportFormat::Read(kind, path)), QString());
        // The tree is taken from the base folder, not from the root. Anything created beside
        // Connections appears as an extra item and fails the comparison.
        QStringList expected{QStringLiteral("Connections/")};
        for (const QString& file : files)
            expected.append(QStringLiteral("Connections/") + file);
        QCOMPARE(tree(f.base.path()), expected);
        for (const QString& file : files) {
            if (file.endsWith(u'/'))
                continue;
            const QByteArray bytes = TestFiles::read(f.Root() + u'/' + file);
            // Written files are UTF-16, so two bytes make one character; a byte order mark only
            // adds one leading character and does not affect the search. No written file may
            // contain "Secret" anywhere.
            QVERIFY2(!QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
                          .contains(QLatin1String("Secret")),
                     qPrintable(file));
        }
    }

    // Entries built directly rather than by a reader, with folders or names that climb out of the
    // root or are absolute.
    void entriesMadeElsewhereStillStayInside_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("name");
        QTest::newRow("climbing folder") << QStringList{"..", ".."} << "x";
        QTest::newRow("absolute folder") << QStringList{"/etc"} << "x";
        QTest::newRow("climbing name") << QStringList{} << "../../x";
        QTest::newRow("absolute name") << QStringList{} << "/tmp/x";
    }
    void entriesMadeElsewhereStillStayInside()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, name);
        // Readers clean every name; the writer refuses on its own a caller that did not.
        TRootFixture f;
        TImportEntry e = entry(name);
        e.Folders = folders;
        QVERIFY(!TImportWriter::Write(f.Root(), e, 1, true).ok());
        QCOMPARE(tree(f.base.path()), QStringList{"Connections/"});
    }

    // Only "true" in any letter case counts. Numbers, other words, empty text and text with
    // surrounding blanks all give 0.
    void flagsAreOneOnlyForTrue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flag");
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("true") << "true" << 1;
        QTest::newRow("TRUE") << "TRUE" << 1;
        QTest::newRow("1") << "1" << 0;
        QTest::newRow("yes") << "yes" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blank around") << " true" << 0;
    }
    void flagsAreOneOnlyForTrue()
    {
        QFETCH(QString, text);
        QFETCH(int, flag);
        TImportEntry e = entry(QStringLiteral("a"));
        // Both flags take the same text, so two different record fields are checked against the
        // one rule.
        e.SmartSize = e.ConnectToConsole = text;
        TRDPFile record;
        // Apply fills the given record from the entry, with 1 as the row number that any error
        // would quote.
        QVERIFY(TImportWriter::Apply(e, 1, record).ok());
        QCOMPARE(record.SmartSizing, flag);
        QCOMPARE(record.ConnectToConsole, flag);
    }

    // ParsePort trims surrounding blanks and accepts a leading plus. It yields no value for empty
    // text, letters, an inner blank or a number too large. -1 here stands only for "no value".
    void portsMustBeWholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::newRow("plain") << "3390" << 3390;
        QTest::newRow("blanks around") << " 443 " << 443;
        QTest::newRow("sign") << "+3389" << 3389;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("word") << "rdp" << -1;
        QTest::newRow("blank inside") << "33 89" << -1;
        QTest::newRow("too large") << "99999999999" << -1;
    }
    void portsMustBeWholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QCOMPARE(TImportWriter::ParsePort(text).value_or(-1), port);
    }

    // An existing file is left untouched unless replace is set. When it is replaced, keys the
    // entry does not set (desktopwidth 1600) survive, address and port take the imported values,
    // and autoexpand 1 is added.
    void anExistingFileIsKeptOrTakesTheImportedValues()
    {
        TRootFixture f;
        const QString path = f.Root() + QStringLiteral("/Prod/web.rdp");
        const QByteArray old = "full address:s:old\r\ndesktopwidth:i:1600\r\nport:i:4000\r\n";
        QVERIFY(TestFiles::write(path, old));
        TImportEntry e = entry(QStringLiteral("web"), QStringLiteral("3390"));
        e.Folders = QStringList{QStringLiteral("Prod")};

        const auto kept = TImportWriter::Write(f.Root(), e, 1, false);
        // Without replace, the outcome is Skipped and the bytes on disk stay identical.
        QVERIFY(kept.ok() && kept.value() == TImportWriter::TOutcome::Skipped);
        QCOMPARE(TestFiles::read(path), old);

        const auto replaced = TImportWriter::Write(f.Root(), e, 1, true);
        QVERIFY(replaced.ok() && replaced.value() == TImportWriter::TOutcome::Replaced);
        QCOMPARE(keys(path, {"full address", "desktopwidth", "port", "autoexpand"}),
                 QStringLiteral("desktopwidth=1600;full address=web.example.test;port=3390;autoexpand=1"));
    }

    void aFolderThatCannotBeMadeSendsTheFileToTheRoot()
    {
        TRootFixture f;
        // A plain file named "Prod" stands where the folder "Prod" would have to be created.
        QVERIFY(TestFiles::write(f.Root() + QStringLiteral("/Prod"), "a file, not a folder"));
        TImportEntry e = entry(QStringLiteral("web"));
        e.Folders = QStringList{QStringLiteral("Prod"), QStringLiteral("Web")};
        // Write still succeeds. The expected tree shows web.rdp placed directly in the root, and
        // "Prod" without a slash because it is still a file.
        QVERIFY(TImportWriter::Write(f.Root(), e, 1, false).ok());
        QCOMPARE(tree(f.Root()), QStringList({"Prod", "web.rdp"}));
    }

    // The second row's port "33 89" fails parsing. The run stops there with one file written and
    // an error quoting the value, the row number and the entry's name.
    void aBadPortStopsTheRunAtItsRow()
    {
        TRootFixture f;
        const TImportDocument document = TImportFormat::Read(Kind::RoyalTS, fixture("royalts/bad-port.rts"));
        // Each job pairs an entry with its 1-based row number, as WriteAll does.
        QList<TImportRun::Job> jobs;
        for (int i = 0; i < document.Entries.size(); ++i)
            jobs.append({document.Entries[i], i + 1});
        TImportRun run;
        QSignalSpy finished(&run, &TImportRun::finished);
        // Start only begins the run; the result comes through finished. QSignalSpy::wait runs the
        // event loop until the signal arrives or its timeout expires.
        QVERIFY(run.Start(f.Root(), jobs, false));
        QVERIFY(finished.wait());
        // Takes the first emission's first argument, an Outcome carried in a QVariant.
        const auto outcome = finished.first().first().value<TImportRun::Outcome>();
        QCOMPARE(outcome.Written, 1);
        QCOMPARE(outcome.Error, QStringLiteral("\"33 89\" is not a valid RDP port (row 2, \"two\")."));
        QCOMPARE(tree(f.Root()), QStringList({"Prod/", "Prod/one.rdp"}));
    }

    void aRunCanBeCancelled()
    {
        TRootFixture f;
        QList<TImportRun::Job> jobs;
        for (int i = 0; i < 50; ++i)
            jobs.append({entry(QStringLiteral("s%1").arg(i)), i + 1});
        TImportRun run;
        // Cancelled while the third file is being written: that one is finished, no further one begun.
        run.SetBeforeWrite([&run](int index) {
            if (index == 2)
                run.Cancel();
        });
        QSignalSpy finished(&run, &TImportRun::finished);
        QVERIFY(run.Start(f.Root(), jobs, false));
        QVERIFY(finished.wait());
        const auto outcome = finished.first().first().value<TImportRun::Outcome>();
        // Done is 3 and three files exist: the file being written when Cancel was called is
        // completed. These entries have no folders, so the tree holds files only.
        QVERIFY(outcome.Cancelled);
        QCOMPARE(outcome.Done, 3);
        QCOMPARE(tree(f.Root()).size(), 3);
    }

    // One hundred thousand nested opening tags that are never closed. Parse must refuse the
    // document with an error about nesting rather than descend through every level.
    void deepDocumentsAreRefusedNotOverflowed()
    {
        QByteArray bytes;
        for (int i = 0; i < 100000; ++i)
            bytes += "<a>";
        const auto parsed = TXmlElement::Parse(bytes, QStringLiteral("deep.xml"));
        QVERIFY(!parsed.ok());
        QVERIFY2(parsed.error().contains(QLatin1String("nested")), qPrintable(parsed.error()));
    }
};

// QTEST_GUILESS_MAIN provides a QCoreApplication, whose event loop QSignalSpy::wait needs. The moc
// include is required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestImportReaders)
#include "tst_importreaders.moc"
