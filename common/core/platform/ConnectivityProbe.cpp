#include "common/core/platform/ConnectivityProbe.h"

#include <algorithm>

bool countsAsConnected(const QList<ConnectionKind> &kinds)
{
    return std::any_of(kinds.begin(), kinds.end(), [](ConnectionKind kind) {
        return kind == ConnectionKind::Wifi || kind == ConnectionKind::Ethernet ||
               kind == ConnectionKind::Mobile;
    });
}
