#pragma once

#include "TImportEntry.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

/// Writes imported entries as connection files on a worker thread, in list order, so that a large import
/// does not hold the window; `progressed` tells how far it got, `finished` how it ended.
///
/// A bad port or a file that cannot be written stops the run at that entry: the entries before it are
/// written. Cancel stops it after the entry being written. Destroying the object cancels and waits for the
/// worker and reports nothing more.
class TImportRun : public QObject
{
    Q_OBJECT

public:
    struct Outcome
    {
        int Written = 0;
        int Replaced = 0;
        int Skipped = 0;
        int Refused = 0;
        /// Entries dealt with, whatever the outcome.
        int Done = 0;
        int Total = 0;
        bool Cancelled = false;
        /// Why the run stopped at the entry after the `Done` ones; empty when it did not.
        QString Error;
    };
    /// An entry to write and its row in the entry list (counted from 1), for messages.
    struct Job
    {
        TImportEntry Entry;
        int Row = 0;
    };

    explicit TImportRun(QObject* parent = nullptr);
    ~TImportRun() override;

    /// Starts the worker below `root`; existing files are replaced only with `replace`. False, and nothing
    /// done, while a run is going on.
    bool Start(const QString& root, QList<Job> jobs, bool replace);
    void Cancel() { m_cancel = true; }
    bool Running() const { return m_running; }
    /// Test seam: runs on the worker before each entry is written, with its index among the jobs.
    void SetBeforeWrite(std::function<void(int index)> hook) { m_beforeWrite = std::move(hook); }

Q_SIGNALS:
    void progressed(int done, int total);
    void finished(const TImportRun::Outcome& outcome);

private:
    void run(const QString& root, const QList<Job>& jobs, bool replace);

    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_cancel = false;
    std::atomic_int m_done = 0;
    std::atomic_bool m_progressPosted = false;
    std::function<void(int)> m_beforeWrite;
    bool m_running = false;
    int m_total = 0;
};
