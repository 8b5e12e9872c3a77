/*
 * Sends ICMP echo requests and matches the replies to them without blocking, all on the object's
 * thread. Send either uses an address at once, rejects the text, or looks the name up first;
 * sendTo then opens the family's socket, picks a free sequence number and records the request
 * under its id, its sequence and its deadline. Packets the socket cannot take yet wait in the
 * channel's outbox until its write notifier fires. Replies are read when the read notifier fires
 * and are matched by sequence, and one timer fires at the earliest deadline. finish is the single
 * exit: it removes the request from every table and emits replied, so a late reply or expiry finds
 * nothing.
 */
#include "session/TIcmpEcho.h"

#include <QHostInfo>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QUrl>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr quint8 EchoRequestV4 = 8;
constexpr quint8 EchoReplyV4 = 0;
constexpr quint8 EchoRequestV6 = 128;
constexpr quint8 EchoReplyV6 = 129;
// Sequence numbers are 16 bits on the wire, so at most 65536 requests can wait at once.
constexpr int SequenceCount = 0x10000;
// ICMP_FILTER of <linux/icmp.h> (a mask of the message types to drop), whose header clashes with <net/if.h>.
constexpr int IcmpFilterOption = 1;

/// Distinct for every client of the process (raw sockets tell answers apart by it), and unlike other
/// processes' where possible.
quint16 nextIdentifier()
{
    // Seeded at random once per process and shared by every object; the atomic increment keeps
    // objects made on different threads from taking the same value, and the cast to 16 bits wraps
    // the counter.
    static std::atomic<quint32> next{QRandomGenerator::global()->generate()};
    return quint16(next.fetch_add(1));
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The ones'-complement sum of big-endian 16-bit words, with an odd last byte padded with zero,
// folded and inverted; a running sum of 0x1ABCD folds to 0xABCE and gives 0x5431. The checksum
// bytes must be zero while it is computed, which transmit leaves them.
quint16 checksum(const QByteArray& bytes)
{
    quint32 sum = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        sum += quint32(data[i] << 8 | data[i + 1]);
    if (bytes.size() % 2)
        sum += quint32(data[bytes.size() - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

/// A raw socket gets every ICMP message of the host, our own requests to local addresses included; the
/// kernel drops all but echo replies before they can fill its buffer.
void keepEchoRepliesOnly(int fd, bool ipv6)
{
    if (ipv6) {
        icmp6_filter filter;
        ICMP6_FILTER_SETBLOCKALL(&filter);
        ICMP6_FILTER_SETPASS(EchoReplyV6, &filter);
        ::setsockopt(fd, IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof filter);
    } else {
        // A set bit drops that message type, so every bit but the echo reply's (type 0) is set:
        // 0xFFFFFFFE.
        const quint32 dropped = ~(1u << EchoReplyV4);
        ::setsockopt(fd, SOL_RAW, IcmpFilterOption, &dropped, sizeof dropped);
    }
}

/// Why neither socket could be had, in the user's terms.
QString socketError(bool ipv6, int datagramError, int rawError)
{
    // Permission errors on both sockets mean the system refuses this user, which gets its own
    // explanation; any other failure reports the raw socket's error.
    const bool refused =
        (datagramError == EACCES || datagramError == EPERM) && (rawError == EACCES || rawError == EPERM);
    if (refused) {
        return QStringLiteral("Echo requests cannot be sent: this user's group may not use ICMP datagram sockets "
                              "(sysctl net.ipv4.ping_group_range) and raw sockets need the CAP_NET_RAW "
                              "capability.");
    }
    return QStringLiteral("%1 echo requests cannot be sent: %2")
        .arg(ipv6 ? QStringLiteral("IPv6") : QStringLiteral("IPv4"), systemError(rawError));
}
} // namespace

TIcmpEcho::TIcmpEcho(QObject* parent)
    : QObject(parent)
    , m_identifier(nextIdentifier())
{
    m_expiry.setSingleShot(true);
    m_expiry.setTimerType(Qt::PreciseTimer);
    connect(&m_expiry, &QTimer::timeout, this, &TIcmpEcho::expire);
    m_clock.start();
}

TIcmpEcho::~TIcmpEcho()
{
    CancelAll();
    closeChannel(m_v4);
    closeChannel(m_v6);
}

void TIcmpEcho::closeChannel(Channel& channel)
{
    // The notifiers go before the descriptor they watch.
    delete channel.readable;
    delete channel.writable;
    channel.readable = nullptr;
    channel.writable = nullptr;
    if (channel.fd >= 0)
        ::close(channel.fd);
    channel.fd = -1;
}

TIcmpEcho::SocketKind TIcmpEcho::Kind(QAbstractSocket::NetworkLayerProtocol family) const
{
    return family == QAbstractSocket::IPv6Protocol ? m_v6.kind : m_v4.kind;
}

bool TIcmpEcho::IsHostName(const QString& text)
{
    // The ASCII form turns international names into letters, digits and hyphens, so only that form
    // is checked; a trailing dot of a fully qualified name is allowed.
    QByteArray ascii = QUrl::toAce(text);
    if (ascii.endsWith('.'))
        ascii.chop(1);
    // At most 253 characters for the whole name and 63 per label; an empty label, as in "a..b", is
    // refused.
    if (ascii.isEmpty() || ascii.size() > 253)
        return false;
    for (const QByteArray& label : ascii.split('.')) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-'))
            return false;
        for (const char c : label) {
            const bool allowed =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
            if (!allowed)
                return false;
        }
    }
    return true;
}

int TIcmpEcho::Send(const QString& host, int timeoutMilliseconds)
{
    // Ids start at 1, so 0 can mean "no request" in m_bySequence lookups. The entry is made before
    // any branch, because failLater and lookedUp find the request only through it.
    const int id = ++m_nextId;
    Request& request = m_requests[id];
    request.timeout = timeoutMilliseconds;
    QHostAddress address;
    // An address literal skips the lookup; even a failure inside sendTo is reported later through
    // failLater.
    if (address.setAddress(host)) {
        sendTo(id, address);
    } else if (!IsHostName(host)) {
        failLater(id, QStringLiteral("\"%1\" is neither an address nor a host name.").arg(host));
    } else {
        // The lookup thread answers through the event loop; a request dropped meanwhile is simply not found.
        request.lookupId = QHostInfo::lookupHost(host, this, [this, id](const QHostInfo& info) { lookedUp(id, info); });
    }
    return id;
}

void TIcmpEcho::CancelAll()
{
    // Aborted lookups or failLater calls may still be queued; with the tables emptied, lookedUp
    // and finish find nothing and report nothing.
    for (const Request& request : std::as_const(m_requests)) {
        if (request.lookupId >= 0)
            QHostInfo::abortHostLookup(request.lookupId);
    }
    m_requests.clear();
    m_bySequence.clear();
    m_deadlines.clear();
    m_v4.outbox.clear();
    m_v6.outbox.clear();
    m_expiry.stop();
}

void TIcmpEcho::lookedUp(int id, const QHostInfo& info)
{
    auto request = m_requests.find(id);
    if (request == m_requests.end())
        return;
    // Marks the lookup as done, so CancelAll no longer aborts it.
    request->lookupId = -1;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        const QString reason = info.error() != QHostInfo::NoError ? info.errorString() : QStringLiteral("no address");
        finish(id, Outcome::Failed, {}, QStringLiteral("Cannot look up \"%1\": %2").arg(info.hostName(), reason));
        return;
    }
    // IPv4 first where the name has both, as the address the user most likely means.
    QHostAddress chosen = info.addresses().constFirst();
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            chosen = address;
            break;
        }
    }
    sendTo(id, chosen);
}

