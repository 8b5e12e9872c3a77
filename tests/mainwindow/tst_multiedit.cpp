#include "TWindowFixture.h"
#include "core/TBatchSave.h"
#include "mainwindow/editor/TFormServerAdd.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/editor/TSettingsPanelCommands.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/overview/TOverviewModel.h"
#include "mainwindow/widgets/TRibbon.h"

#include <QActionEvent>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <functional>

namespace {
/// Holds the writer before the file with the given index until the test lets it go on.
struct TWriterHold
{
    int at = -1;
    std::atomic_bool held = false;
    QSemaphore release;

    void Attach(TBatchSave& save)
    {
        save.SetBeforeWrite([this](int index) {
            if (index != at)
                return;
            held = true;
            // Bounded, so that a failing test cannot hang in the window's destructor.
            release.tryAcquire(1, 10000);
        });
    }
};

/// The longest gap between the ticks of a 5 ms timer: how long the event loop was held up at once.
class TStallProbe
{
public:
    TStallProbe()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_worst = std::max(m_worst, now - m_last);
            m_last = now;
        });
    }
    void Start()
    {
        m_clock.start();
        m_last = 0;
        m_worst = 0;
        m_timer.start();
    }
    qint64 WorstMs()
    {
        m_timer.stop();
        return std::max(m_worst, m_clock.elapsed() - m_last);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

/// Counts the showings of the progress dialog.
class TWatch : public QObject
{
public:
    int progressShown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("MultiEditProgress"))
            ++progressShown;
        return false;
    }
};

QProgressDialog* progressDialog(TWindowFixture& f)
{
    return f.Window().findChild<QProgressDialog*>(QStringLiteral("MultiEditProgress"));
}
} // namespace

/// The multi-server edit: the files are written on a worker behind a progress dialog while the window stays
/// responsive, and every element ends up as its file is.
class TestMultiEdit : public QObject
{
    Q_OBJECT

