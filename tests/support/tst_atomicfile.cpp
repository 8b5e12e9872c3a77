#include "../TestFiles.h"
#include "support/TAtomicFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using TCreated = TAtomicFile::TCreated;

/// Both ways a file is written: through a file without a name, and through the hidden staging file that file
/// systems without unnamed files need. Whatever the way, a reader sees the old file or the whole new one, and
/// a folder holds nothing else afterwards.
class TestAtomicFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList entries() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static mode_t mode(const QString& file)
    {
        struct stat info
        {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
    }
    static void addWays()
    {
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("unnamed file") << true;
        QTest::newRow("staging file") << false;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        for (const QString& name : entries())
            QVERIFY(QFile::remove(path(name)));
    }
    void cleanup() { TAtomicFile::useUnnamedFiles(true); }

    void createNewNeverReplaces_data() { addWays(); }
    void createNewNeverReplaces()
    {
        QFETCH(bool, unnamed);
        TAtomicFile::useUnnamedFiles(unnamed);
        QCOMPARE(TAtomicFile::createNew(path("a.rdp"), "first"), TCreated::Written);
        QCOMPARE(TestFiles::read(path("a.rdp")), QByteArray("first"));
        // A new file gets the permissions the user's mask gives, like any other new file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(mode(path("a.rdp")), mode_t(0666 & ~mask));

        QCOMPARE(TAtomicFile::createNew(path("a.rdp"), "second"), TCreated::Exists);
        QCOMPARE(TestFiles::read(path("a.rdp")), QByteArray("first"));
        // A link to nowhere is something there as well.
        QVERIFY(QFile::link(path("nowhere"), path("b.rdp")));
        QCOMPARE(TAtomicFile::createNew(path("b.rdp"), "second"), TCreated::Exists);
        QVERIFY(!QFileInfo::exists(path("nowhere")));
        QCOMPARE(entries(), (QStringList{"a.rdp", "b.rdp"}));
    }

    void aKilledWritersLeftoverIsTakenUp_data() { addWays(); }
    void aKilledWritersLeftoverIsTakenUp()
    {
        QFETCH(bool, unnamed);
        TAtomicFile::useUnnamedFiles(unnamed);
        // What a writer killed between writing and renaming leaves: the staging file, no lock held.
        QVERIFY(TestFiles::write(path(".a.rdp.velmora-save"), "half"));
        QCOMPARE(TAtomicFile::createNew(path("a.rdp"), "new"), TCreated::Written);
        QCOMPARE(TestFiles::read(path("a.rdp")), QByteArray("new"));
        QCOMPARE(entries(), QStringList{"a.rdp"});

        QVERIFY(TestFiles::write(path(".a.rdp.velmora-save"), "half"));
        QVERIFY(TAtomicFile::write(path("a.rdp"), "replaced").ok());
        QCOMPARE(TestFiles::read(path("a.rdp")), QByteArray("replaced"));
        QCOMPARE(entries(), QStringList{"a.rdp"});
    }

    void writeReplacesThroughALink_data() { addWays(); }
    void writeReplacesThroughALink()
    {
        QFETCH(bool, unnamed);
        TAtomicFile::useUnnamedFiles(unnamed);
        QVERIFY(TestFiles::write(path("target.rdp"), "old"));
        QVERIFY(QFile::setPermissions(path("target.rdp"), QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(path("target.rdp"), path("link.rdp")));
        QVERIFY(TAtomicFile::write(path("link.rdp"), "new").ok());
        QCOMPARE(TestFiles::read(path("target.rdp")), QByteArray("new"));
        QVERIFY(QFileInfo(path("link.rdp")).isSymLink());
        // The file keeps its permissions.
        QCOMPARE(mode(path("target.rdp")), mode_t(0600));
        QCOMPARE(entries(), (QStringList{"link.rdp", "target.rdp"}));
    }

    void aMissingFolderIsAFailureWithItsReason_data() { addWays(); }
    void aMissingFolderIsAFailureWithItsReason()
    {
        QFETCH(bool, unnamed);
        TAtomicFile::useUnnamedFiles(unnamed);
        errno = 0;
        QCOMPARE(TAtomicFile::createNew(path("missing/a.rdp"), "x"), TCreated::CreateFailed);
        QCOMPARE(errno, ENOENT);
        const TStatus status = TAtomicFile::write(path("missing/a.rdp"), "x");
        QVERIFY(!status);
        QVERIFY2(status.error().contains("missing/a.rdp"), qPrintable(status.error()));
        QVERIFY(entries().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
