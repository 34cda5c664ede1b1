#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the lock server and its clients must agree on: the one-byte requests and
// replies, the port convention and the way a client is named. Both the `server`
// program and the workstation program link this, and nothing else of each other.
namespace tavilo::lockproto {

// Requests, one byte in the first byte of a datagram.
inline constexpr char RequestConnect = 'C';
inline constexpr char RequestActive = 'A';
inline constexpr char RequestLock = 'L';
inline constexpr char RequestEnd = 'E';
inline constexpr char RequestInactive = 'I';
inline constexpr char RequestDisconnect = 'D';

// Replies, one byte sent back to the sender's address and port.
inline constexpr char ReplyYes = '1';
inline constexpr char ReplyNo = '0';

inline constexpr quint16 DefaultPort = 1000;

// How long the server keeps looking for the next request after serving one
// before it sleeps: a client that releases the lock asks again at once, and
// waking a sleeping thread can cost far more than serving it. Only the
// server looks: clients sharing its processor would otherwise take the time
// it needs to answer them.
inline constexpr qint64 FollowUpSpinNs = 200'000;

// The deployed peers put the configured port number into the socket address
// without converting it to network byte order, so on a little-endian machine
// the port on the wire is the configured number with its two bytes swapped
// (1000 listens on 59395). Both sides keep doing so, or they would not meet
// the workstations already installed. On a big-endian machine both are equal.
quint16 wirePortFor(quint16 configuredPort);

// The inverse view: the 16-bit port field of a socket address as it is stored
// in memory, read as a plain number. A client is named by this value.
quint16 storedPortField(quint16 wirePort);

// A port number as the user types it: decimal, 1 to 65535.
std::optional<quint16> parsePortNumber(const QString &text);

// Address and port below are in host order; the port is the one on the wire.
QString formatIpv4(quint32 address);
std::optional<quint32> parseIpv4(const QString &text);

// The name of a client in the server's table and on its line:
// dotted address + " : " + the stored port field in decimal.
QString clientKey(quint32 address, quint16 wirePort);

} // namespace tavilo::lockproto
