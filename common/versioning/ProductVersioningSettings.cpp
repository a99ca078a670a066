/*
 * Keeps one set of service settings for the whole program and replaces it as a whole. load()
 * awaits both reads before it calls set(), so the old settings stay in force meanwhile and `store`
 * must outlive the coroutine.
 */
#include "common/versioning/ProductVersioningSettings.h"

#include "common/core/platform/SecureStore.h"

namespace {

ProductVersioningSettings &held()
{
    static ProductVersioningSettings settings;
    return settings;
}

} // namespace

const ProductVersioningSettings &ProductVersioningSettings::current()
{
    return held();
}

void ProductVersioningSettings::set(ProductVersioningSettings settings)
{
    held() = std::move(settings);
}

QCoro::Task<void> ProductVersioningSettings::load(SecureStore &store)
{
    const SecureStore::ReadResult address = co_await store.read(QString::fromLatin1(addressKey));
    const SecureStore::ReadResult token = co_await store.read(QString::fromLatin1(tokenKey));
    ProductVersioningSettings settings;
    // StrictMode turns a malformed address into an invalid QUrl, which isComplete() refuses.
    if (address.found())
        settings.baseUrl = QUrl(address.value, QUrl::StrictMode);
    if (token.found())
        settings.token = token.value;
    set(std::move(settings));
}
