#include "app/data/platform/NetworkConnectivityProbe.h"

#include <QDebug>

NetworkConnectivityProbe::NetworkConnectivityProbe()
{
    if (QNetworkInformation::instance())
        return;
    // The system's own backend first (Network List Manager, NetworkManager); else any backend
    // that can tell whether the machine is online (GLib's monitor where NetworkManager is absent).
    if (!QNetworkInformation::loadDefaultBackend() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        qDebug() << "ERROR (NetworkConnectivityProbe) : no network information backend";
}

std::optional<QList<ConnectionKind>> NetworkConnectivityProbe::activeConnections()
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!information)
        return std::nullopt;
    return connectionKindsOf(information->reachability(), information->transportMedium());
}

std::optional<QList<ConnectionKind>>
connectionKindsOf(QNetworkInformation::Reachability reachability,
                  QNetworkInformation::TransportMedium medium)
{
    using Reachability = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    switch (reachability) {
    case Reachability::Unknown:
        return std::nullopt;
    case Reachability::Disconnected:
        return QList<ConnectionKind>{};
    case Reachability::Local:
    case Reachability::Site:
    case Reachability::Online:
        break;
    }
    switch (medium) {
    case Medium::WiFi:
        return QList{ConnectionKind::Wifi};
    case Medium::Cellular:
        return QList{ConnectionKind::Mobile};
    case Medium::Bluetooth:
        return QList{ConnectionKind::Bluetooth};
    case Medium::Ethernet:
        return QList{ConnectionKind::Ethernet};
    case Medium::Unknown:
        break;
    }
    return reachability == Reachability::Online ? QList{ConnectionKind::Ethernet}
                                                : QList{ConnectionKind::Other};
}
