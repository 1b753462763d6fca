#include "engine/product/KitPaths.h"

#include "platform/Places.h"

namespace KitPaths
{
juce::File getSibeliusFolder() { return platform::places::sibeliusUserFolder(); }
juce::File getKitRoot() { return getSibeliusFolder().getChildFile ("Plugins").getChildFile ("(S) Quorvia Tools"); }
juce::File getTempDirectory() { return getKitRoot().getChildFile ("App").getChildFile ("temp"); }
juce::File getLogDirectory() { return getKitRoot().getChildFile ("log"); }
bool isSibeliusPresent() { return getSibeliusFolder().isDirectory(); }
} // namespace KitPaths
