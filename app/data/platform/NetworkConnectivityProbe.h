#pragma once

#include "common/core/platform/ConnectivityProbe.h"

#include <QNetworkInformation>

// The connectivity status that Qt's network information backend reports. The backend is loaded
// once, by the first probe: the system's own, else any that reports reachability; without one
// the probe answers std::nullopt.
class NetworkConnectivityProbe : public ConnectivityProbe
{
public:
    NetworkConnectivityProbe();

    std::optional<QList<ConnectionKind>> activeConnections() override;
};

// The connection kinds for a backend's reachability and transport medium: none when
// disconnected, std::nullopt when the reachability is unknown. An online network whose medium
// the backend cannot name counts as Ethernet, so that a backend without that feature does not
// keep the application offline.
std::optional<QList<ConnectionKind>>
connectionKindsOf(QNetworkInformation::Reachability reachability,
                  QNetworkInformation::TransportMedium medium);
