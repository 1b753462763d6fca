#pragma once

#include "engine/text/KeptFile.h"

#include <juce_core/juce_core.h>

namespace cvt
{
/** What a refused script was refused for: a category ("parse",
    "inference-gap", "catalog" or "validation") and the construct that caused
    it. Both empty for an empty message. */
struct ScriptRejection
{
    juce::String category;
    juce::String construct;
};

/** Sorts the parser's and the validator's refusals into category and
    construct, and keeps running counts of the pairs in a small JSON file
    beside the usage log. Static members only; message thread. */
class ScriptRejectionLog
{
public:
    ScriptRejectionLog() = delete;

    /** The counts file's name, a sibling of the usage log. */
    static constexpr const char* fileName = "cvt-script-rejection-counts.json";

    /** stage "parse" for the parser's errors; anything else for the rest. */
    static ScriptRejection classify (const juce::String& message, const juce::String& stage);

    /** Adds one to the pair's count in the file. Never fails: an unreadable
        file starts afresh, a failed write is lost. Does nothing unless
        enabled and both texts are set, nor for a handle that names no file. */
    static void record (const text::KeptFile& file, const ScriptRejection& rejection, bool enabled);

    /** The built-in classification cases, as one line of JSON
        {ok, passed, failed[, failures]}. */
    static juce::String runSelfTests();

    /** The local time as ISO 8601 with separators, milliseconds and the
        UTC offset ("Z" or "+hh:mm"). */
    static juce::String timestamp (juce::Time time);
};
} // namespace cvt
