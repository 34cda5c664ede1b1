/*
 * Wraps one IPv4 datagram socket behind calls that return 0 or the system's error code. A socket
 * is opened, then bound or connected, before bytes pass through it; the last owner of the handle
 * closes it. Endpoints stay in host order for callers and are swapped to network order only on the
 * way into or out of a system call. The platform differences in error codes are folded into small
 * predicates, which receive and waitReadable use to tell an ordinary pause from a failure.
 */
#include "lockproto/UdpSocket.h"

#include <utility>

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tavilo::lockproto {

namespace {

// Has to be read straight after the call that failed, since a later system call may overwrite the
// code.
int lastError()
{
#ifdef _WIN32
    return WSAGetLastError();
#else
    return errno;
#endif
}

bool isNothingWaiting(int error)
{
#ifdef _WIN32
    return error == WSAEWOULDBLOCK;
#else
    // POSIX lets these two codes differ, so both are tested.
    return error == EAGAIN || error == EWOULDBLOCK;
#endif
}

bool isInterruption(int error)
{
#ifdef _WIN32
    return error == WSAEINTR;
#else
    return error == EINTR;
#endif
}

// Endpoint{0x7F000001, 5000} becomes the address bytes 7F 00 00 01 and the port bytes 13 88,
// whatever the byte order of the machine.
sockaddr_in toSockaddr(const Endpoint &endpoint)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    return address;
}

Endpoint fromSockaddr(const sockaddr_in &address)
{
    return Endpoint{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

} // namespace

bool isPeerGone(int error)
{
#ifdef _WIN32
    return error == WSAECONNRESET || error == WSAENETRESET;
#else
    return error == ECONNREFUSED || error == ECONNRESET;
#endif
}

// Winsock counts successful startups, so several instances may overlap, one per thread for
// example: the library stays loaded until the last one is destroyed.
SocketLibrary::SocketLibrary()
{
#ifdef _WIN32
    WSADATA data;
    m_ready = WSAStartup(MAKEWORD(2, 2), &data) == 0;
#else
    m_ready = true;
#endif
}

SocketLibrary::~SocketLibrary()
{
#ifdef _WIN32
    // A failed startup took no reference, so there is none to give back.
    if (m_ready)
        WSACleanup();
#endif
}

UdpSocket::~UdpSocket()
{
    if (isOpen())
        shutdownAndClose();
}

// The source is left with InvalidHandle; otherwise both destructors would close the same handle.
UdpSocket::UdpSocket(UdpSocket &&other) noexcept
    : m_handle(std::exchange(other.m_handle, InvalidHandle))
{
}

UdpSocket &UdpSocket::operator=(UdpSocket &&other) noexcept
{
    // Without this test, assigning a socket to itself would close the handle it is meant to keep.
    if (this != &other) {
        if (isOpen())
            shutdownAndClose();
        m_handle = std::exchange(other.m_handle, InvalidHandle);
    }
    return *this;
}

int UdpSocket::open()
{
#ifdef _WIN32
    m_handle = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
#else
    // SOCK_CLOEXEC keeps the descriptor from leaking into programs the process starts, which would
    // otherwise hold the port.
    m_handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
#endif
    return isOpen() ? 0 : lastError();
}

bool UdpSocket::isOpen() const
{
    return m_handle != InvalidHandle;
}

int UdpSocket::bind(const Endpoint &local)
{
    const sockaddr_in address = toSockaddr(local);
    if (::bind(m_handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return lastError();
    return 0;
}

int UdpSocket::connect(const Endpoint &peer)
{
    const sockaddr_in address = toSockaddr(peer);
    // Connecting a datagram socket sends nothing, so success does not show that anyone listens
    // there. That surfaces on a later send or receive, as a code isPeerGone recognises.
    if (::connect(m_handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return lastError();
    return 0;
}

int UdpSocket::setNonBlocking()
{
#ifdef _WIN32
    u_long on = 1;
    return ioctlsocket(m_handle, FIONBIO, &on) == 0 ? 0 : lastError();
#else
    // The current flags are read first so that adding O_NONBLOCK keeps the others.
    const int flags = ::fcntl(m_handle, F_GETFL, 0);
    if (flags < 0 || ::fcntl(m_handle, F_SETFL, flags | O_NONBLOCK) < 0)
        return lastError();
    return 0;
#endif
}

int UdpSocket::sendTo(const Endpoint &to, unsigned char byte)
{
    const sockaddr_in address = toSockaddr(to);
    const char data = static_cast<char>(byte);
    if (::sendto(m_handle, &data, 1, 0, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 1)
        return lastError();
    return 0;
}

int UdpSocket::send(unsigned char byte)
{
    const char data = static_cast<char>(byte);
    if (::send(m_handle, &data, 1, 0) != 1)
        return lastError();
    return 0;
}

UdpSocket::ReceiveStatus UdpSocket::receive(Datagram &datagram, int &error)
{
    for (;;) {
        char data = 0;
        sockaddr_in from{};
        // This is both input and output of recvfrom, so each retry starts from the full size
        // again.
        socklen_t fromLength = sizeof from;
        const auto count = ::recvfrom(m_handle, &data, 1, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (count < 0) {
            error = lastError();
            if (isInterruption(error))
                continue;
#ifdef _WIN32
            // Windows reports a truncated datagram as an error; its first byte is there.
            if (error == WSAEMSGSIZE) {
                datagram = Datagram{fromSockaddr(from), static_cast<unsigned char>(data)};
                error = 0;
                return ReceiveStatus::Received;
            }
#endif
            return isNothingWaiting(error) ? ReceiveStatus::NothingWaiting : ReceiveStatus::Failed;
        }
        datagram.from = fromSockaddr(from);
        // Callers may reuse one Datagram, as the server loop does: a count of 0 is an empty
        // datagram, and must not leave the previous request's byte in place.
        datagram.firstByte.reset();
        if (count > 0)
            datagram.firstByte = static_cast<unsigned char>(data);
        error = 0;
        return ReceiveStatus::Received;
    }
}

UdpSocket::WaitStatus UdpSocket::waitReadable(int timeoutMs, int &error)
{
#ifdef _WIN32
    WSAPOLLFD entry{m_handle, POLLRDNORM, 0};
    const int ready = WSAPoll(&entry, 1, timeoutMs);
#else
    pollfd entry{m_handle, POLLIN, 0};
    const int ready = ::poll(&entry, 1, timeoutMs);
#endif
    if (ready < 0) {
        // After an interruption the code stays in error although the status is TimedOut, so
        // callers should go by the status.
        error = lastError();
        // A signal cut the wait short: the caller simply waits again.
        return isInterruption(error) ? WaitStatus::TimedOut : WaitStatus::Failed;
    }
    error = 0;
    // An error pending on the socket also wakes the wait; the next receive reports it.
    return ready > 0 ? WaitStatus::Readable : WaitStatus::TimedOut;
}

std::optional<Endpoint> UdpSocket::localEndpoint() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(m_handle, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return std::nullopt;
    return fromSockaddr(address);
}

int UdpSocket::shutdownAndClose()
{
#ifdef _WIN32
    ::shutdown(m_handle, SD_SEND);
    const int result = ::closesocket(m_handle);
#else
    ::shutdown(m_handle, SHUT_WR);
    const int result = ::close(m_handle);
#endif
    const int error = result == 0 ? 0 : lastError();
    // Forgotten even when closing failed, so the destructor does not close a number the system may
    // since have given to another socket.
    m_handle = InvalidHandle;
    return error;
}

} // namespace tavilo::lockproto
