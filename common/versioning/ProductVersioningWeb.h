#pragma once

#include <QCoroTask>

// The download of the version file as the check asks for it.
class ProductVersioningWeb
{
public:
    // Deletes an earlier version file (a failure is printed and ignored), runs the request,
    // and answers whether this request wrote the file: a file that was there already never
    // counts as downloaded.
    static QCoro::Task<bool> fileDownload();
};
