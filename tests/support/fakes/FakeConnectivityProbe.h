#pragma once

#include "common/core/platform/ConnectivityProbe.h"

// A connectivity status set by the test: Ethernet by default; std::nullopt plays a platform
// that cannot tell.
class FakeConnectivityProbe : public ConnectivityProbe
{
public:
    std::optional<QList<ConnectionKind>> connections = QList{ConnectionKind::Ethernet};
    int queries = 0;

    std::optional<QList<ConnectionKind>> activeConnections() override
    {
        ++queries;
        return connections;
    }
};
