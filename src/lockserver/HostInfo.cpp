/*
 * Collects the machine's name and IPv4 addresses for display. The name is read first and resolved,
 * then interface addresses are merged into the same duplicate-free list. Loopback entries are
 * moved to the end before the list is formatted. Only a failed library startup or name query ends
 * the work early.
 */
#include "lockserver/HostInfo.h"

#include "lockproto/LockProtocol.h"
#include "lockproto/UdpSocket.h"

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>

namespace tavilo::lockserver {

namespace {

bool isLoopback(quint32 address)
{
    return (address >> 24) == 127;
}

void addAddress(std::vector<quint32> &addresses, quint32 address)
{
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
        addresses.push_back(address);
}

bool resolveHostName(const QByteArray &hostName, std::vector<quint32> &addresses)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type, getaddrinfo may list the same address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *results = nullptr;
    if (getaddrinfo(hostName.constData(), nullptr, &hints, &results) != 0)
        return false;
    for (const addrinfo *result = results; result; result = result->ai_next) {
        const auto *address = reinterpret_cast<const sockaddr_in *>(result->ai_addr);
        addAddress(addresses, ntohl(address->sin_addr.s_addr));
    }
    freeaddrinfo(results);
    return true;
}

void addInterfaceAddresses(std::vector<quint32> &addresses)
{
#ifndef _WIN32
    ifaddrs *interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return;
    for (const ifaddrs *entry = interfaces; entry; entry = entry->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP))
            continue;
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        addAddress(addresses, ntohl(address->sin_addr.s_addr));
    }
    freeifaddrs(interfaces);
#else
    // On Windows the host name resolves to every interface's address already.
    Q_UNUSED(addresses);
#endif
}

} // namespace

HostInfo queryHostInfo()
{
    HostInfo info;
    lockproto::SocketLibrary library;
    if (!library.isReady()) {
        info.error = QStringLiteral("Erreur au chargement de la dll winsock");
        return info;
    }

    // Zero filling and holding back the last byte keep the name terminated even if it is cut
    // short.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        info.error = QStringLiteral("Erreur de nom d'hôte");
        return info;
    }
    info.hostName = QString::fromLocal8Bit(name);

    std::vector<quint32> addresses;
    // A failed lookup is not final: the result can carry both this message and the interface
    // addresses.
    if (!resolveHostName(QByteArray(name), addresses))
        info.error = QStringLiteral("Yow! Bad host lookup");
    addInterfaceAddresses(addresses);

    std::stable_partition(addresses.begin(), addresses.end(),
                          [](quint32 address) { return !isLoopback(address); });
    for (quint32 address : addresses)
        info.addresses << lockproto::formatIpv4(address);
    return info;
}

} // namespace tavilo::lockserver
