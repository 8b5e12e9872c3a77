#include "TXrdpServer.h"

#include "TTestServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
// Writes input to standard input and closes it, so programs that read until end of input can
// finish; succeeds only on a normal exit with code 0 within 30 s.
bool run(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

/// Whether the process runs (a zombie, which this sandbox does not reap, does not).
bool processRuns(qint64 pid)
{
    // A pid of 0 or less never counts as running, nor does a pid whose status file cannot be
    // opened.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return false;
    // The status file of a zombie holds the line "State:\tZ ...", so a zombie counts as ended.
    return !QString::fromLatin1(status.readAll()).contains(QLatin1String("State:\tZ"));
}

/// Removes the lock files and sockets of X servers that ended without removing them: the session manager
/// would otherwise run out of display numbers after a few dozen killed sessions.
void clearDeadDisplays()
{
    const QDir tmp(QStringLiteral("/tmp"));
    // Lock files hold the X server's pid as text; a lock that cannot be read, or whose pid still
    // runs, is kept.
    for (const QString& lock : tmp.entryList({QStringLiteral(".X*-lock")}, QDir::Files | QDir::Hidden)) {
        QFile file(tmp.filePath(lock));
        if (!file.open(QIODevice::ReadOnly) || processRuns(file.readAll().trimmed().toLongLong()))
            continue;
        // Cuts ".X" and "-lock" from the name: ".X12-lock" (9 characters) gives mid(2, 2) = "12",
        // so /tmp/.X11-unix/X12 is removed along with the lock.
        const QString number = lock.mid(2, lock.size() - 7);
        QFile::remove(tmp.filePath(lock));
        QFile::remove(QStringLiteral("/tmp/.X11-unix/X") + number);
    }
}

void clearRunFolder()
{
    // Pid files left in /run/xrdp are removed both before a start and after a stop.
    QDir runDir(QStringLiteral("/run/xrdp"));
    for (const QString& pid : runDir.entryList({QStringLiteral("*.pid")}, QDir::Files))
        runDir.remove(pid);
}
} // namespace

TXrdpServer::TXrdpServer() = default;

TXrdpServer::~TXrdpServer()
{
    stop();
}

bool TXrdpServer::start()
{
    // id fails for a user that does not exist; only then is the user created, with a home folder
    // and bash.
    if (!run(QStringLiteral("id"), {User}) &&
        !run(QStringLiteral("useradd"),
             {QStringLiteral("-m"), QStringLiteral("-s"), QStringLiteral("/bin/bash"), User})) {
        m_error = QStringLiteral("cannot create the test user");
        return false;
    }
    // chpasswd reads "user:password" lines from standard input.
    if (!run(QStringLiteral("chpasswd"), {}, (User + u':' + Password).toUtf8())) {
        m_error = QStringLiteral("cannot set the test user's password");
        return false;
    }
    // Sessions of earlier runs would be reattached instead of a fresh desktop.
    run(QStringLiteral("pkill"), {QStringLiteral("-KILL"), QStringLiteral("-u"), User});
    QDir().mkpath(QStringLiteral("/run/xrdp/sockdir"));
    // 0x7777 sets all of Qt's read, write and execute bits for owner, user, group and others.
    QFile::setPermissions(QStringLiteral("/run/xrdp/sockdir"), QFileDevice::Permissions(0x7777));
    clearRunFolder();

    QFile packaged(QStringLiteral("/etc/xrdp/xrdp.ini"));
    if (!packaged.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("xrdp is not installed");
        return false;
    }
    // Only the packaged file is read; xrdp is given the edited copy in the temporary folder
    // through -c.
    QString ini = QString::fromUtf8(packaged.readAll());
    m_port = TTestServer::freePort();
    // (?m) lets ^ and $ match at each line, so only a line that is exactly "port=3389" changes.
    // With no such line xrdp keeps its own port, and waitForPort below fails after 10 s.
    ini.replace(QRegularExpression(QStringLiteral("(?m)^port=3389$")),
                QStringLiteral("port=tcp://127.0.0.1:%1").arg(m_port));
    // Every security_layer line, whatever its value, becomes tls.
    ini.replace(QRegularExpression(QStringLiteral("(?m)^security_layer=.*$")), QStringLiteral("security_layer=tls"));
    const QString iniPath = m_dir.filePath(QStringLiteral("xrdp.ini"));
    QFile own(iniPath);
    if (!own.open(QIODevice::WriteOnly) || own.write(ini.toUtf8()) <= 0) {
        m_error = QStringLiteral("cannot write the xrdp configuration");
        return false;
    }
    // Closed before xrdp starts, so the whole file is on disk when xrdp reads it.
    own.close();

    // Each daemon's output and errors go to files of their own in the temporary folder.
    m_sesman.setStandardOutputFile(m_dir.filePath(QStringLiteral("sesman.log")));
    m_sesman.setStandardErrorFile(m_dir.filePath(QStringLiteral("sesman.err")));
    // Set before either start, so both daemons die with the test.
    TTestServer::EndWithTest(m_sesman);
    TTestServer::EndWithTest(m_xrdp);
    m_sesman.start(QStringLiteral("xrdp-sesman"), {QStringLiteral("-n")});
    m_xrdp.setStandardOutputFile(m_dir.filePath(QStringLiteral("xrdp.log")));
    m_xrdp.setStandardErrorFile(m_dir.filePath(QStringLiteral("xrdp.err")));
    m_xrdp.start(QStringLiteral("xrdp"), {QStringLiteral("-n"), QStringLiteral("-c"), iniPath});
    // The start counts as done once the port answers; on failure the daemons already started are
    // left for stop, which the destructor calls.
    if (!m_sesman.waitForStarted(5000) || !m_xrdp.waitForStarted(5000) || !TTestServer::waitForPort(m_port, 10000)) {
        m_error = QStringLiteral("xrdp did not listen");
        return false;
    }
    return true;
}

