/*
 * Runs a throwaway remote desktop for the session tests. startDisplay brings up an Xvfb and learns
 * its display name through a pipe; start paints the root window, then launches freerdp-shadow-cli
 * on that display, with TLS alone or with NLA checked against a SAM file made by winpr-hash. The
 * server's arguments are kept in m_arguments, so restartServer can start it again on the same port
 * after killServer. Every child gets a parent-death signal, and the destructor stops the server
 * before the display.
 */
#include "TTestServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

// Sends SIGTERM first and waits up to 3 s; only a process still running then is killed, followed
// by a further 3 s wait. A process that never started or has already ended is left alone.
void TTestServer::stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

TTestServer::TTestServer() = default;

TTestServer::~TTestServer()
{
    // The reverse of start: the server goes first, then the display it was started on.
    stopProcess(m_server);
    stopProcess(m_xvfb);
}

void TTestServer::EndWithTest(QProcess& process)
{
    // The modifier runs in the child between fork and exec, so the request for SIGKILL on the
    // parent's death applies to the started program itself.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

int TTestServer::freePort()
{
    // Listening on port 0 lets the system pick an unused port. The listener closes when server
    // goes out of scope, so the port is free again but not reserved, hence the retries in start.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

bool TTestServer::waitForPort(int port, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    // Each round uses a new socket, gives the connection 200 ms, then pauses 50 ms; true at the
    // first connection that succeeds, false once the deadline passes.
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

QString TTestServer::startDisplay(QProcess& xvfb, const QString& size)
{
    // Xvfb tells the display number it picked through a pipe, so parallel tests never collide.
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    // The read end is close-on-exec so Xvfb does not inherit it; the child clears that flag on the
    // write end so Xvfb keeps it across exec and writes its display number there.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xvfb.setChildProcessModifier([fd = fds[1]] {
        fcntl(fd, F_SETFD, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QString::number(fds[1]),
                                        QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                        QStringLiteral("-screen"), QStringLiteral("0"), size});
    ::close(fds[1]);
    // With the parent's copy of the write end closed, read returns 0 once Xvfb closes its end or
    // dies, so a failed start ends the loop with nothing read.
    QByteArray number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    // Bytes are read one at a time up to the newline: "99\n" gives ":99", and no bytes give an
    // empty name, which start treats as failure.
    return number.isEmpty() ? QString() : u':' + QString::fromLatin1(number);
}

bool TTestServer::start(const Options& options)
{
    m_display = startDisplay(m_xvfb);
    if (m_display.isEmpty()) {
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }

    // Paints the root window in the chosen colour, waiting up to 5 s for xsetroot.
    auto paint = runOnDisplay(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), options.background.name()});
    paint->waitForFinished(5000);

    QStringList arguments{QStringLiteral("/bind-address:127.0.0.1")};
    // Without a user the server asks for no logon and offers TLS alone; with one, NLA checks the
    // password against a SAM file that winpr-hash writes into the temporary folder.
    if (options.user.isEmpty()) {
        arguments << QStringLiteral("-auth") << QStringLiteral("/sec:tls");
    } else {
        const QString sam = m_dir.filePath(QStringLiteral("sam"));
        QProcess hash;
        hash.start(QStringLiteral("winpr-hash"), {QStringLiteral("-u"), options.user, QStringLiteral("-p"),
                                                  options.password, QStringLiteral("-f"), QStringLiteral("sam")});
        hash.waitForFinished(5000);
        QFile file(sam);
        // Empty output from winpr-hash counts as a failure, as does a file that cannot be opened.
        if (!file.open(QIODevice::WriteOnly) || file.write(hash.readAllStandardOutput()) <= 0) {
            m_error = QStringLiteral("winpr-hash failed");
            return false;
        }
        arguments << QStringLiteral("/sec:nla") << QStringLiteral("+auth") << QStringLiteral("/sam-file:") + sam;
    }
    // Kept for restartServer, which appends the port on each start.
    m_arguments = arguments;
    // Two servers started at the same moment may pick the same port; try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Each attempt asks for a fresh port, since a port lost to another server makes
        // restartServer fail.
        m_port = freePort();
        if (restartServer())
            return true;
    }
    m_error = QStringLiteral("freerdp-shadow-cli did not listen");
    return false;
}

bool TTestServer::restartServer()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and XDG_CONFIG_HOME point at the temporary folder, so whatever the server writes there
    // stays in it and is removed with it.
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
    env.insert(QStringLiteral("HOME"), m_dir.path());
    m_server.setProcessEnvironment(env);
    // Both output channels append to one shadow.log, so a restart keeps the log of the earlier
    // run.
    m_server.setStandardOutputFile(m_dir.filePath(QStringLiteral("shadow.log")), QIODevice::Append);
    m_server.setStandardErrorFile(m_dir.filePath(QStringLiteral("shadow.log")), QIODevice::Append);
    EndWithTest(m_server);
    m_server.start(QStringLiteral("freerdp-shadow-cli"), QStringList(m_arguments)
                                                             << QStringLiteral("/port:%1").arg(m_port));
    // The running check after the port answers catches a server that exited while something else
    // answered on that port.
    if (m_server.waitForStarted(5000) && waitForPort(m_port, 5000) && m_server.state() == QProcess::Running)
        return true;
    stopProcess(m_server);
    return false;
}

void TTestServer::killServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // Killed at once, without stopProcess's SIGTERM first; the display keeps running.
    m_server.kill();
    m_server.waitForFinished(5000);
}

std::unique_ptr<QProcess> TTestServer::runOnDisplay(const QString& program, const QStringList& arguments)
{
    // The caller owns the returned process; it has had up to 5 s to start but is not waited for
    // after that.
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process->setProcessEnvironment(env);
    EndWithTest(*process);
    process->start(program, arguments);
    process->waitForStarted(5000);
    return process;
}
