#include "TBatchSave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMutexLocker>
#include <QThread>

namespace {
/// The longest the owner's event loop is held by one delivery (plus the one record in hand).
constexpr qint64 kSliceMs = 8;
} // namespace

TBatchSave::TBatchSave(QObject* parent)
    : QObject(parent)
{}

TBatchSave::~TBatchSave()
{
    m_cancel = true;
    if (m_thread)
        m_thread->wait();
}

bool TBatchSave::Start(QList<Job> jobs, const TRecordChanges& changes)
{
    if (m_running)
        return false;
    // A copy may still carry the list's file-name observer; the worker must not call into the list.
    for (Job& job : jobs)
        job.Record.SetFileNameObserver(nullptr);
    m_running = true;
    m_cancel = false;
    m_total = int(jobs.size());
    m_delivered = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_written.clear();
        m_error.clear();
        m_workerDone = false;
        m_deliveryPosted = false;
    }
    m_thread.reset(QThread::create([this, jobs = std::move(jobs), changes]() mutable { run(jobs, changes); }));
    m_thread->start();
    return true;
}

void TBatchSave::Cancel()
{
    m_cancel = true;
}

void TBatchSave::run(QList<Job>& jobs, const TRecordChanges& changes)
{
    QString error;
    for (qsizetype i = 0; i < jobs.size() && !m_cancel; ++i) {
        if (m_beforeWrite)
            m_beforeWrite(int(i));
        Job& job = jobs[i];
        changes.ApplyTo(job.Record);
        if (TStatus written = job.Record.Save(); !written) {
            error = written.error();
            break;
        }
        QMutexLocker lock(&m_mutex);
        m_written.append(std::move(job));
        scheduleDelivery();
    }
    QMutexLocker lock(&m_mutex);
    m_error = error;
    m_workerDone = true;
    scheduleDelivery();
}

void TBatchSave::scheduleDelivery()
{
    if (m_deliveryPosted)
        return;
    m_deliveryPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { deliver(true); }, Qt::QueuedConnection);
}

void TBatchSave::Finish()
{
    if (!m_running)
        return;
    m_thread->wait();
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    deliver(false);
}

void TBatchSave::deliver(bool sliced)
{
    if (!m_running)
        return;
    QElapsedTimer slice;
    slice.start();
    QString error;
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&m_mutex);
            if (m_written.isEmpty()) {
                m_deliveryPosted = false;
                if (!m_workerDone)
                    return;
                error = m_error;
                break;
            }
            if (sliced && slice.elapsed() >= kSliceMs) {
                // The rest in a later turn of the event loop, so that it paints and takes input meanwhile.
                QMetaObject::invokeMethod(
                    this, [this] { deliver(true); }, Qt::QueuedConnection);
                return;
            }
            job = m_written.takeFirst();
        }
        ++m_delivered;
        Q_EMIT saved(job.Number, job.Record);
    }
    // The worker's last step was to say it is done; this only reaps the thread.
    m_thread->wait();
    m_thread.reset();
    m_running = false;
    const bool cancelled = m_cancel && error.isEmpty() && m_delivered < m_total;
    Q_EMIT finished({m_delivered, m_total, cancelled, error});
}
