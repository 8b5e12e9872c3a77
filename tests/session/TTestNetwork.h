#pragma once

#include <QFile>
#include <QString>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

/// A network of the test's own, so that echo requests reach nothing outside the test. `Enter` moves the
/// calling thread into a new network namespace holding only the loopback device, which it switches on;
/// sockets that thread opens and threads and processes it starts afterwards share that namespace. The
/// documentation ranges 192.0.2.0/24 and 2001:db8::/32 are routed into the loopback device without being any
/// device's address, so echo requests to them are dropped silently: hosts that never answer. Name lookups
/// other than those in /etc/hosts fail at once, having no route to any name server.
///
/// Making a namespace needs root (CAP_SYS_ADMIN); CI runs as root.
namespace TTestNetwork {
inline const char* SilentV4Network = "192.0.2.0";
inline const char* SilentV6Network = "2001:db8::";

/// A host in the silent IPv4 range; n tells 254 of them apart.
inline QString SilentV4(int n)
{
    return QStringLiteral("192.0.2.%1").arg(n % 254 + 1);
}
/// A host in the silent IPv6 range; n tells them apart.
inline QString SilentV6(int n)
{
    return QStringLiteral("2001:db8::%1").arg(n, 0, 16);
}

/// Empty when the namespace is ready, else what failed.
inline QString Enter()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("Cannot make a network namespace (the test needs root): %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    const int v4 = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int v6 = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    QString error;
    ifreq device{};
    std::strncpy(device.ifr_name, "lo", IFNAMSIZ - 1);
    const bool read = ::ioctl(v4, SIOCGIFFLAGS, &device) == 0;
    device.ifr_flags = short(device.ifr_flags | IFF_UP);
    if (!read || ::ioctl(v4, SIOCSIFFLAGS, &device) != 0)
        error = QStringLiteral("Cannot switch the loopback device on");

    rtentry route{};
    auto* destination = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
    destination->sin_family = AF_INET;
    ::inet_pton(AF_INET, SilentV4Network, &destination->sin_addr);
    auto* mask = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
    mask->sin_family = AF_INET;
    mask->sin_addr.s_addr = htonl(0xffffff00);
    route.rt_flags = RTF_UP;
    char loopback[] = "lo";
    route.rt_dev = loopback;
    if (error.isEmpty() && ::ioctl(v4, SIOCADDRT, &route) != 0)
        error = QStringLiteral("Cannot route the silent IPv4 range");

    in6_rtmsg route6{};
    ::inet_pton(AF_INET6, SilentV6Network, &route6.rtmsg_dst);
    route6.rtmsg_dst_len = 32;
    route6.rtmsg_flags = RTF_UP;
    route6.rtmsg_metric = 1;
    route6.rtmsg_ifindex = int(::if_nametoindex("lo"));
    if (error.isEmpty() && ::ioctl(v6, SIOCADDRT, &route6) != 0)
        error = QStringLiteral("Cannot route the silent IPv6 range");
    ::close(v4);
    ::close(v6);
    if (!error.isEmpty())
        error += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return error;
}

/// Allows or forbids ICMP datagram sockets to every group in the namespace.
inline bool AllowDatagramEcho(bool allow)
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
    return range.open(QIODevice::WriteOnly) && range.write(allow ? "0 2147483647\n" : "1 0\n") > 0;
}

/// Lowers or raises CAP_NET_RAW in the calling thread's effective set (it stays in the permitted set).
inline bool AllowRawSockets(bool allow)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = 1u << (CAP_NET_RAW % 32);
    if (allow)
        data[CAP_NET_RAW / 32].effective |= bit;
    else
        data[CAP_NET_RAW / 32].effective &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}
} // namespace TTestNetwork