void TXrdpServer::stop()
{
    // xrdp stops before the session manager; then every process of the test user is killed, which
    // ends the sessions' Xorg and desktops.
    TTestServer::stopProcess(m_xrdp);
    TTestServer::stopProcess(m_sesman);
    run(QStringLiteral("pkill"), {QStringLiteral("-KILL"), QStringLiteral("-u"), User});
    // A killed session leaves its file-transfer mount behind, and the next session could not mount its own.
    run(QStringLiteral("umount"), {QStringLiteral("-l"), QStringLiteral("/home/%1/thinclient_drives").arg(User)});
    // Runs after the kills, so lock files whose servers have just died count as dead.
    clearRunFolder();
    clearDeadDisplays();
}

QString TXrdpServer::sessionDisplay() const
{
    // pgrep -a prints each pid with its command line, e.g. "4242 /usr/lib/xorg/Xorg :10 -auth
    // ..."; the first " :N" found gives ":10". With several sessions the first match in pgrep's
    // output wins; with none the result is empty.
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-a"), QStringLiteral("-u"), User, QStringLiteral("Xorg")});
    pgrep.waitForFinished(5000);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(" (:\\d+)")).match(QString::fromUtf8(pgrep.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<QString> TXrdpServer::runInSession(const QString& program, const QStringList& arguments,
                                                 const QByteArray& input) const
{
    // No Xorg of the test user means there is no session to run in.
    const QString display = sessionDisplay();
    if (display.isEmpty())
        return std::nullopt;
    QProcess process;
    // runuser starts the program as the test user with the session's display and that user's X
    // authority, and timeout stops it after 2 s.
    process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), User, QStringLiteral("--"),
                                                         QStringLiteral("env"), QStringLiteral("DISPLAY=") + display,
                                                         QStringLiteral("XAUTHORITY=/home/%1/.Xauthority").arg(User),
                                                         QStringLiteral("timeout"), QStringLiteral("2"), program} +
                                                 arguments);
    process.write(input);
    process.closeWriteChannel();
    // A clipboard owner (xclip -i) stays to serve its text; do not wait for it.
    if (!process.waitForFinished(5000) && input.isEmpty())
        return std::nullopt;
    // A program still running after 5 s with input given is not treated as failed; whatever it has
    // printed so far is returned.
    if (process.state() == QProcess::NotRunning && process.exitCode() != 0)
        return std::nullopt;
    // Only standard output is returned; errors are not read.
    return QString::fromUtf8(process.readAllStandardOutput());
}
