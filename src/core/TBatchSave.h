#pragma once

#include "TRDPFile.h"
#include "TRecordChanges.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

/// Applies one set of changes to copies of many connection records and writes each copy to its own file
/// (atomically, last-write time now) on a worker thread, in order. The worker sees nothing but the copies.
/// What was written comes back on the owner's thread as `saved`, in slices that hold the event loop for a
/// few milliseconds each; `finished` follows the last one.
///
/// Cancel stops the worker after the file it is writing; a write error stops it at that file. Either way
/// every file written before is reported as saved, so that the owner's records can equal the disk.
/// Destroying the object cancels and waits for the worker and reports nothing more: the worker only ever
/// posts to this object, so nothing reaches an object that is gone.
class TBatchSave : public QObject
{
    Q_OBJECT

public:
    struct Job
    {
        /// Tells the owner whose record it is (an element number); the worker does not look at it.
        int Number = 0;
        TRDPFile Record;
    };
    struct Outcome
    {
        int Written = 0;
        int Total = 0;
        /// Cancel stopped the run before every file was written.
        bool Cancelled = false;
        /// Why the file after the written ones could not be written (naming it); empty when none failed.
        QString Error;
    };

    explicit TBatchSave(QObject* parent = nullptr);
    ~TBatchSave() override;

    /// Starts the worker; false, and nothing done, while a run is going on.
    bool Start(QList<Job> jobs, const TRecordChanges& changes);
    /// The worker stops after the file it is writing.
    void Cancel();
    /// Waits for the worker and reports at once what it wrote, then `finished`: for an owner that cannot go
    /// back to the event loop (the application quits). Cancel first to keep the wait short.
    void Finish();
    /// From `Start` until `finished` was emitted.
    bool Running() const { return m_running; }
    /// How many `saved` were emitted in this run.
    int Delivered() const { return m_delivered; }
    /// Test seam: runs on the worker before each file is written, with the job's index.
    void SetBeforeWrite(std::function<void(int index)> hook) { m_beforeWrite = std::move(hook); }

Q_SIGNALS:
    /// The file of the job `number` holds `record` now.
    void saved(int number, const TRDPFile& record);
    void finished(const TBatchSave::Outcome& outcome);

private:
    void run(QList<Job>& jobs, const TRecordChanges& changes);
    /// Worker side: makes sure one delivery is on its way. Called with the mutex held.
    void scheduleDelivery();
    void deliver(bool sliced);

    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_cancel = false;
    std::function<void(int)> m_beforeWrite;

    QMutex m_mutex;
    /// Guarded by the mutex: handed over from the worker.
    QList<Job> m_written;
    QString m_error;
    bool m_workerDone = false;
    bool m_deliveryPosted = false;

    bool m_running = false;
    int m_total = 0;
    int m_delivered = 0;
};
