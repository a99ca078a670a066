#pragma once

#include <QCoroTask>

// The download of the version file as the check asks for it.
class ProductVersioningWeb
{
public:
    // Deletes an earlier temporary version file (a failure is printed and ignored), runs the
    // request, and answers whether the file now exists.
    static QCoro::Task<bool> fileDownload();
};
