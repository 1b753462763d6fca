/*
 * Answers false at once, so the caller keeps the kit running.
 */
#include "engine/KitUninstaller.h"

bool KitUninstaller::runInteractiveUninstall()
{
    return false;
}
