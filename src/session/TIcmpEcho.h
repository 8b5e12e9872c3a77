#pragma once

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>

class QHostInfo;
class QSocketNotifier;

/// ICMP echo requests that never make the caller wait. Any number of requests run side by side; a host name
/// is looked up on Qt's lookup threads first. Every request ends with exactly one `replied`, always later
/// than the `Send` that began it: an answer, no answer within its time-out, or a failure with its reason.
///
/// Requests go through an unprivileged ICMP datagram socket where the system allows one for the user's group
/// (sysctl net.ipv4.ping_group_range), else through a raw socket (capability CAP_NET_RAW). Where neither can
/// be had, each request fails with a message that says so. IPv4 and IPv6 have a socket each, opened on
/// first use and kept for the object's life.
class TIcmpEcho : public QObject
{
    Q_OBJECT

public:
    /// The whole echo message, header included.
    static constexpr int PacketSize = 1024;
    static constexpr int DefaultTimeout = 5000;

    enum class Outcome { Answered, NoReply, Failed };
    Q_ENUM(Outcome)
    enum class SocketKind { None, Datagram, Raw };
    Q_ENUM(SocketKind)

    explicit TIcmpEcho(QObject* parent = nullptr);
    ~TIcmpEcho() override;

    /// Starts one echo request to `host`, an IPv4 or IPv6 address or a host name, and returns its id.
    int Send(const QString& host, int timeoutMilliseconds = DefaultTimeout);
    /// Drops every request still running; none of them is reported any more.
    void CancelAll();
    /// Requests begun and not reported yet.
    int Pending() const { return int(m_requests.size()); }
    /// Which socket the family's requests went through; None before the first one or when none could be had.
    SocketKind Kind(QAbstractSocket::NetworkLayerProtocol family) const;

    /// Whether `text` may be looked up as a host name (letters, digits, "-" and "_" in dot-separated labels,
    /// international names after their ASCII form). "server:3389" is not one.
    static bool IsHostName(const QString& text);

Q_SIGNALS:
    /// The end of request `id`: `address` is the replying address for Answered, `error` the reason for Failed.
    void replied(int id, TIcmpEcho::Outcome outcome, const QString& address, const QString& error);

private:
    struct Channel
    {
        int fd = -1;
        SocketKind kind = SocketKind::None;
        QSocketNotifier* readable = nullptr;
        QSocketNotifier* writable = nullptr;
        /// Requests the socket could not take yet (its send buffer was full), in order.
        QList<int> outbox;
    };
    struct Request
    {
        QHostAddress target;
        int timeout = DefaultTimeout;
        int lookupId = -1;
        int sequence = -1;
        qint64 deadline = -1;
    };

    Channel& channelFor(const QHostAddress& address);
    /// The socket of the channel, opened when needed; false with the reason when none can be had.
    bool open(Channel& channel, bool ipv6, QString& error);
    void lookedUp(int id, const QHostInfo& info);
    void sendTo(int id, const QHostAddress& address);
    /// Puts the request on the wire; false while the socket's send buffer is full.
    bool transmit(Channel& channel, int id);
    void flushOutbox(Channel& channel);
    void readReplies(Channel& channel);
    void expire();
    void scheduleExpiry();
    /// Reports a failure from the event loop, so that `replied` never comes before `Send` has returned.
    void failLater(int id, const QString& error);
    void finish(int id, Outcome outcome, const QString& address, const QString& error);
    int freeSequence();
    void closeChannel(Channel& channel);

    Channel m_v4;
    Channel m_v6;
    QHash<int, Request> m_requests;
    /// Sent requests waiting for their answer, by sequence number.
    QHash<int, int> m_bySequence;
    /// Deadlines of the sent requests, earliest first.
    std::multimap<qint64, int> m_deadlines;
    QTimer m_expiry;
    QElapsedTimer m_clock;
    /// Identifies this object's requests on a raw socket, which sees every echo reply of the host.
    quint16 m_identifier;
    int m_nextSequence = 0;
    int m_nextId = 0;
};
