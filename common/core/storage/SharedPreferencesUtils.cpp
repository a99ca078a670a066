#include "common/core/storage/SharedPreferencesUtils.h"

#include "common/core/storage/PreferenceStore.h"

bool SharedPreferencesUtils::checkFile()
{
    return PreferenceStore::shared().openedCleanly();
}
