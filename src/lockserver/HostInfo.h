#pragma once

#include <QString>
#include <QStringList>

namespace tavilo::lockserver {

// What the server window shows about the machine it runs on.
struct HostInfo
{
    QString hostName;
    // Dotted IPv4 addresses the server can listen on, the likeliest first.
    QStringList addresses;
    // Empty, or the message to show the user ("Erreur de nom d'hôte", ...).
    QString error;
};

// Reads the host name and the host's IPv4 addresses: those the name resolves
// to, then those of the network interfaces. Many Linux systems resolve their
// own name to a loopback address only, which no other workstation can reach,
// so the interfaces are listed as well and loopback addresses go last.
HostInfo queryHostInfo();

} // namespace tavilo::lockserver
