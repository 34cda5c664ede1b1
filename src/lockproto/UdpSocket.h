#pragma once

#include <QtGlobal>

#include <optional>

#ifdef _WIN32
#include <winsock2.h>
#endif

// A thin wrapper over the platform's datagram sockets, just wide enough for the
// one-byte lock protocol. Calls return 0 on success or the system error code
// (errno, or WSAGetLastError on Windows): the callers word their own messages,
// which differ between the server and the workstation.
namespace tavilo::lockproto {

// IPv4 address and port in host order; the port is the one on the wire.
struct Endpoint
{
    quint32 address = 0;
    quint16 port = 0;

    friend bool operator==(const Endpoint &, const Endpoint &) = default;
};

// Errors by which the system says that the peer of an earlier datagram did
// not take it (nobody listens on its port any more). They concern that peer
// only: a connected socket has lost its server, a listening one one client.
bool isPeerGone(int error);

// Brings the socket library up for its lifetime (Windows needs it; elsewhere it
// is always ready).
class SocketLibrary
{
public:
    SocketLibrary();
    ~SocketLibrary();
    SocketLibrary(const SocketLibrary &) = delete;
    SocketLibrary &operator=(const SocketLibrary &) = delete;

    bool isReady() const { return m_ready; }

private:
    bool m_ready = false;
};

struct Datagram
{
    Endpoint from;
    // The first byte of the datagram; an empty datagram carries none.
    std::optional<unsigned char> firstByte;
};

class UdpSocket
{
public:
    enum class ReceiveStatus { Received, NothingWaiting, Failed };
    enum class WaitStatus { Readable, TimedOut, Failed };

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(UdpSocket &&other) noexcept;
    UdpSocket &operator=(UdpSocket &&other) noexcept;
    UdpSocket(const UdpSocket &) = delete;
    UdpSocket &operator=(const UdpSocket &) = delete;

    int open();
    bool isOpen() const;
    int bind(const Endpoint &local);
    // Fixes the peer: sends go there and only its datagrams are received.
    int connect(const Endpoint &peer);
    int setNonBlocking();

    int sendTo(const Endpoint &to, unsigned char byte);
    int send(unsigned char byte);

    // Takes one waiting datagram, keeping only its first byte (the rest of a
    // longer datagram is dropped). On a blocking socket this waits.
    ReceiveStatus receive(Datagram &datagram, int &error);

    // Waits at most timeoutMs milliseconds for a datagram to be waiting.
    WaitStatus waitReadable(int timeoutMs, int &error);

    std::optional<Endpoint> localEndpoint() const;

    // Shuts sending down and closes; returns the error of the close itself
    // (shutting down an unconnected datagram socket may fail harmlessly).
    int shutdownAndClose();

private:
#ifdef _WIN32
    using Handle = SOCKET;
    static constexpr Handle InvalidHandle = INVALID_SOCKET;
#else
    using Handle = int;
    static constexpr Handle InvalidHandle = -1;
#endif
    Handle m_handle = InvalidHandle;
};

} // namespace tavilo::lockproto
