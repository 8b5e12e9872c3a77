#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

/// Turns POSIX signals (SIGTERM, SIGINT, SIGHUP...) into a Qt signal delivered by the event loop, where the
/// program may do anything; the handler itself only writes the signal's number into a pipe. A second signal
/// of the same kind gets the system's default action, so that a run that hangs while it ends can still be
/// stopped at once.
///
/// One bridge at a time in a process (the handler has nowhere else to find its pipe). The signals are caught
/// from construction on and wait in the pipe until an event loop runs; the destructor gives them their default
/// action back.
class TSignalBridge : public QObject
{
    Q_OBJECT

public:
    explicit TSignalBridge(const QList<int>& signalNumbers, QObject* parent = nullptr);
    ~TSignalBridge() override;

Q_SIGNALS:
    void caught(int signalNumber);

private:
    void readPipe();

    QList<int> m_signals;
    QSocketNotifier* m_notifier = nullptr;
    int m_readEnd = -1;
    int m_writeEnd = -1;
};
