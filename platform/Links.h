#pragma once

#include "platform/ProcessRunner.h"

#include <juce_core/juce_core.h>

// Opening links in the user's browser and mail application. Only the
// schemes named here go out, started with an argument list through the
// runner, never through a shell.
namespace platform::links
{
/** True for an "https:" link with a host and no blank or control character. */
bool isWebLink (const juce::String& url);

/** Opens an https link in the default browser; false when refused or when
    nothing could be started. */
bool openWebLink (const juce::String& url, ProcessRunner& runner);

/** Opens a "mailto:" link in the mail application; false when refused or
    when nothing could be started. */
bool openMailLink (const juce::String& link, ProcessRunner& runner);
} // namespace platform::links
