/*
 * Checks TFolderScanner, which fills the TServerTreeModel and the TQVRDElementList from a folder
 * of connection files. It also checks TFolderListing, which can take the listing separately and
 * pass it to Apply. The cases cover ordering, which names count as connection files, hidden
 * entries and links, files that fail to load, undecodable names, oversized files and unreadable
 * folders. They also cover numbers kept across refreshes, pictures of connected elements, stored
 * history days, absolute indexes and selection restore. Each test starts from an empty root folder
 * inside one temporary folder that lives as long as the test object.
 */
#include "../TestFiles.h"
#include "core/TFolderListing.h"
#include "core/TFolderScanner.h"
#include "core/THistory.h"
#include "core/TQVRDElementList.h"
#include "core/TRDPFile.h"
#include "core/TServerTreeModel.h"
#include "persist/TIniFile.h"
#include "persist/TLogEventTable.h"
#include "persist/TOptions.h"
#include "persist/TQVSettings.h"
#include "support/TDateFormat.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void touch(const QString& path, const QByteArray& bytes = "full address:s:srv\r\n")
{
    // Writes a minimal connection file by default. The tests rely on TestFiles::write creating
    // missing parent folders such as B or .hidden.
    QVERIFY(TestFiles::write(path, bytes));
}

/// A file or folder whose name holds bytes that are not valid in the file-name encoding: Qt cannot name it.
bool createRaw(const QString& folder, const QByteArray& name, bool isFolder)
{
    // The path is built from raw bytes with the encoded folder path, because a QString cannot hold
    // the invalid name.
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    if (isFolder)
        return ::mkdir(path.constData(), 0755) == 0;
    // O_EXCL makes creation fail if the name already exists, so a leftover entry makes the check
    // fail instead of being reused.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
    const char content[] = "full address:s:srv\r\n";
    // The length leaves out the array's terminating zero, and a short write counts as failure.
    const bool written = fd >= 0 && ::write(fd, content, sizeof content - 1) == qsizetype(sizeof content - 1);
    // close runs whenever the open succeeded, even after a failed write, because it is evaluated
    // before written.
    return fd >= 0 && ::close(fd) == 0 && written;
}

/// Checks file permissions as an ordinary user for as long as it lives. Root reads any folder, whatever its
/// permission bits say; as root only this thread's file-system identity changes, and back at the end.
class TOrdinaryUser
{
public:
    TOrdinaryUser()
    {
        // Only root needs the switch, since any other user is already bound by the permission
        // bits.
        if (geteuid() != 0)
            return;
        setfsuid(kNobody);
        // setfsuid returns the previous file-system identity rather than an error. The second call
        // therefore shows whether the first one took effect.
        m_active = setfsuid(kNobody) == int(kNobody);
    }
    ~TOrdinaryUser()
    {
        // Restores root's file-system identity, which an ordinary user never changed.
        if (geteuid() == 0)
            setfsuid(0);
    }
    TOrdinaryUser(const TOrdinaryUser&) = delete;
    TOrdinaryUser& operator=(const TOrdinaryUser&) = delete;
    /// False when permissions are still ignored (root without the right to change its identity).
    bool Works() const { return geteuid() != 0 || m_active; }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_active = false;
};

/// The tree the way the command-line companion prints it, one node a line.
QString dump(const TServerTreeModel& tree, const QModelIndex& parent = {}, int depth = 0)
{
    QString text;
    // Walks depth first, so each node's children follow it, indented two spaces per level.
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex index = tree.index(row, 0, parent);
        const int number = index.data(TTreeModel::NodeDataRole).toInt();
        text += QString(depth * 2, u' ') + index.data().toString();
        // A node whose NodeDataRole number is 0 is printed as a folder with a trailing slash. Any
        // other node is printed as its name and number, for example "  x #1".
        text += number == 0 ? QStringLiteral("/\n") : QStringLiteral(" #%1\n").arg(number);
        text += dump(tree, index, depth + 1);
    }
    return text;
}
} // namespace

class TestFolderScanner : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // All tests work under this subfolder, so init can remove and recreate it while the temporary
    // folder itself stays.
    QString root() const { return m_dir.path() + QStringLiteral("/root"); }