    /// Connection files srv000.rdp ... with "compression" off and no user name, so that the edit below
    /// changes both.
    static void writeServers(TWindowFixture& f, int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString path = f.Root() + QStringLiteral("srv%1.rdp").arg(i, 3, 10, QLatin1Char('0'));
            QDir().mkpath(f.Root());
            TRDPFile record(path);
            record.FullAddress = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250);
            record.Description = QStringLiteral("rack %1").arg(i);
            record.Compression = 0;
            QVERIFY(record.SaveAs(path));
        }
    }

    /// The overview's elements in row order: the order the edit writes them in.
    static QList<TQVRDElement*> rows(TWindowFixture& f)
    {
        QList<TQVRDElement*> elements;
        const TOverviewModel& model = f.Window().Overview().Model();
        for (int row = 0; row < model.rowCount(); ++row)
            elements.append(model.Element(row));
        return elements;
    }

    static bool changed(const TRDPFile& record)
    {
        return record.UserName == QStringLiteral("eve") && record.Compression == 1;
    }

    /// Whether the element's record holds the values its file holds.
    static bool memoryEqualsDisk(const TQVRDElement& element)
    {
        TRDPFile inMemory = element.RdpFile();
        TRDPFile onDisk(inMemory.FileName);
        return onDisk.Load() && onDisk.ToBytes() == inMemory.ToBytes();
    }

    /// Selects every overview row with the keyboard and runs "Edit Servers": the dialog gets the user name
    /// "eve" typed and "Compression" ticked, then `beforeOk` runs and OK is clicked.
    static void runMultiEdit(TWindowFixture& f, const std::function<void()>& beforeOk = {})
    {
        TFrameOverview& overview = f.Window().Overview();
        overview.FillOverview();
        QTableView& list = overview.List();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(overview.Model().index(0, 0)).center());
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(overview.SelectedElements().size(), overview.Model().rowCount());

        TFormServerAdd& dialog = f.Window().ServerDialog();
        QTimer::singleShot(0, &dialog, [&dialog, beforeOk] {
            TFrameServer& editor = dialog.Editor();
            QTest::keyClicks(editor.EditUsername, "eve");
            editor.Pages().setCurrentIndex(4);
            // On the box itself: the row is wider than the part of a check box that takes clicks.
            QTest::mouseClick(editor.CheckBoxCompression, Qt::LeftButton, {},
                              QPoint(5, editor.CheckBoxCompression->height() / 2));
            QVERIFY(editor.CheckBoxCompression->isChecked());
            if (beforeOk)
                beforeOk();
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        f.Trigger("mitOverviewEditServer");
    }

private Q_SLOTS:
    void everyFileAndElementChangeWithOneRecentRebuild_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("progressMayShow");
        QTest::newRow("three servers: no progress dialog flashes") << 3 << false;
        QTest::newRow("300 servers") << 300 << true;
    }

    void everyFileAndElementChangeWithOneRecentRebuild()
    {
        QFETCH(int, count);
        QFETCH(bool, progressMayShow);
        TWindowFixture f;
        writeServers(f, count);
        f.Open();
        TWatch watch;
        QSignalSpy recentRebuilds(&f.Window().Ribbon(), &TRibbon::recentEntriesChanged);
        qApp->installEventFilter(&watch);
        TStallProbe probe;
        runMultiEdit(f, [&probe] { probe.Start(); });
        const qint64 worst = probe.WorstMs();
        qApp->removeEventFilter(&watch);

        QCOMPARE(f.Prompt.messages, QStringList{"Multiple Servers changed!"});
        const QList<TQVRDElement*> elements = rows(f);
        QCOMPARE(elements.size(), count);
        for (const TQVRDElement* e : elements) {
            QVERIFY2(changed(e->RdpFile()), qPrintable(e->Name()));
            QVERIFY2(memoryEqualsDisk(*e), qPrintable(e->Name()));
            QCOMPARE(e->RdpFile().Description, QStringLiteral("rack %1").arg(e->Name().mid(3).toInt()));
        }
        QCOMPARE(recentRebuilds.size(), 1);
        QCOMPARE(f.Window().Ribbon().RecentActions().size(), count + 2); // separator, header, entries
        if (!progressMayShow)
            QCOMPARE(watch.progressShown, 0);
        // Writing on the window's thread held it for seconds at this size; a slice is a few milliseconds.
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("event loop held for %1 ms").arg(worst)));
        f.Window().close();
    }

    void cancelKeepsAWrittenPrefixAndMemoryEqualToDisk()
    {
        TWindowFixture f;
        const int count = 300;
        writeServers(f, count);
        f.Open();
        TWriterHold hold;
        hold.at = 100;
        hold.Attach(f.Window().Editing().BatchSave());
        // Once the progress dialog shows while the writer is held at its file, Cancel is clicked.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&f, &hold, &poll] {
            QProgressDialog* progress = progressDialog(f);
            if (!hold.held || !progress || !progress->isVisible())
                return;
            poll.stop();
            QPushButton* cancel = progress->findChild<QPushButton*>();
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
            hold.release.release();
        });
        poll.start();
        runMultiEdit(f);

        // The file the writer was at when Cancel came is finished; none after it is begun.
        QCOMPARE(f.Prompt.messages, QStringList{"Cancelled: 101 of 300 servers were changed."});
        const QList<TQVRDElement*> elements = rows(f);
        for (int row = 0; row < count; ++row) {
            const TQVRDElement& e = *elements[row];
            QVERIFY2(memoryEqualsDisk(e), qPrintable(e.Name()));
            QCOMPARE(changed(e.RdpFile()), row <= hold.at);
        }
        f.Window().close();
    }

    void writeErrorStopsAtTheFileAndNamesIt_data()
    {
        QTest::addColumn<bool>("folderVanishes");
        QTest::newRow("a folder where the file was") << false;
        QTest::newRow("the file's folder vanished") << true;
    }

    void writeErrorStopsAtTheFileAndNamesIt()
    {
        QFETCH(bool, folderVanishes);
        TWindowFixture f;
        writeServers(f, 40);
        // In a folder of its own between two others, so that it is neither the first nor the last row.
        for (const char* file : {"a/first.rdp", "m/lost.rdp", "z/last.rdp"})
            QVERIFY(TestFiles::write(f.Root() + file, "full address:s:x\r\n"));
        f.Open();
        f.Window().Overview().FillOverview();
        const QList<TQVRDElement*> elements = rows(f);
        const TQVRDElement* lost = f.Element("lost");
        const int failing = int(elements.indexOf(lost));
        QVERIFY(failing > 0 && failing < elements.size() - 1);
        const QString path = lost->RdpFile().FileName;
        // Root may write anywhere: the write is made impossible by the file system's shape instead.
        if (folderVanishes) {
            QVERIFY(QDir(f.Root() + "m").removeRecursively());
        } else {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        }

        runMultiEdit(f);

        QCOMPARE(f.Prompt.messages.size(), 1);
        QVERIFY2(f.Prompt.messages.first().contains(path), qPrintable(f.Prompt.messages.first()));
        for (int row = 0; row < elements.size(); ++row) {
            const TQVRDElement& e = *elements[row];
            QCOMPARE(changed(e.RdpFile()), row < failing);
            if (row != failing)
                QVERIFY2(memoryEqualsDisk(e), qPrintable(e.Name()));
        }
        f.Window().close();
    }

    // The owner cannot go back to the event loop (the application quits), or goes away under the worker.
    void batchSaveStoppedWithoutTheEventLoop_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("finished at once") << false;
        QTest::newRow("destroyed") << true;
    }

    void batchSaveStoppedWithoutTheEventLoop()
    {
        QFETCH(bool, destroyed);
        QTemporaryDir dir;
        QList<TBatchSave::Job> jobs;
        for (int i = 0; i < 20; ++i) {
            TRDPFile record(dir.path() + QStringLiteral("/s%1.rdp").arg(i));
            QVERIFY(record.SaveAs(record.FileName));
            jobs.append({i, record});
        }
        TRecordChanges changes;
        changes.SetText(&TRDPFile::UserName, "eve");
        auto save = std::make_unique<TBatchSave>();
        QSignalSpy saved(save.get(), &TBatchSave::saved);
        QSignalSpy finished(save.get(), &TBatchSave::finished);
        TWriterHold hold;
        hold.at = 5;
        hold.Attach(*save);
        QVERIFY(save->Start(jobs, changes));
        QTRY_VERIFY(hold.held);
        save->Cancel();
        hold.release.release();
        if (destroyed) {
            save.reset();
        } else {
            save->Finish();
            QVERIFY(!save->Running());
            QCOMPARE(saved.size(), 6);
            QCOMPARE(finished.size(), 1);
            const auto outcome = finished.first().first().value<TBatchSave::Outcome>();
            QCOMPARE(outcome.Written, 6);
            QVERIFY(outcome.Cancelled);
        }
        // Nothing is left on its way to the owner.
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), destroyed ? 0 : 1);
        for (const TBatchSave::Job& job : jobs) {
            TRDPFile onDisk(job.Record.FileName);
            QVERIFY(onDisk.Load());
            QCOMPARE(onDisk.UserName == "eve", job.Number <= hold.at);
        }
    }

    void closingTheWindowMidwayWritesNoMoreAndDoesNotCrash_data()
    {
        QTest::addColumn<int>("closeAtFile"); // -1: while the dialog is open
        QTest::addColumn<int>("written");
        QTest::newRow("while the dialog is open") << -1 << 0;
        QTest::newRow("while the files are written") << 50 << 51;
    }

    void closingTheWindowMidwayWritesNoMoreAndDoesNotCrash()
    {
        QFETCH(int, closeAtFile);
        QFETCH(int, written);
        TWindowFixture f;
        const int count = 120;
        writeServers(f, count);
        f.Open();
        f.Window().Overview().FillOverview();
        QStringList paths;
        for (const TQVRDElement* e : rows(f))
            paths.append(e->RdpFile().FileName);
        TWriterHold hold;
        hold.at = closeAtFile;
        hold.Attach(f.Window().Editing().BatchSave());
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&f, &hold, &poll] {
            if (!hold.held)
                return;
            poll.stop();
            f.Window().close();
            hold.release.release();
        });
        poll.start();
        runMultiEdit(f, [&f, closeAtFile] {
            if (closeAtFile < 0)
                f.Window().close();
        });

        QVERIFY(f.Core().Closing());
        QVERIFY(!f.Prompt.messages.contains("Multiple Servers changed!"));
        for (int row = 0; row < count; ++row) {
            TRDPFile record;
            record.FileName = paths[row];
            QVERIFY(record.Load());
            QCOMPARE(changed(record), row < written);
        }
    }
};

QTEST_MAIN(TestMultiEdit)
#include "tst_multiedit.moc"
