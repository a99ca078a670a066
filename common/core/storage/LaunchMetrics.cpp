#include "common/core/storage/LaunchMetrics.h"

#include "common/core/storage/PreferenceStore.h"

bool LaunchMetrics::addStringToSharedPreferencesJson(const QString &key, const QString &value)
{
    return PreferenceStore::shared().setString(key, value);
}