private Q_SLOTS:
    void init()
    {
        // Clearing the folder before each test keeps one test's files out of the next.
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
    }

    void foldersFirstThenConnections()
    {
        QDir().mkpath(root() + "/A");
        touch(root() + "/B/x.rdp");
        touch(root() + "/B/Y.RDP");
        touch(root() + "/z.rdp");
        TQVRDElementList list;
        TServerTreeModel tree;
        QAbstractItemModelTester tester(&tree);
        TFolderScanner scanner(list, tree);
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        // Folders come before files on each level. Names are sorted without regard to case, so x
        // comes before Y. Connections are numbered from 1 in that order, and the empty folder A is
        // still listed.
        QCOMPARE(dump(tree), QStringLiteral("A/\nB/\n  x #1\n  Y #2\nz #3\n"));
        const QModelIndex folder = tree.index(0, 0);
        // Folders and connections carry different picture indexes for the normal and the selected
        // state.
        QCOMPARE(folder.data(TTreeModel::ImageIndexRole).toInt(), 6);
        QCOMPARE(folder.data(TTreeModel::SelectedImageIndexRole).toInt(), 7);
        const QModelIndex server = tree.index(2, 0);
        QCOMPARE(server.data(TTreeModel::ImageIndexRole).toInt(), 0);
        QCOMPARE(server.data(TTreeModel::SelectedImageIndexRole).toInt(), 4);
    }

    void connectionFileTest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isConnection");
        QTest::newRow("upper case extension") << "A.RDP" << true;
        QTest::newRow("longer extension") << "a.rdpx" << false;
        QTest::newRow("rdp in the middle") << "notes.rdp.txt" << false;
        QTest::newRow("no dot") << "rdp" << false;
        // A name that is only the extension counts, and the extension is matched regardless of
        // case.
        QTest::newRow("only the extension") << ".rdp" << true;
        QTest::newRow("dotted name") << "web.01.rdp" << true;
    }
    void connectionFileTest()
    {
        QFETCH(QString, name);
        QFETCH(bool, isConnection);
        QCOMPARE(TFolderListing::IsConnectionFileName(name), isConnection);
    }

    void lookAlikesHiddenEntriesAndLinks()
    {
        touch(root() + "/a.rdpx");
        touch(root() + "/notes.rdp.txt");
        touch(root() + "/rdp");
        touch(root() + "/.hidden/h.rdp");
        touch(root() + "/.dot.rdp");
        QDir().mkpath(root() + "/folder.rdp");
        QFile::link(root() + "/missing.rdp", root() + "/dangling.rdp");
        QFile::link(root(), root() + "/loop");
        TQVRDElementList list;
        TServerTreeModel tree;
        TFolderScanner scanner(list, tree);
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        // The numbers are stripped so only names are compared. Hidden folders and files are
        // listed, and a folder named like a connection file stays a folder. The dangling link is
        // left out, and the link back to root appears as a folder with no children.
        QCOMPARE(dump(tree).replace(QRegularExpression(" #\\d+"), QString()),
                 QStringLiteral(".hidden/\n  h\nfolder.rdp/\nloop/\n.dot\n"));
    }

    void badFileIsSkippedAndReported()
    {
        touch(root() + "/a.rdp");
        // The port value is not a number, so this file fails to load.
        touch(root() + "/b.rdp", "port:i:abc\r\n");
        touch(root() + "/c.rdp");
        TQVRDElementList list;
        TServerTreeModel tree;
        TFolderScanner scanner(list, tree);
        const QList<TScanError> errors = scanner.RefreshConnections(root());
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0].FileName, root() + "/b.rdp");
        // The error names the offending value. a and c keep consecutive numbers because the bad
        // file gets no element.
        QVERIFY(errors[0].Message.contains("abc"));
        QCOMPARE(dump(tree), QStringLiteral("a #1\nc #2\n"));
    }

    void undecodableNamesAreReportedNotListed()
    {
        // Listed under its decoded name, such a file read as a new connection with default values (the decoded
        // path does not exist) and saving it created a second file.
        // Qt cannot name these entries either, so the folder cleanup in init() would leave them behind.
        const QByteArray rawRoot = QFile::encodeName(root());
        // The guard runs on every exit, including a failed check, so these entries do not outlive
        // the test.
        const auto removeRaw = qScopeGuard([&rawRoot] {
            ::unlink((rawRoot + "/bad\xFF.rdp").constData());
            ::unlink((rawRoot + "/notes\xFF.txt").constData());
            ::rmdir((rawRoot + "/F\xFE").constData());
        });
        touch(root() + "/a.rdp");
        QVERIFY(createRaw(root(), "bad\xFF.rdp", false));
        QVERIFY(createRaw(root(), "F\xFE", true));
        QVERIFY(createRaw(root(), "notes\xFF.txt", false));
        touch(root() + "/c.rdp");
        TQVRDElementList list;
        TServerTreeModel tree;
        TFolderScanner scanner(list, tree);
        const QList<TScanError> errors = scanner.RefreshConnections(root());
        // Undecodable names get no node and no element, while the valid files around them are
        // numbered as usual.
        QCOMPARE(dump(tree), QStringLiteral("a #1\nc #2\n"));
        QCOMPARE(list.Count(), 2);
        // There are two errors, not three, because the undecodable .txt file is not a connection
        // file and is passed over without a report.
        QCOMPARE(errors.size(), 2);
        // The reported name writes each invalid byte as a backslash escape, so the message stays
        // printable.
        QCOMPARE(errors[0].FileName, root() + "/bad\\xFF.rdp");
        QCOMPARE(errors[1].FileName, root() + "/F\\xFE");
        for (const TScanError& error : errors) {
            QVERIFY2(error.Message.contains(error.FileName), qPrintable(error.Message));
            QVERIFY2(error.Message.contains("not valid in the file-name encoding"), qPrintable(error.Message));
        }

        // The listing taken on a worker thread reports them the same way and reads no record for them.
        const TFolderListing listing = TFolderListing::Take(root(), true, [](const QString&) { return false; });
        // The undecodable folder is not among Folders. Files keeps an entry for the undecodable
        // file, with an error and no record.
        QCOMPARE(listing.Folders.size(), size_t(0));
        QCOMPARE(listing.Files.size(), size_t(4));
        QCOMPARE(listing.Files[1].Name, QStringLiteral("bad\\xFF.rdp"));
        QVERIFY(!listing.Files[1].Record);
        QVERIFY(!listing.Files[1].Error.isEmpty());
    }

    void oversizedFileIsReportedNotRead_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("readAhead");
        QTest::addColumn<bool>("reported");
        // Read ahead: the window takes the listing on a worker and reads the files there.
        QTest::newRow("at the limit") << TRDPFile::MaxFileSize << false << false;
        QTest::newRow("one byte over") << TRDPFile::MaxFileSize + 1 << false << true;
        QTest::newRow("one byte over, read ahead") << TRDPFile::MaxFileSize + 1 << true << true;
        QTest::newRow("200 MB, read ahead") << qint64(200) * 1024 * 1024 << true << true;
    }
    void oversizedFileIsReportedNotRead()
    {
        QFETCH(qint64, size);
        QFETCH(bool, readAhead);
        QFETCH(bool, reported);
        touch(root() + "/a.rdp");
        // Sparse: costs no disk, and reading it would cost the whole size in memory.
        QFile big(root() + "/big.rdp");
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(size));
        big.close();
        TQVRDElementList list;
        TServerTreeModel tree;
        TFolderScanner scanner(list, tree);
        TFolderListing listing = TFolderListing::Take(root(), true, [readAhead](const QString&) { return !readAhead; });
        const QList<TScanError> errors = scanner.Apply(root(), listing);
        // A refused file gets neither a node nor an element, and the small file is still listed.
        QCOMPARE(dump(tree), reported ? QStringLiteral("a #1\n") : QStringLiteral("a #1\nbig #2\n"));
        QCOMPARE(errors.size(), reported ? 1 : 0);
        if (reported) {
            QCOMPARE(errors[0].FileName, root() + "/big.rdp");
            QVERIFY2(errors[0].Message.contains(root() + "/big.rdp") && errors[0].Message.contains("larger than"),
                     qPrintable(errors[0].Message));
        }
    }

    void fileWithoutAKnownSizeIsReadUpToTheLimit()
    {
        // A device reports size 0 and never ends: reading it whole never returned.
        TRDPFile record(QStringLiteral("/dev/zero"));
        // Load has to give up once MaxFileSize is passed and report it the same way as an
        // oversized file.
        const TStatus status = record.Load();
        QVERIFY(!status);
        QVERIFY2(status.error().contains("larger than"), qPrintable(status.error()));
    }

    void unreadableFolderIsReported_data()
    {
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QString>("tree");
        // A locked subfolder is still shown, empty, next to the readable one.
        QTest::newRow("subfolder") << "/locked"
                                   << "locked/\nopen/\n  b #1\n";
        // When the root itself is locked, the tree stays empty and the single error names the
        // root.
        QTest::newRow("root") << ""
                              << "";
    }
    void unreadableFolderIsReported()
    {
        QFETCH(QString, locked);
        QFETCH(QString, tree);
        touch(root() + "/locked/a.rdp");
        touch(root() + "/open/b.rdp");
        const QString folder = root() + locked;
        // The ordinary user must reach everything but the locked folder, whatever the umask.
        for (const QString& path : {m_dir.path(), root(), root() + "/open", root() + "/locked"})
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(root() + "/open/b.rdp").constData(), 0644) == 0);
        // Mode 0 removes every permission. The guard on the next line restores it even when a
        // check fails.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0) == 0);
        const auto unlock = qScopeGuard([&folder] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
        TQVRDElementList list;
        TServerTreeModel model;
        TFolderScanner scanner(list, model);
        QList<TScanError> errors;
        {
            // Only the scan runs under the ordinary identity. It goes back to root when the block
            // ends, before the checks and the chmod that unlocks the folder.
            TOrdinaryUser user;
            if (!user.Works())
                QSKIP("Running as root without the right to check permissions as another user");
            errors = scanner.RefreshConnections(root());
        }
        QCOMPARE(dump(model), tree);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0].FileName, folder);
        QVERIFY2(errors[0].Message.contains(folder) && errors[0].Message.contains("cannot be read"),
                 qPrintable(errors[0].Message));

        // An empty folder that can be read is no error.
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY(QDir().mkpath(root() + "/empty"));
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
    }

    void numbersSurviveRefreshesAndDeletions()
    {
        touch(root() + "/a.rdp");
        touch(root() + "/b.rdp");
        TQVRDElementList list;
        TServerTreeModel tree;
        TFolderScanner scanner(list, tree);
        int created = 0;
        // Counts each element the scanner creates, to show that a second scan over unchanged files
        // creates none.
        scanner.SetElementCreated([&](TQVRDElement*) { ++created; });
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        const QString first = dump(tree);
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        QCOMPARE(dump(tree), first);
        QCOMPARE(created, 2);

        QFile::remove(root() + "/a.rdp");
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        touch(root() + "/c.rdp");
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        // b keeps #2 after a is deleted, and the new c takes #3 rather than reusing 1.
        QCOMPARE(dump(tree), QStringLiteral("b #2\nc #3\n"));
        // The list counts three because a's element stays in it; only its node goes when its file
        // is deleted.
        QCOMPARE(list.Count(), 3);
    }

    void connectedElementKeepsItsIcons()
    {
        touch(root() + "/a.rdp");
        TQVRDElementList list;
        TServerTreeModel tree;
        TFolderScanner scanner(list, tree);
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        TQVRDElement* e = list.At(0);
        e->Connected = true;
        e->SetImageIndex(1);
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        // The rescan sets one index for both states on the node and on the element, replacing the
        // 1 set above, and reuses the existing element.
        QCOMPARE(tree.index(0, 0).data(TTreeModel::ImageIndexRole).toInt(), 59);
        QCOMPARE(tree.index(0, 0).data(TTreeModel::SelectedImageIndexRole).toInt(), 59);
        QCOMPARE(e->ImageIndex, 59);
        QCOMPARE(list.Count(), 1);
    }

    void storedDayGoesToNewElementsOnly()
    {
        touch(root() + "/a.rdp");
        touch(root() + "/b.rdp");
        const QString iniPath = m_dir.filePath("qvrd.ini");
        const TDateFormat dates(QLocale::c());
        const QDate yesterday = QDate::currentDate().addDays(-1);
        {
            TIniFile ini(iniPath);
            QVERIFY(ini.WriteDate("History", root() + "/a.rdp", yesterday, dates).ok());
            // This history entry names a path with no file, so the scan creates no element for it.
            QVERIFY(ini.WriteString("History", root() + "/gone.rdp", "1/1/2020").ok());
        }
        // The block above has already closed the first TIniFile, so this one reads everything it
        // wrote.
        TIniFile ini(iniPath);
        TOptions options;
        TLogEventTable logEvents;
        TQVSettings settings(ini, options, logEvents, dates);
        settings.ReadHistory();
        TQVRDElementList list;
        THistory history(list, settings);
        TServerTreeModel tree;
        TFolderScanner scanner(list, tree);
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        // Created gives the elements made by the last scan, and only those receive a stored day.
        history.ApplyStoredDays(scanner.Created());
        TQVRDElement* a = list.FindByFileName(root() + "/a.rdp");
        QCOMPARE(a->LastUsed.date(), yesterday);
        a->LastUsed = QDateTime::currentDateTime();
        // The second scan creates nothing, so the stored day does not overwrite today's use of a.
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        history.ApplyStoredDays(scanner.Created());
        QCOMPARE(a->LastUsed.date(), QDate::currentDate());
        // b has no stored day and stays without a last-used time.
        QVERIFY(!list.FindByFileName(root() + "/b.rdp")->LastUsed.isValid());
    }

    void fileGoneSinceTheListingIsLeftOut()
    {
        // A listing taken on a worker is applied later; a file removed meanwhile must not come back as a
        // connection with default values.
        touch(root() + "/a.rdp");
        touch(root() + "/gone.rdp");
        // The listing is taken while gone.rdp exists and applied only after that file is removed.
        TFolderListing listing = TFolderListing::Take(root(), true);
        QVERIFY(QFile::remove(root() + "/gone.rdp"));
        TQVRDElementList list;
        TServerTreeModel tree;
        TFolderScanner scanner(list, tree);
        // Apply leaves the vanished file out without reporting an error.
        QVERIFY(scanner.Apply(root(), listing).isEmpty());
        QCOMPARE(list.Count(), 1);
        QCOMPARE(tree.NodeCount(), 1);
        QVERIFY(!list.FindByFileName(root() + "/gone.rdp"));
    }

    void missingRootGivesEmptyTree()
    {
        TQVRDElementList list;
        TServerTreeModel tree;
        TFolderScanner scanner(list, tree);
        QVERIFY(scanner.RefreshConnections(root() + "/nothing").isEmpty());
        // A root that does not exist is no error and gives no rows.
        QCOMPARE(tree.rowCount(), 0);
    }

    void absoluteIndexes()
    {
        touch(root() + "/B/x.rdp");
        touch(root() + "/z.rdp");
        TQVRDElementList list;
        TServerTreeModel tree;
        TFolderScanner scanner(list, tree);
        QVERIFY(scanner.RefreshConnections(root()).isEmpty());
        // Absolute indexes count every node depth first from 0, so B is 0, x is 1, z is 2, and 3
        // is past the end.
        QCOMPARE(tree.NodeCount(), 3);
        const QModelIndex x = tree.NodeAtAbsoluteIndex(1);
        QCOMPARE(x.data().toString(), QStringLiteral("x"));
        QCOMPARE(tree.AbsoluteIndex(x), 1);
        QCOMPARE(tree.AbsoluteIndex(tree.index(1, 0)), 2);
        QVERIFY(!tree.NodeAtAbsoluteIndex(3).isValid());
    }

    void restoredSelection_data()
    {
        QTest::addColumn<int>("old");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("restored");
        // An old index past the last node becomes count minus one, so 7 with 5 nodes gives 4.
        QTest::newRow("index past the end steps back") << 7 << 5 << 4;
        QTest::newRow("index inside stays") << 2 << 5 << 2;
        QTest::newRow("nothing selected") << -1 << 5 << -1;
        // With no nodes there is nothing to select, whatever the old index.
        QTest::newRow("empty tree") << 3 << 0 << -1;
    }
    void restoredSelection()
    {
        QFETCH(int, old);
        QFETCH(int, count);
        QFETCH(int, restored);
        QCOMPARE(TServerTreeModel::RestoredSelectionIndex(old, count), restored);
    }
};

QTEST_GUILESS_MAIN(TestFolderScanner)
#include "tst_folderscanner.moc"
