#pragma once

#include "session/TIcmpEcho.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

/// One pass of echo requests over a list of hosts, in list order and many at a time. A request waiting for
/// its answer costs next to nothing, so up to `MaxInFlight` wait side by side: hosts that never answer take
/// about one time-out together, not one each. At most `BatchSize` requests start per turn of the event loop,
/// so input and painting come between the batches. Each row ends on its own, as its answer, its time-out or
/// its failure (a name that cannot be looked up, say) arrives; a failure never stops the others.
class TPingRun : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxInFlight = 1024;
    static constexpr int BatchSize = 64;

    explicit TPingRun(QObject* parent = nullptr);

    /// Begins a run over `hosts` unless one is running; `finished` follows once every row has ended, never
    /// before this returns (also for no hosts).
    void Start(const QStringList& hosts, int timeoutMilliseconds = TIcmpEcho::DefaultTimeout);
    /// Ends the run at once: no row starts or ends any more and `finished` does not follow.
    void Cancel();
    bool Running() const { return m_running; }
    TIcmpEcho& Echo() { return m_echo; }

Q_SIGNALS:
    /// The requests of rows `first` to `last` are under way.
    void rowsStarted(int first, int last);
    /// `address` is the replying address for Answered, `error` the reason for Failed.
    void rowFinished(int row, TIcmpEcho::Outcome outcome, const QString& address, const QString& error);
    void finished();

private:
    void startBatch();
    void replied(int id, TIcmpEcho::Outcome outcome, const QString& address, const QString& error);

    TIcmpEcho m_echo;
    QTimer m_nextBatch;
    QStringList m_hosts;
    int m_timeout = TIcmpEcho::DefaultTimeout;
    int m_next = 0;
    QHash<int, int> m_rowOfRequest;
    bool m_running = false;
};
