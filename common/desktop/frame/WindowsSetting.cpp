/*
 * Carries the main window's geometry between the shared object's fields and the preference store.
 * Both sizes pass through the same limits on the way in and on the way out, so an undersized value
 * in the store or in the fields goes no further.
 */
#include "common/desktop/frame/WindowsSetting.h"

#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/SharedPreferencesUtils.h"
#include "common/core/storage/fileUtils.h"

WindowsSetting &WindowsSetting::shared()
{
    static WindowsSetting instance;
    return instance;
}

QString WindowsSetting::maximizedKey()
{
    return fileUtils::platformPrefix() + QStringLiteral("windows.maximized");
}

QString WindowsSetting::widthKey()
{
    return fileUtils::platformPrefix() + QStringLiteral("windows.width");
}

QString WindowsSetting::heightKey()
{
    return fileUtils::platformPrefix() + QStringLiteral("windows.height");
}

double WindowsSetting::keptWidth(double width)
{
    // A width under the limit becomes the default, not the limit: 900 gives 1024, while 901 stays
    // 901.
    return width < smallestWidth ? defaultWidth : width;
}

double WindowsSetting::keptHeight(double height)
{
    return height < smallestHeight ? defaultHeight : height;
}

void WindowsSetting::load()
{
    SharedPreferencesUtils::checkFile();
    const PreferenceStore &store = PreferenceStore::shared();
    maximized = store.getBool(maximizedKey()).value_or(false);
    const double width = store.getDouble(widthKey()).value_or(defaultWidth);
    const double height = store.getDouble(heightKey()).value_or(defaultHeight);
    size = QSizeF(keptWidth(width), keptHeight(height));
}

bool WindowsSetting::save() const
{
    PreferenceStore &store = PreferenceStore::shared();
    PreferenceStore::WriteBatch batch(store);
    const bool flag = store.setBool(maximizedKey(), maximized);
    const bool width = store.setDouble(widthKey(), keptWidth(size.width()));
    const bool height = store.setDouble(heightKey(), keptHeight(size.height()));
    // The commit stands first because && stops at the first false: it must run even when one of
    // the setters has failed.
    return batch.commit() && flag && width && height;
}
