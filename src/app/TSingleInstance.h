#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

/// One Velmora per user (and start directory). The first start listens on a local socket of the user's; a later start
/// hands its request (a file to open, or none) to it and ends. A socket left by a run that crashed is found dead and
/// taken over.
///
/// The listener serves any local client of the user, so it trusts none: another user's client is refused,
/// every client has `ConnectionTimeout` to deliver one bounded message, and at most `MaxClients` are served
/// at a time. Requests are announced on the next turn of the event loop, after the client got its answer.
class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        /// Nobody else runs: this process goes on (listening, unless the socket could not be made).
        First,
        /// The running program took the request: this process ends.
        HandedOver,
        /// A program listens but did not take the request in time.
        NoAnswer,
    };

    static constexpr int ConnectionTimeout = 2000;
    static constexpr int AnswerTimeout = 10000;
    static constexpr int MaxClients = 8;

    /// The user's socket for the run that keeps its files in `startDir`: in the runtime folder
    /// (`$XDG_RUNTIME_DIR`, private to the user), else in the temporary folder; the name carries the user id
    /// either way. An installed program has one start directory per user; copies of the program in folders of
    /// their own keep their own files and run side by side.
    static QString SocketPath(const QString& startDir);

    explicit TSingleInstance(const QString& socketPath, QObject* parent = nullptr);
    ~TSingleInstance() override;

    /// Hands `request` to a running program, or becomes the one that runs. Blocks for at most the time-outs.
    Role Start(const QString& request);
    bool Listening() const;
    /// Requests are held until the window can take them (it is built after `Start`); from now on they are
    /// announced, the held ones first.
    void Deliver();
    const QString& Path() const { return m_path; }

Q_SIGNALS:
    /// A later start asked for `path` (an absolute path), or only for the window when empty.
    void requested(const QString& path);

private:
    Role handOver(QLocalSocket& socket, const QString& request);
    void listen();
    void accept();
    void serve(QLocalSocket* client);
    void announce(const QString& path);

    QString m_path;
    QLocalServer* m_server;
    int m_clients = 0;
    bool m_delivering = false;
    QStringList m_held;
};
