#pragma once

#include "engine/product/KitPaths.h"
#include "platform/BoxRequest.h"
#include "platform/Places.h"
#include "platform/ProcessRunner.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Removes the kit from the machine of the user whose places are given, after asking: the host
    plug-ins, the MuseScore folders and fonts it installed, its working
    files, on request the user's settings, the installer's package record and
    the launchers' folder. Message thread. */
class KitUninstaller
{
public:
    /** Asks through `ask`, then uninstalls; true when it ran (the caller
        then ends the kit), false when Sibelius runs (as `sibeliusRuns`, the
        kit's answer, tells) or the user cancelled. Whether every file could
        be removed is told to the user through `notify`, not to the caller;
        so is a refusal while Sibelius runs. */
    static bool runInteractiveUninstall (const platform::AskBox& ask, const platform::ShowBox& notify, const platform::Places& places, platform::ProcessRunner& runner, const std::function<bool()>& sibeliusRuns);

    /** The package identifier of the kit's installer, forgotten on uninstall. */
    static constexpr const char* installerPackageId = "com.quorvia.tools.pkg";

    static constexpr const char* title = "Uninstall Quorvia";
    static constexpr const char* sibeliusRunningMessage = "Please close Sibelius before uninstalling Quorvia.";
    static constexpr const char* filesLeftMessage = "Some files could not be removed. You may need to delete them manually.";

    /** The question: its text and its buttons (Yes, No, Cancel, in that order). */
    static juce::String questionMessage();
    static juce::StringArray questionButtons() { return { "Yes", "No", "Cancel" }; }

    /** The kit roots the uninstaller looks at: the current one and the one of
        Sibelius 7.5, those that exist, in that order; the current one alone
        when neither does. */
    static juce::Array<juce::File> collectKitRoots (const KitPaths& paths);
};