TIcmpEcho::Channel& TIcmpEcho::channelFor(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol ? m_v6 : m_v4;
}

bool TIcmpEcho::open(Channel& channel, bool ipv6, QString& error)
{
    // Sockets stay open once made, so only the first request of a family pays for opening one.
    if (channel.fd >= 0)
        return true;
    const int family = ipv6 ? AF_INET6 : AF_INET;
    const int protocol = ipv6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP);
    int fd = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    // The kind records which attempt succeeded; readReplies depends on it for the IP header and
    // the identifier check.
    channel.kind = SocketKind::Datagram;
    if (fd < 0) {
        const int datagramError = errno;
        fd = ::socket(family, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
        channel.kind = SocketKind::Raw;
        if (fd < 0) {
            channel.kind = SocketKind::None;
            error = socketError(ipv6, datagramError, errno);
            return false;
        }
    }
    if (channel.kind == SocketKind::Raw)
        keepEchoRepliesOnly(fd, ipv6);
    // Answers to many requests at once arrive together; a small buffer would drop some of them.
    const int receiveBuffer = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    channel.fd = fd;
    channel.readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    // The lambdas capture the channel by reference, which holds because channels are the members
    // m_v4 and m_v6.
    connect(channel.readable, &QSocketNotifier::activated, this, [this, &channel] { readReplies(channel); });
    channel.writable = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    // The write notifier stays off until a packet waits; otherwise it would keep firing while the
    // socket is writable.
    channel.writable->setEnabled(false);
    connect(channel.writable, &QSocketNotifier::activated, this, [this, &channel] { flushOutbox(channel); });
    return true;
}

