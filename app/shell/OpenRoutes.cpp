#include "app/shell/OpenRoutes.h"

// PENDING-DIALOGS: Pages::popUntilRootOnGlobalContext once the dialogs land.
void closeOpenRoutes()
{
}
