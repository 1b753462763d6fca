/*
 * Both functions answer true at once and touch nothing.
 */
#include "engine/KitInstallers.h"

namespace engine
{
bool runHostPluginInstallSequence() { return true; }
bool purgeInstalledOsFonts() { return true; }
} // namespace engine