int TIcmpEcho::freeSequence()
{
    // With every number taken the request fails; this check also keeps the search loop below from
    // running forever.
    if (m_bySequence.size() >= SequenceCount)
        return -1;
    // Numbers go round, so that a late answer to a request that timed out finds no new request under its number.
    while (m_bySequence.contains(m_nextSequence))
        m_nextSequence = (m_nextSequence + 1) % SequenceCount;
    // With 65535 in use and m_nextSequence at 65535, the loop wraps to 0; if 0 is free it is
    // returned and 1 is left for next time.
    const int sequence = m_nextSequence;
    m_nextSequence = (m_nextSequence + 1) % SequenceCount;
    return sequence;
}

void TIcmpEcho::sendTo(int id, const QHostAddress& address)
{
    Channel& channel = channelFor(address);
    QString error;
    if (!open(channel, &channel == &m_v6, error)) {
        failLater(id, error);
        return;
    }
    const int sequence = freeSequence();
    if (sequence < 0) {
        failLater(id, QStringLiteral("Too many echo requests at once."));
        return;
    }
    Request& request = m_requests[id];
    request.target = address;
    request.sequence = sequence;
    // The deadline counts from sending, so the time spent on a name lookup is not part of it.
    request.deadline = m_clock.elapsed() + request.timeout;
    m_bySequence.insert(sequence, id);
    m_deadlines.emplace(request.deadline, id);
    scheduleExpiry();
    // Once one packet waits, later ones queue behind it to keep their order, even if the socket
    // has room again.
    if (!channel.outbox.isEmpty() || !transmit(channel, id)) {
        channel.outbox.append(id);
        channel.writable->setEnabled(true);
    }
}

bool TIcmpEcho::transmit(Channel& channel, int id)
{
    const Request& request = m_requests[id];
    const bool ipv6 = &channel == &m_v6;
    // Bytes 0 to 3 hold the type, a zero code and the checksum; bytes 4 to 7 hold the identifier
    // and sequence in network order; the rest is a filler pattern.
    QByteArray packet(PacketSize, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(packet.data());
    bytes[0] = ipv6 ? EchoRequestV6 : EchoRequestV4;
    // A datagram socket puts its own identifier in; a raw one sends ours.
    bytes[4] = quint8(m_identifier >> 8);
    bytes[5] = quint8(m_identifier);
    bytes[6] = quint8(request.sequence >> 8);
    bytes[7] = quint8(request.sequence);
    for (int i = 8; i < PacketSize; ++i)
        bytes[i] = quint8('a' + i % 23);
    // The kernel computes the checksum of ICMPv6 itself.
    if (!ipv6) {
        const quint16 sum = checksum(packet);
        bytes[2] = quint8(sum >> 8);
        bytes[3] = quint8(sum);
    }

    sockaddr_storage target{};
    socklen_t targetSize = 0;
    if (ipv6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&target);
        v6->sin6_family = AF_INET6;
        const Q_IPV6ADDR raw = request.target.toIPv6Address();
        std::memcpy(&v6->sin6_addr, raw.c, sizeof raw.c);
        const QString scope = request.target.scopeId();
        // A link-local IPv6 address needs its interface, whose scope may be given as a number or
        // as an interface name.
        if (!scope.isEmpty()) {
            bool numeric = false;
            const uint index = scope.toUInt(&numeric);
            v6->sin6_scope_id = numeric ? index : ::if_nametoindex(scope.toLocal8Bit().constData());
        }
        targetSize = sizeof(sockaddr_in6);
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&target);
        v4->sin_family = AF_INET;
        v4->sin_addr.s_addr = htonl(request.target.toIPv4Address());
        targetSize = sizeof(sockaddr_in);
    }
    ssize_t sent = -1;
    // Retries when a signal interrupts the call.
    do {
        sent = ::sendto(channel.fd, packet.constData(), size_t(packet.size()), MSG_DONTWAIT,
                        reinterpret_cast<const sockaddr*>(&target), targetSize);
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0)
        return true;
    // A full send buffer is the only case that queues the request; any other error fails it, and
    // the function returns true so that it is not queued.
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return false;
    failLater(id, QStringLiteral("Cannot send to %1: %2").arg(request.target.toString(), systemError(errno)));
    return true;
}

