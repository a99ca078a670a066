#include "app/data/platform/NetworkConnectivityProbe.h"

#include <gtest/gtest.h>

TEST(Connectivity, wifiEthernetOrMobileCountAsConnected)
{
    using K = ConnectionKind;
    struct Case
    {
        QList<ConnectionKind> kinds;
        bool connected;
    };
    const Case cases[] = {
        {{}, false},         {{K::Wifi}, true},         {{K::Ethernet}, true},
        {{K::Mobile}, true}, {{K::Bluetooth}, false},   {{K::Vpn}, false},
        {{K::Other}, false}, {{K::Vpn, K::Wifi}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(countsAsConnected(c.kinds), c.connected) << c.kinds.size();
}

TEST(Connectivity, mapsTheNetworkInformationOfQt)
{
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    using K = ConnectionKind;
    struct Case
    {
        R reachability;
        M medium;
        std::optional<QList<ConnectionKind>> kinds;
    };
    const Case cases[] = {
        {R::Unknown, M::Ethernet, std::nullopt},    {R::Disconnected, M::WiFi, QList<K>{}},
        {R::Online, M::WiFi, QList{K::Wifi}},       {R::Online, M::Ethernet, QList{K::Ethernet}},
        {R::Online, M::Cellular, QList{K::Mobile}}, {R::Online, M::Bluetooth, QList{K::Bluetooth}},
        {R::Local, M::WiFi, QList{K::Wifi}},        {R::Online, M::Unknown, QList{K::Ethernet}},
        {R::Site, M::Unknown, QList{K::Other}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(connectionKindsOf(c.reachability, c.medium), c.kinds)
            << int(c.reachability) << " " << int(c.medium);
}
