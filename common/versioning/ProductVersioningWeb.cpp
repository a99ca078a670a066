/*
 * Deletes the earlier version file before awaiting the request, so that a failed download leaves
 * no stale file to load.
 */
#include "common/versioning/ProductVersioningWeb.h"

#include "common/core/storage/fileUtils.h"
#include "common/versioning/ProductVersioningApi.h"
#include "common/versioning/ProductVersioningIO.h"

QCoro::Task<bool> ProductVersioningWeb::fileDownload()
{
    fileUtils::deleteFile(ProductVersioningIO::getTemporaryFilePath());
    co_return co_await ProductVersioningApi::fileDownload();
}
