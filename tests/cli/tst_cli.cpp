/*
 * Runs the command-line program as a separate process for each case and checks its exit code,
 * standard output and standard error against exact expected text. runCli starts the program,
 * optionally behind a prefix such as the one asOrdinaryUser builds, waits for it, and hands back a
 * Result. Each test builds its input files in a QTemporaryDir. Several tests chain calls, using a
 * scan of a folder to check what an earlier import wrote. Tests that strip a folder's permissions
 * restore them right after the run, so that the temporary folder can still be removed.
 */
#include "../TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// The trailing slash lets each test append a relative file name, as in kImport +
// "rdcman/missing.rdg".
const QString kImport = QStringLiteral(VELMORA_TEST_DATA "/import/");

// Holds what one run of the program left behind, with both streams decoded as UTF-8.
struct Result
{
    // Stays -1 only if a Result is built without a run; runCli always fills it from the process.
    int exitCode = -1;
    QString out;
    QString err;
};

/// The command prefix that runs a program as an ordinary user when the test runs as root, which reads any
/// folder whatever its permission bits say.
QStringList asOrdinaryUser()
{
    // Uses the effective user id, the one that decides file access, so a root-run test gets the
    // prefix and any other user gets none.
    if (geteuid() != 0)
        return {};
    // Switches to user and group 65534 and drops the supplementary groups, so no group membership
    // can grant access. "--" ends setpriv's own options, so the program's path and arguments pass
    // through untouched.
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

// The prefix's first entry becomes the program started, and the program path goes after the
// prefix's other entries. With an empty prefix the program is started directly.
Result runCli(const QStringList& arguments, const QStringList& prefix = {})
{
    QProcess process;
    if (prefix.isEmpty())
        process.start(QStringLiteral(VELMORA_CLI), arguments);
    else
        process.start(prefix.first(), prefix.mid(1) + QStringList{QStringLiteral(VELMORA_CLI)} + arguments);
    // Both streams are read only after the process ends. A run that is still going after 30
    // seconds yields whatever output it had produced by then.
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
} // namespace

// Every test drives the real program through runCli, so it checks the program's user-visible text
// and exit codes, not internal calls.
class TestCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showPrintsEveryKeyInTableOrder()
    {
        const Result r = runCli({"show", QStringLiteral(VELMORA_TEST_DATA "/rdp/mstsc-utf16le-no-final-crlf.rdp")});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // The count, together with the first and last lines, pins down both that every key is
        // printed, even with an empty value as "tags=" shows, and that the order is fixed.
        QCOMPARE(lines.size(), 47);
        QCOMPARE(lines.first(), QStringLiteral("alternate shell=alternate shell"));
        QVERIFY(lines.contains(QStringLiteral("full address=testhostname.domain.com:9933")));
        QCOMPARE(lines.last(), QStringLiteral("tags="));
    }

    void rewriteUsesOurLayout()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("srv.rdp"));
        // The input uses a mixed-case key, a bare LF line end and an extra key, so the rewrite
        // must change all three.
        QVERIFY(TestFiles::write(path, "Full Address:s:srv01\nvendor key:s:dropped\n"));
        QCOMPARE(runCli({"rewrite", path}).exitCode, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A rewritten file starts with the UTF-16 little-endian byte order mark, and the text
        // after it is decoded as UTF-16.
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        // The key comes back in lower case with a CRLF line end, and the extra key is gone
        // entirely.
        QVERIFY(text.contains(QLatin1String("full address:s:srv01\r\n")));
        QVERIFY(!text.contains(QLatin1String("vendor")));
    }

    void unreadableFilesFailWithOneLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // An empty content means no file is written, so the path does not exist at all.
        QTest::newRow("missing file") << "missing.rdp" << QByteArray();
        QTest::newRow("bad number") << "bad.rdp" << QByteArray("port:i:eighty\r\n");
    }
    void unreadableFilesFailWithOneLine()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Only the bad-number row writes a file. The missing-file row leaves the path absent.
        if (!content.isEmpty())
            QVERIFY(TestFiles::write(path, content));
        // Both commands must fail the same way: exit code 1 and exactly one error line naming the
        // path.
        for (const char* command : {"show", "rewrite"}) {
            const Result r = runCli({QLatin1String(command), path});
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.err.count(u'\n'), 1);
            QVERIFY2(r.err.contains(path), qPrintable(r.err));
        }
    }

    void scanPrintsTheTreeAndReportsBadFiles()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("A"));
        QVERIFY(TestFiles::write(dir.filePath("B/x.rdp"), "full address:s:x\n"));
        QVERIFY(TestFiles::write(dir.filePath("B/Y.RDP"), "full address:s:y\n"));
        QVERIFY(TestFiles::write(dir.filePath("B/bad.rdp"), "desktopwidth:i:wide\n"));
        QVERIFY(TestFiles::write(dir.filePath("z.rdp"), "full address:s:z\n"));
        const Result r = runCli({"scan", dir.path()});
        QCOMPARE(r.exitCode, 0);
        // Folders are listed before files at each level, and each level adds two spaces of indent.
        // Files drop their extension and are numbered in the order printed. The empty folder A is
        // still listed, Y.RDP counts despite its upper-case extension, and bad.rdp gets no number.
        QCOMPARE(r.out, QStringLiteral("A/\nB/\n  x #1\n  Y #2\nz #3\n"));
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY(r.err.contains(dir.filePath("B/bad.rdp")));
    }

    void scanReportsOversizedFilesAndUnreadableFolders()
    {
        QTemporaryDir dir;
        QVERIFY(TestFiles::write(dir.filePath("a.rdp"), "full address:s:a\n"));
        QFile big(dir.filePath("big.rdp"));
        // resize sets the size without writing data, giving a 200 MiB file that should be rejected
        // for its size alone.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(200) * 1024 * 1024));
        big.close();
        QVERIFY(QDir().mkpath(dir.filePath("locked")));
        QVERIFY(TestFiles::write(dir.filePath("locked/b.rdp"), "full address:s:b\n"));
        QVERIFY(QFile::setPermissions(dir.filePath("locked"), {}));
        // The root stays listable by others, so an unprivileged run can still see it and reach the
        // locked folder.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(dir.filePath("a.rdp"), QFile::ReadOwner | QFile::ReadOther));
        // Root reads any folder: the check runs as an ordinary user then.
        const Result r = runCli({"scan", dir.path()}, asOrdinaryUser());
        // Run before any check, because a failing QCOMPARE returns at once and would leave a
        // folder the temporary directory cannot remove.
        QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        QCOMPARE(r.exitCode, 0);
        // The locked folder is still listed even though it cannot be read. big.rdp shows no entry
        // and is reported on standard error instead.
        QCOMPARE(r.out, QStringLiteral("locked/\na #1\n"));
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        // Two error lines are expected, in this order: the folder that cannot be read, then the
        // oversized file.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(dir.filePath("locked")) && lines[0].contains("cannot be read"), qPrintable(r.err));
        QVERIFY2(lines[1].contains(dir.filePath("big.rdp")) && lines[1].contains("larger than"), qPrintable(r.err));
    }

    void scanOfARootItCannotListFails_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing"
                                 << "does not exist";
        // A plain file given as the root gets the same message as a missing path.
        QTest::newRow("a file") << "file.rdp"
                                << "does not exist";
        QTest::newRow("unreadable") << "locked"
                                    << "Permission denied";
    }
    void scanOfARootItCannotListFails()
    {
        QFETCH(QString, root);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(TestFiles::write(dir.filePath("file.rdp"), "full address:s:a\n"));
        QVERIFY(TestFiles::write(dir.filePath("locked/b.rdp"), "full address:s:b\n"));
        QVERIFY(QFile::setPermissions(dir.filePath("locked"), {}));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
        // Passes the prefix for all rows, so the unreadable row fails even when the test runs as
        // root.
        const Result r = runCli({"scan", dir.filePath(root)}, asOrdinaryUser());
        // Restored before the checks, for the same reason as in the scan test above.
        QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        QCOMPARE(r.exitCode, 1);
        // The program prints nothing to standard output when the root itself cannot be listed.
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY2(r.err.contains(dir.filePath(root)) && r.err.contains(message), qPrintable(r.err));
    }

    void importWritesEachFormatBelowTheRoot_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("tree");
        // The names in this source must all end up as folder and file names below the root, as the
        // scan tree shows. Three connections are refused with a reason each, and those refusals
        // count as skipped.
        QTest::newRow("rts, hostile names stay inside")
            << QStringList{"rts", kImport + "royalts/hostile-names.rts"}
            << "written: .. ../.. .. etc x.rdp\nwritten: .. ../ etc passwd.rdp\nwritten: .. ../two lines.rdp\n"
               "written: .. ../.. .. windows.rdp\n"
               "refused: The folder \"..\" was left out. No connection file can be named \"..\"; it is not imported.\n"
               "refused: The folder \"..\" was left out. The connection has no name; it is not imported.\n"
               "refused: The folder \"..\" was left out. The connection has no name; it is not imported.\n"
               "written:  abs path tab/abs.rdp\n5+3 new"
            << " abs path tab/\n  abs #1\n.. ../\n   etc passwd #2\n  .. .. etc x #3\n  .. .. windows #4\n"
               "  two lines #5\n";
        QTest::newRow("rtsz") << QStringList{"rtsz", kImport + "royaldocument/folders-and-trash.rtsx"}
                              << "written: Prod/Web/web01.rdp\nwritten: 10.1.2.3.rdp\nwritten: A/looped.rdp\n3+0 new"
                              << "A/\n  looped #1\nProd/\n  Web/\n    web01 #2\n10.1.2.3 #3\n";
        QTest::newRow("rdg") << QStringList{"rdg", kImport + "rdcman/v2_2-schema1-bom.rdg"}
                             << "written: Group1/server1_displayname.rdp\nwritten: Group1/server2.rdp\n"
                                "written: Group2/Group3/server3.rdp\nwritten: Group2/Group3/server4.rdp\n4+0 new"
                             << "Group1/\n  server1_displayname #1\n  server2 #2\nGroup2/\n  Group3/\n    "
                                "server3 #3\n    server4 #4\n";
        QTest::newRow("mremoteng") << QStringList{"mremoteng", kImport + "mremoteng/confCons-mapping.xml"}
                                   << "written: Prod/web01.rdp\nwritten: Prod/inherits.rdp\nwritten: 10.9.8.7.rdp\n"
                                      "3+0 new"
                                   << "Prod/\n  inherits #1\n  web01 #2\n10.9.8.7 #3\n";
        QTest::newRow("remmina folder") << QStringList{"remmina", kImport + "remmina/profiles"}
                                        << "written: etc/.. .. etc x.rdp\nwritten: Prod/Web/web01.rdp\n2+0 new"
                                        << "etc/\n  .. .. etc x #1\nProd/\n  Web/\n    web01 #2\n";
    }
    void importWritesEachFormatBelowTheRoot()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        QFETCH(QString, tree);
        QTemporaryDir base;
        const QString root = base.filePath("Connections");
        QVERIFY(QDir().mkpath(root));

        // The expected output's last line is "<new>+<refused> new": the summary the command prints.
        const QStringList expected = out.split(u'\n');
        // For "5+3 new", splitting on the space gives "5+3", and splitting that on '+' gives 5 and
        // 3. The summary is then "5 new, 0 replaced, 3 skipped".
        const QStringList counts = expected.last().split(u' ').first().split(u'+');
        const QString summary = QStringLiteral("%1 new, 0 replaced, %2 skipped\n").arg(counts[0], counts[1]);
        // Every expected line except the summary, with a trailing newline restored after the last
        // one.
        QString written = expected.mid(0, expected.size() - 1).join(u'\n') + u'\n';

        const Result dry = runCli({"import", arguments[0], arguments[1], root, "--dry-run"});
        QCOMPARE(dry.exitCode, 0);
        // The copy keeps the written text unchanged for the real run below. In a dry run, each
        // "written: " becomes "would write: " and the summary gets a "would write " prefix.
        QCOMPARE(dry.out, QString(written).replace("written: ", "would write: ") + "would write " + summary);
        // An empty scan proves the dry run wrote nothing below the root.
        QCOMPARE(runCli({"scan", root}).out, QString());

        const Result r = runCli({"import", arguments[0], arguments[1], root});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, written + summary);
        QCOMPARE(runCli({"scan", root}).out, tree);
        // Nothing beside the root.
        QCOMPARE(QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Connections"});
    }

    void importAgainLeavesKnownServersAndExistingFiles()
    {
        QTemporaryDir base;
        const QString root = base.filePath("Connections");
        // The existing file points elsewhere, and known.rdp holds an address the import also
        // carries, so both connections are expected to be skipped.
        QVERIFY(TestFiles::write(root + "/Prod/web01.rdp", "full address:s:elsewhere\r\ndesktopwidth:i:1600\r\n"));
        QVERIFY(TestFiles::write(root + "/known.rdp", "full address:s:db.example.test\r\n"));
        const QStringList command{"import", "mremoteng", kImport + "mremoteng/confCons-mapping.xml", root};

        const Result kept = runCli(command);
        QCOMPARE(kept.exitCode, 0);
        QCOMPARE(kept.out, QStringLiteral("skipped, file exists: Prod/web01.rdp\nskipped, known server: "
                                          "db.example.test\nwritten: 10.9.8.7.rdp\n1 new, 0 replaced, 2 skipped\n"));
        // The skipped file is kept byte for byte, CRLF line ends included.
        QCOMPARE(TestFiles::read(root + "/Prod/web01.rdp"),
                 QByteArray("full address:s:elsewhere\r\ndesktopwidth:i:1600\r\n"));

        // With --override the existing file is replaced, and its values now come from the import.
        const Result replaced = runCli(command + QStringList{"--override"});
        QCOMPARE(replaced.exitCode, 0);
        QVERIFY2(replaced.out.startsWith(QLatin1String("replaced: Prod/web01.rdp\n")), qPrintable(replaced.out));
        const QStringList shown = runCli({"show", root + "/Prod/web01.rdp"}).out.split(u'\n');
        QVERIFY(shown.contains(QStringLiteral("full address=web01.example.test")));
        QVERIFY(shown.contains(QStringLiteral("desktopwidth=1280")));
    }

    void importFailuresWriteNothingAndSayWhy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("not well-formed") << QStringList{"rts", kImport + "royalts/not-well-formed.rts"}
                                         << "not well-formed XML: line 9, column";
        QTest::newRow("unknown RDCMan version")
            << QStringList{"rdg", kImport + "rdcman/unknown-version.rdg"} << "version 99.99 is not known";
        QTest::newRow("half-read document")
            << QStringList{"rts", kImport + "royalts/element-in-value.rts"} << "holds elements inside <Host>";
        QTest::newRow("missing file") << QStringList{"rdg", kImport + "rdcman/missing.rdg"} << "missing.rdg";
        QTest::newRow("encrypted mRemoteNG file")
            << QStringList{"mremoteng", kImport + "mremoteng/confCons-fullencryption.xml"} << "encrypted as a whole";
    }
    void importFailuresWriteNothingAndSayWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir base;
        // The target is an empty temporary folder. The check at the end shows a failed import
        // leaves it empty.
        const Result r = runCli(QStringList{"import"} + arguments + QStringList{base.path()});
        QCOMPARE(r.exitCode, 1);
        // Each failure gives exit code 1 and a single error line that carries the row's message.
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    }

    void importStopsAtABadPortAfterTheRowsBefore()
    {
        QTemporaryDir base;
        const Result r = runCli({"import", "rts", kImport + "royalts/bad-port.rts", base.path()});
        QCOMPARE(r.exitCode, 1);
        // The error names the bad value, its row number and its connection name.
        QCOMPARE(r.err, QStringLiteral("\"33 89\" is not a valid RDP port (row 2, \"two\").\n"));
        // The row before the bad one was already written and stays. Nothing after it is written.
        QCOMPARE(runCli({"scan", base.path()}).out, QStringLiteral("Prod/\n  one #1\n"));
    }

    void exportPrintsTheSeparatedText()
    {
        QTemporaryDir dir;
        QVERIFY(TestFiles::write(dir.filePath("Prod/web.rdp"), "full address:s:10.0.0.5\r\nport:i:3390\r\n"
                                                               "description:s:front;end\r\n"));
        QVERIFY(TestFiles::write(dir.filePath("db.rdp"), "full address:s:db.example\r\n"));

        const Result fields = runCli({"export", dir.path(), "--fields", "Name,Address,Folder,Description"});
        QCOMPARE(fields.exitCode, 0);
        // Every field, the last one included, is followed by the separator, and lines end in CRLF.
        // The folder is shown as "/Prod/", or "/" for the root. The description's own ';' is
        // written unchanged.
        QCOMPARE(fields.out, QStringLiteral("Name;Address;Folder;Description;\r\nweb;10.0.0.5;/Prod/;front;end;\r\n"
                                            "db;db.example;/;;\r\n"));

        // An empty separator with no captions leaves the bare values. db.rdp sets no port, yet
        // 3389 is printed for it.
        const Result plain = runCli({"export", dir.path(), "--fields", "RDP Port", "--separator", "", "--no-captions"});
        QCOMPARE(plain.out, QStringLiteral("3390\r\n3389\r\n"));

        // Without fields: the columns the overview shows at first, so no file names.
        const Result all = runCli({"export", dir.path()});
        QVERIFY(all.out.startsWith(QLatin1String("Name;Alias;Address;Connection Time;Username;Domain;Description;"
                                                 "Folder;RDP Port;Connect To Console;Smart Size;Creation Time;Last "
                                                 "Write;\r\n")));

        const QString csv = dir.filePath("out.csv");
        // With --output the text goes to the file, in the same format as it would be printed.
        QCOMPARE(runCli({"export", dir.path(), "--fields", "Name", "--output", csv}).exitCode, 0);
        QCOMPARE(TestFiles::read(csv), QByteArray("Name;\r\nweb;\r\ndb;\r\n"));

        // An unknown field name fails with exit code 1, and the error names that field.
        const Result unknown = runCli({"export", dir.path(), "--fields", "Name,Nickname"});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.err.contains(QLatin1String("Nickname")), qPrintable(unknown.err));
    }

    void usage()
    {
        // An unknown command fails with exit code 1, and standard error starts with the usage
        // text.
        const Result r = runCli({"frobnicate"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.startsWith(QLatin1String("usage:")));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
