#pragma once

#include "common/core/platform/UrlLauncher.h"

// Opens URLs with the desktop's associated programs (QDesktopServices).
class DesktopUrlLauncher : public UrlLauncher
{
public:
    bool openUrl(const QUrl &url) override;
};