void TIcmpEcho::flushOutbox(Channel& channel)
{
    while (!channel.outbox.isEmpty()) {
        const int id = channel.outbox.constFirst();
        // Requests finished or cancelled while queued are skipped; a full buffer stops the flush
        // with the rest still queued and the notifier left on.
        if (m_requests.contains(id) && !transmit(channel, id))
            return;
        channel.outbox.removeFirst();
    }
    channel.writable->setEnabled(false);
}

void TIcmpEcho::readReplies(Channel& channel)
{
    const bool ipv6 = &channel == &m_v6;
    // Large enough for any datagram; the loop drains every reply waiting, not just one per
    // notification.
    alignas(8) unsigned char buffer[65536];
    for (;;) {
        sockaddr_storage from{};
        socklen_t fromSize = sizeof from;
        const ssize_t received =
            ::recvfrom(channel.fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        const unsigned char* icmp = buffer;
        ssize_t size = received;
        // A raw IPv4 socket hands over the IP header too.
        if (!ipv6 && channel.kind == SocketKind::Raw) {
            // The low nibble of the first byte counts the header in 32-bit words: 0x45 gives 20
            // bytes.
            const ssize_t headerSize = (buffer[0] & 0x0f) * 4;
            if (size < headerSize)
                continue;
            icmp += headerSize;
            size -= headerSize;
        }
        if (size < 8 || icmp[0] != (ipv6 ? EchoReplyV6 : EchoReplyV4))
            continue;
        const quint16 identifier = quint16(icmp[4] << 8 | icmp[5]);
        const int sequence = icmp[6] << 8 | icmp[7];
        // A raw socket sees the answers to every program's requests; a datagram socket only its own.
        if (channel.kind == SocketKind::Raw && identifier != m_identifier)
            continue;
        // A late reply whose request has already ended finds no id and is dropped.
        const int id = m_bySequence.value(sequence, 0);
        if (!id)
            continue;
        const QHostAddress replying(reinterpret_cast<const sockaddr*>(&from));
        finish(id, Outcome::Answered, replying.toString(), {});
    }
}

void TIcmpEcho::scheduleExpiry()
{
    if (m_deadlines.empty()) {
        m_expiry.stop();
        return;
    }
    // Only the earliest deadline needs a timer; one already passed gives a wait of 0, so the timer
    // fires on the next turn of the event loop.
    const qint64 wait = m_deadlines.begin()->first - m_clock.elapsed();
    m_expiry.start(int(qMax<qint64>(0, wait)));
}

void TIcmpEcho::expire()
{
    const qint64 now = m_clock.elapsed();
    QList<int> due;
    // Ids are gathered first because finish erases entries from m_deadlines, which would
    // invalidate this iterator.
    for (auto it = m_deadlines.begin(); it != m_deadlines.end() && it->first <= now; ++it)
        due.append(it->second);
    for (const int id : std::as_const(due))
        finish(id, Outcome::NoReply, {}, {});
    scheduleExpiry();
}

void TIcmpEcho::failLater(int id, const QString& error)
{
    // Queued, so the failure arrives only after Send or sendTo has returned.
    QMetaObject::invokeMethod(
        this, [this, id, error] { finish(id, Outcome::Failed, {}, error); }, Qt::QueuedConnection);
}

void TIcmpEcho::finish(int id, Outcome outcome, const QString& address, const QString& error)
{
    const auto found = m_requests.constFind(id);
    if (found == m_requests.constEnd())
        return;
    // Copied before the erase, which invalidates found.
    const Request request = *found;
    m_requests.erase(found);
    if (request.sequence >= 0)
        m_bySequence.remove(request.sequence);
    if (request.deadline >= 0) {
        // Several requests can share a deadline, so the entry with this id is searched among them.
        auto [first, last] = m_deadlines.equal_range(request.deadline);
        for (auto it = first; it != last; ++it) {
            if (it->second == id) {
                m_deadlines.erase(it);
                break;
            }
        }
    }
    Q_EMIT replied(id, outcome, address, error);
}
