#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>

// The request to the maker's update service: one GET of "<base address>/download.php" with the
// request header "token", redirects not followed, the answer's bytes written to the temporary
// version file. Neither the address nor the token ever reaches the diagnostic output.
class ProductVersioningApi
{
public:
    // What came back from the service.
    struct Answer
    {
        // An HTTP status below 500 arrived with its body.
        bool received = false;
        int status = 0;
        QByteArray body;
        // Why nothing usable arrived (a status of 500 or more, a transport failure, a refused
        // address); never holds the address or the token.
        QString error;
    };

    // Largest version file accepted.
    static constexpr qint64 maxBytes = 1024 * 1024;
    // Longest time one request may take.
    static inline std::chrono::milliseconds timeout{30000};

    // Deletes the temporary version file, asks the service and writes the file when the answer
    // is a 200 with a body. False otherwise (the reason printed as
    // "ProductVersioningApi.fileDownload => ERROR: " and the reason).
    static QCoro::Task<bool> fileDownload();
    // The GET itself with the current settings.
    static QCoro::Task<Answer> request();
};
