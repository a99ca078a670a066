#pragma once

#include <QList>

#include <optional>

// Kinds of the network connections that the system reports as active.
enum class ConnectionKind { Wifi, Ethernet, Mobile, Bluetooth, Vpn, Other };

// The network connectivity status of the machine.
class ConnectivityProbe
{
public:
    virtual ~ConnectivityProbe() = default;

    // The kinds of the active connections, empty when there is none; std::nullopt when the
    // platform cannot tell (no connectivity backend).
    virtual std::optional<QList<ConnectionKind>> activeConnections() = 0;
};

// Wi-Fi, Ethernet or mobile data count as connected; Bluetooth, VPN and others alone do not.
bool countsAsConnected(const QList<ConnectionKind> &kinds);
