#include "common/versioning/ProductVersioningWeb.h"

#include "common/core/storage/fileUtils.h"
#include "common/versioning/ProductVersioningApi.h"
#include "common/versioning/ProductVersioningIO.h"

QCoro::Task<bool> ProductVersioningWeb::fileDownload()
{
    const QString path = ProductVersioningIO::getTemporaryFilePath();
    fileUtils::deleteFile(path);
    co_await ProductVersioningApi::fileDownload();
    co_return fileUtils::fileExists(path);
}
