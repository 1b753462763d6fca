#pragma once

/** Removes the kit from this user's machine after asking. */
class KitUninstaller
{
public:
    /** Asks, then uninstalls; true when the kit should quit afterwards. */
    static bool runInteractiveUninstall();
};
