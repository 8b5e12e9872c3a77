#include "TSignalBridge.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// A signal handler receives nothing but the signal's number: the pipe it writes into has to be global.
std::atomic<int> g_writeEnd{-1};

extern "C" void writeSignalNumber(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = g_writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds enough to end the run: the byte may be dropped.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}
} // namespace

TSignalBridge::TSignalBridge(const QList<int>& signalNumbers, QObject* parent)
    : QObject(parent)
    , m_signals(signalNumbers)
{
    int ends[2];
    // Close-on-exec: programs the window starts must not inherit the pipe; non-blocking: the handler never
    // waits, and the reader stops when the pipe is empty.
    if (g_writeEnd.load() >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_signals.clear();
        return;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    g_writeEnd.store(m_writeEnd);

    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TSignalBridge::readPipe);

    for (const int signalNumber : std::as_const(m_signals)) {
        struct sigaction action = {};
        action.sa_handler = writeSignalNumber;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND: the second signal of a kind ends the process the default way.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

TSignalBridge::~TSignalBridge()
{
    for (const int signalNumber : std::as_const(m_signals))
        ::signal(signalNumber, SIG_DFL);
    if (m_writeEnd >= 0) {
        g_writeEnd.store(-1);
        delete m_notifier;
        ::close(m_writeEnd);
        ::close(m_readEnd);
    }
}

void TSignalBridge::readPipe()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = ::read(m_readEnd, bytes, sizeof bytes);
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT caught(bytes[i]);
    }
}
