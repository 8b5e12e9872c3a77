/*
 * Tests the disk operations on connection files and folders: TConnectionFiles adding, deleting and
 * duplicating servers, and TFolderFiles adding, renaming and removing folders and checking
 * IsInside. Each test takes a snapshot of the whole run folder with entries() before acting, so a
 * refused operation can be shown to leave every entry as it was, including files placed beside the
 * root. initTestCase runs first and points the home at m_home. init then makes a new run folder
 * below that home and rebuilds the fixture tree, so no data row sees another row's changes. System
 * reasons are matched as parts of the message; fixed messages are compared whole.
 */
#include "../TestFiles.h"
#include "core/TConnectionFiles.h"
#include "core/TFolderFiles.h"
#include "core/TQVRDElementList.h"
#include "support/TPath.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
/// Every entry below `root`, hidden ones included, as sorted relative paths; folders end with "/".
QStringList entries(const QString& root)
{
    // Entries are gathered in the iterator's order, which depends on the file system; the sort at
    // the end is what lets two snapshots be compared with ==.
    QStringList all;
    // Hidden and System are included so a leftover dot-file or part file shows up as a change;
    // NoDotAndDotDot keeps the . and .. that every folder would otherwise add.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Drops the root and its separator: for root "/t" and entry "/t/Prod/db.rdp" this gives
        // "Prod/db.rdp", so the root must be passed without a trailing slash.
        const QString relative = it.filePath().mid(root.size() + 1);
        // A symbolic link to a folder gets no slash, so it is listed as a link and not as a
        // folder.
        all.append(it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? relative + u'/' : relative);
    }
    all.sort();
    return all;
}

/// Bytes no text reader would produce by itself: a UTF-16 file with a BOM, CR LF and a non-ASCII letter.
const QByteArray kUtf16Bytes = QByteArray("\xFF\xFE", 2) + QByteArray("f\0u\0l\0l\0 \0a\0:\0s\0\xFC\0\r\0\n\0", 22);
} // namespace

/// The disk side of the server and folder commands: which path, what is refused, and that nothing is ever
/// replaced, merged or written outside the connection root folder.
class TestConnectionFiles : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole test case, so the trash filled by earlier rows stays in place until the
    // test object is destroyed.
    QTemporaryDir m_home;
    // Replaced in every init(); resetting the pointer destroys the previous QTemporaryDir, and
    // with it the previous run folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Set to "<run>/Connections", one level below the run folder, so tests can put outside.rdp and
    // Empty beside the root and check that they survive.
    QString m_root;

    /// The fixture tree below the root: web01.rdp, Prod/db.rdp, Prod/Web/ (empty), Lab/notes.txt, a file
    /// "plain" where a folder might be expected, and a folder "Gone.rdp" named like a connection file.
    void buildTree()
    {
        // web01.rdp holds fixed UTF-16 bytes, so a later byte comparison shows whether anything
        // rewrote or re-encoded it.
        QVERIFY(TestFiles::write(m_root + "/web01.rdp", kUtf16Bytes));
        QVERIFY(TestFiles::write(m_root + "/Prod/db.rdp", "full address:s:db\r\n"));
        // Prod/Web is left empty: it is the folder that removeFolder expects to be removable and
        // that the name test renames.
        QVERIFY(QDir().mkpath(m_root + "/Prod/Web"));
        QVERIFY(TestFiles::write(m_root + "/Lab/notes.txt", "not a connection\n"));
        // Using this regular file as a parent folder makes the system report "Not a directory".
        QVERIFY(TestFiles::write(m_root + "/plain", "a file\n"));
        // A folder that has a connection file's name: adding the server "Gone" must refuse it, and
        // DeleteServer must not trash it.
        QVERIFY(QDir().mkpath(m_root + "/Gone.rdp"));
    }

