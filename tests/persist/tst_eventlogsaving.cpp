#include "../TestFiles.h"
#include "persist/TEventLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

/// The log file follows the log while the program runs, so that a crash loses only the last moment.
class TestEventLogSaving : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("qvrd.log")); }
    QByteArray onDisk() const { return TestFiles::read(path()); }
    static void add(TEventLog& log, const QString& message)
    {
        log.AddLog(QStringLiteral("web"), message, {}, TLogLevel::Info);
    }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    void entriesReachTheDiskWhileEntriesKeepComing()
    {
        TEventLog log;
        QVERIFY(log.LoadLog(path()).isEmpty());
        log.SaveInBackground(path(), 300ms);
        // An entry every 50 ms for 1.5 s: each interval's save happens all the same, not after the last entry.
        QElapsedTimer clock;
        clock.start();
        int added = 0;
        bool savedWhileAdding = false;
        while (clock.elapsed() < 1500) {
            add(log, QStringLiteral("entry %1").arg(++added));
            QTest::qWait(50);
            savedWhileAdding = savedWhileAdding || onDisk().contains("entry 1;");
        }
        QVERIFY(savedWhileAdding);
        // The file ends up as the final save would write it: newest first, in the log's format.
        QString expected;
        for (const TLogEntry& entry : log.Entries())
            expected += TLogFileFormat::FormatLine(entry) + QStringLiteral("\r\n");
        QVERIFY(expected.startsWith(QStringLiteral("INFO;")) && expected.contains(QStringLiteral(";web;entry 1;")));
        QTRY_COMPARE(QString::fromUtf8(onDisk()), expected);
    }

    void theFinalSaveIsTheLastWord()
    {
        // A large log keeps the worker busy for a while; the final save must not be overtaken by it.
        TEventLog log;
        QVERIFY(log.LoadLog(path()).isEmpty());
        for (int i = 0; i < 100000; ++i)
            add(log, QStringLiteral("old entry %1 with some text to make the file long").arg(i));
        log.SaveInBackground(path(), 0ms);
        add(log, QStringLiteral("saved in the background"));
        QTest::qWait(1); // the worker starts
        add(log, QStringLiteral("Application Stop"));
        QVERIFY(log.SaveLog(path()).ok());
        QTest::qWait(300); // anything still on its way arrives
        QVERIFY(onDisk().startsWith("INFO;") && onDisk().left(200).contains(";web;Application Stop;"));
        QCOMPARE(onDisk().count('\n'), 100002);
    }

    void aFailingSaveIsReportedOnceAndRecovers()
    {
        const QString folder = m_dir.filePath(QStringLiteral("later"));
        const QString inFolder = folder + QStringLiteral("/qvrd.log");
        TEventLog log;
        QSignalSpy failed(&log, &TEventLog::backgroundSaveFailed);
        log.SaveInBackground(inFolder, 50ms);
        add(log, QStringLiteral("one"));
        QVERIFY(failed.wait());
        add(log, QStringLiteral("two"));
        add(log, QStringLiteral("three"));
        QVERIFY(!failed.wait(500));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toString(), "Error saving LOG File \"" + inFolder + "\"!");

        QVERIFY(QDir().mkpath(folder));
        add(log, QStringLiteral("four"));
        QTRY_VERIFY(TestFiles::read(inFolder).startsWith("INFO;"));
        QCOMPARE(TestFiles::read(inFolder).count('\n'), 4);
    }
};

QTEST_GUILESS_MAIN(TestEventLogSaving)
#include "tst_eventlogsaving.moc"
