#pragma once

#include "common/core/platform/UrlLauncher.h"

#include <QList>
#include <QUrl>

// Records the URLs opened; `succeeds` chooses what the system would report.
class FakeUrlLauncher : public UrlLauncher
{
public:
    bool succeeds = true;
    QList<QUrl> opened;

    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return succeeds;
    }
};