private Q_SLOTS:
    // Runs once, before any init(), so every run folder and the trash end up under the private
    // home.
    void initTestCase() { QVERIFY(TestFiles::useOwnHome(m_home)); }

    void init()
    {
        // Below the home, so that the root and the home share one file system and the trash is the home's.
        m_dir = std::make_unique<QTemporaryDir>(m_home.path() + "/run-XXXXXX");
        // If the temporary folder is not valid, every path below it would point nowhere, so the
        // test stops here.
        QVERIFY(m_dir->isValid());
        m_root = m_dir->path() + "/Connections";
        // init() runs before every data row, so each row starts from the same tree.
        buildTree();
    }

    void insideTheRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        // Only proper descendants of the root count as inside.
        QTest::newRow("file in the root") << "/r/a.rdp" << true;
        QTest::newRow("deeper") << "/r/Prod/Web" << true;
        // The root itself is not inside it, and the root rows of renameFolder and removeFolder
        // expect a refusal for the same reason.
        QTest::newRow("the root itself") << "/r" << false;
        QTest::newRow("the root with a slash") << "/r/" << false;
        // The ".." parts are resolved before comparing: /r/Prod/../../etc is /etc.
        QTest::newRow("climbing out with ..") << "/r/Prod/../../etc" << false;
        // A bare prefix test on "/r" would accept "/root/a.rdp"; the match has to end at a path
        // separator.
        QTest::newRow("a sibling sharing the prefix") << "/root/a.rdp" << false;
    }

    void insideTheRoot()
    {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        // Every row is checked with and without a trailing slash on the root, so the result may
        // not depend on it.
        QCOMPARE(TFolderFiles::IsInside("/r", path), inside);
        QCOMPARE(TFolderFiles::IsInside("/r/", path), inside);
    }

    void unusableNamesAreRefusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        // Refused names are those that would leave the folder (empty, ".", "..", a separator) and
        // those holding a control or line-breaking character.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("a path") << "a/b" << false;
        QTest::newRow("climbing path") << "../x" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("line feed") << "a\nb" << false;
        // U+2028 breaks a line without being an ASCII control character, so it needs its own row.
        QTest::newRow("unicode line separator") << QString("a") + QChar(0x2028) + "b" << false;
        QTest::newRow("delete character") << QString("a") + QChar(127) << false;
        // Blanks at the ends are accepted as typed and not trimmed, so the files and folders carry
        // " Lab 2 " with its blanks.
        QTest::newRow("blanks at the ends are kept") << " Lab 2 " << true;
        QTest::newRow("dots inside") << "web.02" << true;
        QTest::newRow("non-ASCII") << QString::fromUtf8("B\xC3\xBCro") << true;
    }

    void unusableNamesAreRefusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, name);
        QFETCH(bool, usable);
        TQVRDElementList list;
        // The snapshot is taken before all three calls, so in a refused row none of the three may
        // have changed anything.
        const QStringList before = entries(m_dir->path());

        // One name goes to three operations: a new server in Prod, a new folder in the root, and a
        // rename of Prod/Web. All three must accept or refuse it alike.
        const auto server = TConnectionFiles::AddServer(list, m_root, m_root + "/Prod", name, TRDPFile());
        const auto added = TFolderFiles::Add(m_root, m_root, name);
        const auto renamed = TFolderFiles::Rename(m_root, m_root + "/Prod/Web", name);
        QCOMPARE(server.ok(), usable);
        QCOMPARE(added.ok(), usable);
        QCOMPARE(renamed.ok(), usable);
        if (!usable) {
            QCOMPARE(entries(m_dir->path()), before);
            // A refused server is also never added to the list.
            QCOMPARE(list.Count(), 0);
            QVERIFY2(server.error().contains("cannot be used as a connection name"), qPrintable(server.error()));
            QVERIFY2(added.error().contains("cannot be used as a folder name"), qPrintable(added.error()));
            // The server message must stay on one line even when the name holds a line feed.
            QVERIFY2(!server.error().contains(u'\n'), qPrintable(server.error()));
            return;
        }
        QCOMPARE(server.value()->RdpFile().FileName, m_root + "/Prod/" + name + ".rdp");
        QCOMPARE(server.value()->Name(), name);
        QVERIFY(QFileInfo(m_root + "/Prod/" + name + ".rdp").isFile());
        // In a usable row the folder add created root/<name>, and the rename moved Prod/Web to
        // Prod/<name> next to the new Prod/<name>.rdp.
        QVERIFY(QFileInfo(m_root + '/' + name).isDir());
        QVERIFY(QFileInfo(m_root + "/Prod/" + name).isDir());
        QVERIFY(!QFileInfo::exists(m_root + "/Prod/Web"));
    }

    void addServerWritesANewFileOnly_data()
    {
        QTest::addColumn<QString>("folder"); // below the root
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error"); // part of the message; empty when the file is written
        QTest::newRow("in the root") << ""
                                     << "web02"
                                     << "";
        QTest::newRow("beside a server in a folder") << "/Prod"
                                                     << "db2"
                                                     << "";
        QTest::newRow("existing file is not replaced") << ""
                                                       << "web01"
                                                       << "already exists";
        QTest::newRow("a folder named like the file") << ""
                                                      << "Gone"
                                                      << "already exists";
        // Missing is never created, so the system's own reason has to reach the message.
        QTest::newRow("folder removed behind the tree") << "/Missing"
                                                        << "x"
                                                        << "No such file or directory";
        QTest::newRow("folder that is a regular file") << "/plain"
                                                       << "x"
                                                       << "Not a directory";
        // "/.." resolves to the run folder, the root's parent.
        QTest::newRow("folder outside the root") << "/.."
                                                 << "x"
                                                 << "not inside the connection folder";
    }

    void addServerWritesANewFileOnly()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, error);
        TQVRDElementList list;
        const QStringList before = entries(m_dir->path());
        TRDPFile record;
        record.FullAddress = "10.0.0.9";
        // Taken one second early, so a file time stored with coarser resolution still counts as
        // not earlier than the start.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);

        const auto added = TConnectionFiles::AddServer(list, m_root, m_root + folder, name, record);
        if (!error.isEmpty()) {
            QVERIFY(!added.ok());
            QVERIFY2(added.error().contains(error), qPrintable(added.error()));
            // A refusal leaves the tree unchanged and web01.rdp identical byte for byte; this also
            // covers the row that names web01.
            QCOMPARE(entries(m_dir->path()), before);
            QCOMPARE(TestFiles::read(m_root + "/web01.rdp"), kUtf16Bytes);
            QCOMPARE(list.Count(), 0);
            return;
        }
        QVERIFY2(added.ok(), qPrintable(added.error()));
        const QString path = m_root + folder + '/' + name + ".rdp";
        TQVRDElement* e = added.value();
        QCOMPARE(e->RdpFile().FileName, path);
        QVERIFY(e->RdpFile().LastWriteTime >= started);
        QCOMPARE(list.FindByFileName(path), e);
        // The file on disk must hold exactly what the element's record serializes to.
        QCOMPARE(TestFiles::read(path), e->RdpFile().ToBytes());
        // Exactly one entry more: no part file is left beside it.
        QStringList expected = before;
        // Made relative to the run folder, in the same form that entries() lists.
        expected.append(path.mid(m_dir->path().size() + 1));
        expected.sort();
        QCOMPARE(entries(m_dir->path()), expected);
        // The file has the permissions of any new file, not those of a private temporary one.
        QVERIFY(QFileInfo(path).permissions().testFlag(QFileDevice::ReadGroup) ||
                QFileInfo(m_root + "/web01.rdp").permissions() == QFileInfo(path).permissions());
    }

    void addServerAfterDeleteGivesTheOldElementTheNewValues()
    {
        // Elements stay while the program runs: the one of a deleted file must not show (and later save) the
        // values of the file that was there before.
        TQVRDElementList list;
        // The element is read from the file, so its address is the file's "db".
        auto old = list.Add(m_root + "/Prod/db.rdp");
        QVERIFY(old.ok());
        QCOMPARE(old.value()->RdpFile().FullAddress, QStringLiteral("db"));
        // The file goes to the trash, but its element stays in the list.
        QVERIFY(TConnectionFiles::DeleteServer(m_root, m_root + "/Prod/db.rdp").ok());
        TRDPFile record;
        record.FullAddress = "db-new";
        const auto added = TConnectionFiles::AddServer(list, m_root, m_root + "/Prod", "db", record);
        QVERIFY2(added.ok(), qPrintable(added.error()));
        // AddServer must reuse the element already listed under that file name and overwrite its
        // record, not add a second element.
        QCOMPARE(added.value(), old.value());
        QCOMPARE(list.Count(), 1);
        QCOMPARE(old.value()->RdpFile().FullAddress, QStringLiteral("db-new"));
    }

    void deleteServer_data()
    {
        QTest::addColumn<QString>("path"); // below the root
        QTest::addColumn<bool>("deleted");
        QTest::newRow("connection file") << "/web01.rdp" << true;
        QTest::newRow("in a folder") << "/Prod/db.rdp" << true;
        // A missing file and a folder named like a connection file both fail with the fixed
        // message below.
        QTest::newRow("removed behind the tree") << "/none.rdp" << false;
        QTest::newRow("a folder named like a file") << "/Gone.rdp" << false;
        // outside.rdp really exists beside the root, so only the inside check can refuse this row.
        QTest::newRow("outside the root") << "/../outside.rdp" << false;
    }

    void deleteServer()
    {
        QFETCH(QString, path);
        QFETCH(bool, deleted);
        // Written in every row so the outside row has a real target; it is part of the snapshot
        // and must survive.
        QVERIFY(TestFiles::write(m_dir->path() + "/outside.rdp", "x"));
        const QStringList before = entries(m_dir->path());
        const QString full = m_root + path;
        const TStatus status = TConnectionFiles::DeleteServer(m_root, full);
        QCOMPARE(status.ok(), deleted);
        if (!deleted) {
            // Every refusal gives this one fixed message, which names the path as passed and not
            // the system's reason.
            QCOMPARE(status.error(),
                     QStringLiteral("Error deleting file \"%1\"! Check file rights and file attributes.").arg(full));
            QCOMPARE(entries(m_dir->path()), before);
            return;
        }
        QVERIFY(!QFileInfo::exists(full));
        // Into the desktop's trash, where it can be taken back.
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
        // Looks for the file by name in the trash of the private home. Each row trashes a
        // different name, so files left there by earlier rows cannot match by accident. On failure
        // the message lists the home's contents.
        QVERIFY2(QFileInfo::exists(trash + '/' + TPath::fileName(full)), qPrintable(entries(m_home.path()).join(',')));
    }

    void duplicate_data()
    {
        QTest::addColumn<QString>("source"); // below the root
        QTest::addColumn<QString>("copy");   // below the root; empty when refused
        // The copy gets the source's file name with CopyOf in front and stays in the same folder.
        QTest::newRow("beside the original") << "/web01.rdp"
                                             << "/CopyOfweb01.rdp";
        QTest::newRow("in a folder") << "/Prod/db.rdp"
                                     << "/Prod/CopyOfdb.rdp";
        // The test writes CopyOfweb01.rdp itself, and duplicating it adds a second CopyOf in
        // front.
        QTest::newRow("a copy of the copy") << "/CopyOfweb01.rdp"
                                            << "/CopyOfCopyOfweb01.rdp";
        // Prod/CopyOfdb.rdp is written first with other content; Duplicate must refuse instead of
        // replacing it.
        QTest::newRow("copy name taken") << "/Prod/db.rdp"
                                         << "";
        QTest::newRow("source removed behind the tree") << "/none.rdp"
                                                        << "";
    }

    void duplicate()
    {
        QFETCH(QString, source);
        QFETCH(QString, copy);
        // The copy-of-copy source gets bytes that differ from web01's, so a copy taken from the
        // wrong file would show.
        if (source.startsWith("/CopyOf"))
            QVERIFY(TestFiles::write(m_root + source, kUtf16Bytes + "copy"));
        // Every refused row gets the blocking file, including the row whose source is missing,
        // where it must make no difference.
        if (copy.isEmpty())
            QVERIFY(TestFiles::write(m_root + "/Prod/CopyOfdb.rdp", "mine"));
        TQVRDElementList list;
        const QStringList before = entries(m_dir->path());
        const QByteArray sourceBytes = TestFiles::read(m_root + source);

        const auto made = TConnectionFiles::Duplicate(list, m_root, m_root + source);
        if (copy.isEmpty()) {
            QVERIFY(!made.ok());
            QVERIFY2(made.error().startsWith("Error duplicate file!\n"), qPrintable(made.error()));
            QVERIFY2(made.error().contains(m_root), qPrintable(made.error()));
            QCOMPARE(entries(m_dir->path()), before);
            // Only the row with the taken name has an existing source; there the blocking file
            // must keep its own content.
            if (QFileInfo::exists(m_root + source))
                QCOMPARE(TestFiles::read(m_root + "/Prod/CopyOfdb.rdp"), QByteArray("mine"));
            return;
        }
        QVERIFY2(made.ok(), qPrintable(made.error()));
        // DuplicatePath must name the same file that Duplicate wrote.
        QCOMPARE(TConnectionFiles::DuplicatePath(m_root + source), m_root + copy);
        QCOMPARE(TestFiles::read(m_root + copy), sourceBytes);
        QCOMPARE(TestFiles::read(m_root + source), sourceBytes);
        // Exactly one new entry, the copy, with no temporary file left beside it.
        QCOMPARE(entries(m_dir->path()).size(), before.size() + 1);
    }

    void duplicateAfterDeleteGivesTheOldElementTheCopysValues()
    {
        TQVRDElementList list;
        // The first copy is made here and then looked up or added as an element through list.Add.
        QVERIFY(TConnectionFiles::Duplicate(list, m_root, m_root + "/Prod/db.rdp").ok());
        auto copy = list.Add(m_root + "/Prod/CopyOfdb.rdp");
        QVERIFY(copy.ok());
        // The copy goes to the trash while its element stays listed. The source is then changed
        // and duplicated again, so the old element must take on the new copy's values.
        QVERIFY(TConnectionFiles::DeleteServer(m_root, m_root + "/Prod/CopyOfdb.rdp").ok());
        QVERIFY(TestFiles::write(m_root + "/Prod/db.rdp", "full address:s:changed\r\n"));
        QVERIFY(TConnectionFiles::Duplicate(list, m_root, m_root + "/Prod/db.rdp").ok());
        QCOMPARE(copy.value()->RdpFile().FullAddress, QStringLiteral("changed"));
    }

    void addFolder_data()
    {
        QTest::addColumn<QString>("parent"); // below the root
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error"); // the system's reason; empty when created
        QTest::newRow("in the root") << ""
                                     << "New"
                                     << "";
        QTest::newRow("in a folder") << "/Prod/Web"
                                     << "Inner"
                                     << "";
        // An existing folder or file of that name gives the system's "File exists".
        QTest::newRow("exists") << ""
                                << "Prod"
                                << "File exists";
        QTest::newRow("a file of the name exists") << ""
                                                   << "plain"
                                                   << "File exists";
        // The system reasons in these rows are only part of a message that must also name the
        // root.
        QTest::newRow("parent removed behind the tree") << "/Missing"
                                                        << "New"
                                                        << "No such file or directory";
        QTest::newRow("parent is a regular file") << "/plain"
                                                  << "New"
                                                  << "Not a directory";
        QTest::newRow("parent outside the root") << "/.."
                                                 << "New"
                                                 << "not inside the connection folder";
    }

    void addFolder()
    {
        QFETCH(QString, parent);
        QFETCH(QString, name);
        QFETCH(QString, error);
        const QStringList before = entries(m_dir->path());
        const auto added = TFolderFiles::Add(m_root, m_root + parent, name);
        if (!error.isEmpty()) {
            QVERIFY(!added.ok());
            QVERIFY2(added.error().contains(error), qPrintable(added.error()));
            // Every refusal message must contain the root path.
            QVERIFY2(added.error().contains(m_root), qPrintable(added.error()));
            QCOMPARE(entries(m_dir->path()), before);
            return;
        }
        QVERIFY2(added.ok(), qPrintable(added.error()));
        QVERIFY(QFileInfo(m_root + parent + '/' + name).isDir());
    }

    void renameFolder_data()
    {
        QTest::addColumn<QString>("folder"); // below the root
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error"); // part of the message; empty when renamed
        QTest::newRow("top level") << "/Lab"
                                   << "Test"
                                   << "";
        QTest::newRow("nested, with its files") << "/Prod"
                                                << "Production"
                                                << "";
        // A rename that changes only the letter case must succeed and move the contents along.
        QTest::newRow("only the letter case") << "/Lab"
                                              << "lab"
                                              << "";
        // Gone.rdp is an empty folder. POSIX rename would replace an empty target folder, so this
        // row shows that an empty one is kept too.
        QTest::newRow("an empty folder of the name is not replaced") << "/Lab"
                                                                     << "Gone.rdp"
                                                                     << "already exists";
        QTest::newRow("a folder with files is not merged") << "/Lab"
                                                           << "Prod"
                                                           << "already exists";
        QTest::newRow("a file of the name is not replaced") << "/Lab"
                                                            << "plain"
                                                            << "already exists";
        QTest::newRow("removed behind the tree") << "/Missing"
                                                 << "New"
                                                 << "No such file or directory";
        // An empty folder part means the root itself, and renaming it is refused.
        QTest::newRow("the root itself") << ""
                                         << "Other"
                                         << "not inside the connection folder";
    }

    void renameFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, error);
        const QStringList before = entries(m_dir->path());
        // The folder's own contents as relative paths, to compare with the contents of the folder
        // under its new name.
        const QStringList inside = entries(m_root + folder);
        const auto renamed = TFolderFiles::Rename(m_root, m_root + folder, name);
        if (!error.isEmpty()) {
            QVERIFY(!renamed.ok());
            QVERIFY2(renamed.error().contains(error), qPrintable(renamed.error()));
            QCOMPARE(entries(m_dir->path()), before);
            return;
        }
        QVERIFY2(renamed.ok(), qPrintable(renamed.error()));
        // The new folder sits in the old folder's parent, under the new name.
        const QString target = TPath::folder(m_root + folder) + name;
        QVERIFY(!QFileInfo::exists(m_root + folder));
        QCOMPARE(entries(target), inside);
        // The entry count is unchanged: everything moved, and nothing was copied or left behind.
        QCOMPARE(entries(m_dir->path()).size(), before.size());
    }

    void renameFolderToItsOwnNameChangesNothing()
    {
        const QStringList before = entries(m_dir->path());
        // Renaming to the current name succeeds and touches nothing, instead of failing with
        // "already exists".
        const auto renamed = TFolderFiles::Rename(m_root, m_root + "/Prod", "Prod");
        QVERIFY2(renamed.ok(), qPrintable(renamed.error()));
        QCOMPARE(entries(m_dir->path()), before);
    }

    void removeFolder_data()
    {
        QTest::addColumn<QString>("folder"); // below the root
        QTest::addColumn<bool>("removed");
        QTest::newRow("empty") << "/Prod/Web" << true;
        // Any content blocks removal, whether connection files or not, and a single hidden file
        // counts as well.
        QTest::newRow("holds files that are not connections") << "/Lab" << false;
        QTest::newRow("holds a hidden file only") << "/Hidden" << false;
        QTest::newRow("holds connections") << "/Prod" << false;
        QTest::newRow("removed behind the tree") << "/Missing" << false;
        // A regular file is not a folder and is left alone.
        QTest::newRow("a regular file") << "/plain" << false;
        QTest::newRow("the root itself") << "" << false;
        // Empty is a real empty folder beside the root, so only the inside check can refuse it.
        QTest::newRow("outside the root") << "/../Empty" << false;
    }

    void removeFolder()
    {
        QFETCH(QString, folder);
        QFETCH(bool, removed);
        // Hidden holds only a dot-file; it is made in every row and is part of the snapshot.
        QVERIFY(TestFiles::write(m_root + "/Hidden/.directory", "[Desktop Entry]\n"));
        QVERIFY(QDir().mkpath(m_dir->path() + "/Empty"));
        const QStringList before = entries(m_dir->path());
        const TStatus status = TFolderFiles::Remove(m_root, m_root + folder);
        QCOMPARE(status.ok(), removed);
        if (!removed) {
            // Every refusal gives this one fixed message with the path as passed.
            QCOMPARE(status.error(), QStringLiteral("Error remove folder \"%1\"").arg(m_root + folder));
            QCOMPARE(entries(m_dir->path()), before);
            return;
        }
        QVERIFY(!QFileInfo::exists(m_root + folder));
    }
};

// Runs with a core application object only; no widgets are needed.
QTEST_GUILESS_MAIN(TestConnectionFiles)
#include "tst_connectionfiles.moc"
