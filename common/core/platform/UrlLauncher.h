#pragma once

class QUrl;

// Opens a URL, or a local file given as a file URL, with the program the system associates
// with it (browser, PDF reader).
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;

    // False when the system reports that nothing could open it.
    virtual bool openUrl(const QUrl &url) = 0;
};
