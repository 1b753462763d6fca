#pragma once

#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

// The line formats of the host mailbox, as pure functions over text, so
// that they can be checked on their own against any input.
namespace comm::mailbox
{
/** One host line: "H" id ":" type "|" payload. */
struct HostLine
{
    int id = 0;           // 0 when it does not read (ids start at 1)
    juce::String type;    // "CODE.MESSAGE"; empty when missing
    juce::String payload; // everything after the first "|"
};

/** Reads a host line. header := text from position 1 up to the first "|"
    (empty without one); id := first ":"-token of header, read leniently;
    type := second token. An id beyond the 32-bit range is refused with a
    diagnostic whose object is the line's first 80 characters, never read
    as a saturated id. */
lang::Outcome<HostLine> parseHostLine (const juce::String& line);

/** The id of a guest line ("G" id ":" ...), or nothing for a line that
    begins with "!" or has no ":". */
std::optional<int> guestLineId (const juce::String& line);

/** Applies the counter files' reading rule to one line: a line that begins
    with `key` and whose first "=" is not first yields the integer two
    characters after that "=". A value beyond the 32-bit range leaves the
    counter as it was. */
void readCounterLine (const juce::String& line, const char* key, juce::int32& value);

} // namespace comm::mailbox
