#include "TSingleInstance.h"

#include "TInstanceMessage.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace {
/// Whether the process at the other end of the local socket runs as this user.
bool peerIsThisUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    const auto descriptor = int(socket.socketDescriptor());
    return descriptor >= 0 && ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}
} // namespace

QString TSingleInstance::SocketPath(const QString& startDir)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Short whatever the folder's length: a socket's path has room for about a hundred bytes.
    const QByteArray folderKey =
        QCryptographicHash::hash(QDir::cleanPath(startDir).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + QStringLiteral("/velmora-%1-%2.socket").arg(::getuid()).arg(QLatin1String(folderKey));
}

TSingleInstance::TSingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_path(socketPath)
    , m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &TSingleInstance::accept);
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Listening() const
{
    return m_server->isListening();
}

TSingleInstance::Role TSingleInstance::Start(const QString& request)
{
    // Two starts at the same moment (a double click on two files) must not both find nobody and both listen.
    // The lock of a start that crashed is stale at once: its process is gone.
    QLockFile election(m_path + QStringLiteral(".lock"));
    (void)election.tryLock(AnswerTimeout);

    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (socket.waitForConnected(ConnectionTimeout)) {
        // Someone else's listener (a shared temporary folder) gets nothing of ours, and its name cannot be ours:
        // this run goes on alone.
        if (!peerIsThisUser(socket))
            return Role::First;
        return handOver(socket, request);
    }
    listen();
    return Role::First;
}

TSingleInstance::Role TSingleInstance::handOver(QLocalSocket& socket, const QString& request)
{
    socket.write(TInstanceMessage::Encode(request));
    const QDeadlineTimer deadline(AnswerTimeout);
    while (socket.bytesAvailable() < 1 && !deadline.hasExpired() && socket.state() == QLocalSocket::ConnectedState)
        socket.waitForReadyRead(int(deadline.remainingTime()));
    char answer = 0;
    return socket.getChar(&answer) && answer == TInstanceMessage::Taken ? Role::HandedOver : Role::NoAnswer;
}

void TSingleInstance::listen()
{
    // Nobody answered: a socket file still there was left by a run that crashed.
    QLocalServer::removeServer(m_path);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path))
        qWarning("Velmora cannot listen on %s (%s): later starts will run on their own.", qPrintable(m_path),
                 qPrintable(m_server->errorString()));
}

void TSingleInstance::accept()
{
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        if (m_clients >= MaxClients || !peerIsThisUser(*client)) {
            client->abort();
            client->deleteLater();
            continue;
        }
        serve(client);
    }
}

void TSingleInstance::serve(QLocalSocket* client)
{
    ++m_clients;
    client->setReadBufferSize(TInstanceMessage::HeaderSize + TInstanceMessage::MaxPayload + 1);
    connect(client, &QObject::destroyed, this, [this] { --m_clients; });
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    // A client that sends nothing, or half a message, is dropped: it cannot hold a place for long.
    auto* deadline = new QTimer(client);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, client, [client] {
        client->abort();
        client->deleteLater();
    });
    deadline->start(ConnectionTimeout);

    auto received = std::make_shared<QByteArray>();
    auto judged = std::make_shared<bool>(false);
    connect(client, &QLocalSocket::readyRead, this, [this, client, received, judged] {
        if (*judged)
            return;
        // Never more than one byte beyond the largest message: that byte already makes it invalid.
        const qsizetype room = TInstanceMessage::HeaderSize + TInstanceMessage::MaxPayload + 1 - received->size();
        received->append(client->read(room));
        const TInstanceMessage::TDecoded message = TInstanceMessage::Decode(*received);
        if (message.Kind == TInstanceMessage::State::Incomplete)
            return;
        *judged = true;
        if (message.Kind == TInstanceMessage::State::Invalid) {
            client->abort();
            client->deleteLater();
            return;
        }
        client->putChar(TInstanceMessage::Taken);
        client->disconnectFromServer();
        // The client hears its answer before the window asks the user anything.
        QMetaObject::invokeMethod(
            this, [this, path = message.Path] { announce(path); }, Qt::QueuedConnection);
    });
}

void TSingleInstance::Deliver()
{
    m_delivering = true;
    for (const QString& path : std::exchange(m_held, {}))
        QMetaObject::invokeMethod(
            this, [this, path] { announce(path); }, Qt::QueuedConnection);
}

void TSingleInstance::announce(const QString& path)
{
    if (m_delivering)
        Q_EMIT requested(path);
    else
        m_held.append(path);
}
