/*
 * Leaves the popping to Pages, which works on the global context.
 */
#include "app/shell/OpenRoutes.h"

#include "common/desktop/windows_manager/Pages.h"

void closeOpenRoutes()
{
    Pages::popUntilRootOnGlobalContext();
}
