#include "TImportRun.h"

#include "TImportWriter.h"

#include <QThread>

TImportRun::TImportRun(QObject* parent)
    : QObject(parent)
{}

TImportRun::~TImportRun()
{
    m_cancel = true;
    if (m_thread)
        m_thread->wait();
}

bool TImportRun::Start(const QString& root, QList<Job> jobs, bool replace)
{
    if (m_running)
        return false;
    m_running = true;
    m_cancel = false;
    m_done = 0;
    m_progressPosted = false;
    m_total = int(jobs.size());
    if (m_thread)
        m_thread->wait();
    m_thread.reset(QThread::create([this, root, jobs = std::move(jobs), replace] { run(root, jobs, replace); }));
    m_thread->start();
    return true;
}

void TImportRun::run(const QString& root, const QList<Job>& jobs, bool replace)
{
    Outcome outcome;
    outcome.Total = int(jobs.size());
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        if (m_cancel) {
            outcome.Cancelled = true;
            break;
        }
        if (m_beforeWrite)
            m_beforeWrite(int(i));
        const TExpected<TImportWriter::TOutcome> written =
            TImportWriter::Write(root, jobs[i].Entry, jobs[i].Row, replace);
        if (!written) {
            outcome.Error = written.error();
            break;
        }
        switch (written.value()) {
        case TImportWriter::TOutcome::Written:
            ++outcome.Written;
            break;
        case TImportWriter::TOutcome::Replaced:
            ++outcome.Replaced;
            break;
        case TImportWriter::TOutcome::Skipped:
            ++outcome.Skipped;
            break;
        case TImportWriter::TOutcome::Refused:
            ++outcome.Refused;
            break;
        }
        outcome.Done = int(i + 1);
        m_done = outcome.Done;
        // One report on its way at a time: the owner's event loop is never flooded.
        if (!m_progressPosted.exchange(true)) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_progressPosted = false;
                    if (m_running)
                        Q_EMIT progressed(m_done, m_total);
                },
                Qt::QueuedConnection);
        }
    }
    QMetaObject::invokeMethod(
        this,
        [this, outcome] {
            m_thread->wait();
            m_running = false;
            Q_EMIT finished(outcome);
        },
        Qt::QueuedConnection);
}
