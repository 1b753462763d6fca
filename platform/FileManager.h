#pragma once

#include "platform/Places.h"
#include "platform/ProcessRunner.h"

#include <juce_core/juce_core.h>

// What the kit asks of the user's file manager.
namespace platform::fileManager
{
/** Moves a file or folder (a symbolic link as the link itself) into the
    trash of the user whose places are given, with its ".trashinfo" record,
    under a free name; true when it moved. Message thread. */
bool moveToTrash (const juce::File& item, const Places& places);

/** Opens the folder that holds the file in the user's file manager, started
    through the runner; false when nothing could be started. Never through a
    shell. */
bool revealInFileManager (const juce::File& file, ProcessRunner& runner);

/** Opens the file in the application the desktop chooses for it, started
    through the runner; false when nothing could be started. Never through a
    shell. */
bool openWithDefaultApplication (const juce::File& file, ProcessRunner& runner);
} // namespace platform::fileManager
