/*
 * Runs as a chain of zero-delay timer turns. Start only arms the timer. Each startBatch turn sends
 * requests and records which row each request id belongs to. Each reply removes its entry, reports
 * the row and rearms the timer while hosts remain. finished comes once every host was sent and no
 * request waits. Cancel clears that state, so replies that come later find nothing.
 */
#include "tools/ping/TPingRun.h"

TPingRun::TPingRun(QObject* parent)
    : QObject(parent)
{
    m_nextBatch.setSingleShot(true);
    // An interval of zero with a single shot runs the next batch on a later turn of the event
    // loop, after pending input and painting.
    m_nextBatch.setInterval(0);
    connect(&m_nextBatch, &QTimer::timeout, this, &TPingRun::startBatch);
    connect(&m_echo, &TIcmpEcho::replied, this, &TPingRun::replied);
}

void TPingRun::Start(const QStringList& hosts, int timeoutMilliseconds)
{
    if (m_running)
        return;
    m_running = true;
    m_hosts = hosts;
    m_timeout = timeoutMilliseconds;
    m_next = 0;
    m_rowOfRequest.clear();
    // The timer starts here instead of calling startBatch directly, so that finished can never
    // come before Start returns, even for an empty host list.
    m_nextBatch.start();
}

void TPingRun::Cancel()
{
    m_nextBatch.stop();
    m_echo.CancelAll();
    m_rowOfRequest.clear();
    m_running = false;
}

void TPingRun::startBatch()
{
    if (!m_running)
        return;
    const int first = m_next;
    while (m_next < m_hosts.size() && m_rowOfRequest.size() < MaxInFlight && m_next - first < BatchSize) {
        m_rowOfRequest.insert(m_echo.Send(m_hosts.at(m_next), m_timeout), m_next);
        ++m_next;
    }
    if (m_next > first)
        Q_EMIT rowsStarted(first, m_next - 1);
    if (m_next < m_hosts.size() && m_rowOfRequest.size() < MaxInFlight)
        m_nextBatch.start();
    if (m_next == m_hosts.size() && m_rowOfRequest.isEmpty()) {
        m_running = false;
        Q_EMIT finished();
    }
}

void TPingRun::replied(int id, TIcmpEcho::Outcome outcome, const QString& address, const QString& error)
{
    const auto found = m_rowOfRequest.constFind(id);
    // A reply whose id is not in the map is dropped, as is any reply after Cancel.
    if (!m_running || found == m_rowOfRequest.constEnd())
        return;
    const int row = *found;
    m_rowOfRequest.erase(found);
    Q_EMIT rowFinished(row, outcome, address, error);
    // The row's handler may have cancelled the run.
    if (!m_running)
        return;
    if (m_next < m_hosts.size()) {
        if (!m_nextBatch.isActive())
            m_nextBatch.start();
    } else if (m_rowOfRequest.isEmpty()) {
        m_running = false;
        Q_EMIT finished();
    }
}
