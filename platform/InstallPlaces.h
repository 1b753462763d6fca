#pragma once

#include <juce_core/juce_core.h>

// The places the kit's installers need beside those of Places.h.
namespace platform::places
{
/** The user's documents folder: XDG_DOCUMENTS_DIR of the user's
    "user-dirs.dirs", else the home folder's "Documents". */
juce::File documentsFolder();

/** The file the system starts to run the kit (here the executable itself). */
juce::File kitApplicationFile();

/** The kit's own application bundle: the folder that holds the kit's
    program. Its "Contents/Resources" holds the launch stub, the kit's icon
    and any ready-made launcher wrappers. */
juce::File kitBundle();
} // namespace platform::places
