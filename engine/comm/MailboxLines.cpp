/*
 * Takes mailbox lines apart by fixed positions and separators, keeping no state between calls; ids
 * and counter values go through the shared integer readers.
 */
#include "engine/comm/MailboxLines.h"

#include "engine/text/TextUtils.h"

namespace comm::mailbox
{
lang::Outcome<HostLine> parseHostLine (const juce::String& line)
{
    HostLine result;
    // For "H12:CODE.MSG|a|b" the header is "12:CODE.MSG" and the payload "a|b", as only the first
    // bar splits.
    const int bar = line.indexOfChar ('|');
    const auto header = bar >= 0 ? line.substring (1, bar) : juce::String();
    const auto tokens = juce::StringArray::fromTokens (header, ":", "");

    const auto id = text::readLeadingIntInRange (tokens.isEmpty() ? juce::String() : tokens[0], text::LeadingSign::plusOrMinus);
    if (! id.has_value())
    {
        lang::Diagnostic refused;
        refused.message = "a host line id beyond the 32-bit range";
        refused.object = line.substring (0, 80);
        return lang::Outcome<HostLine>::failure (refused);
    }
    result.id = *id;
    result.type = tokens.size() > 1 ? tokens[1] : juce::String();
    // Without a bar, bar is -1 and the whole line becomes the payload.
    result.payload = line.substring (bar + 1);
    return result;
}

std::optional<int> guestLineId (const juce::String& line)
{
    const int colon = line.indexOfChar (':');
    if (line.startsWithChar ('!') || colon < 0)
        return std::nullopt;
    return text::readLenientInt (line.substring (1, colon));
}

void readCounterLine (const juce::String& line, const char* key, juce::int32& value)
{
    const int eq = line.indexOfChar ('=');
    if (eq == 0 || ! line.startsWith (key))
        return;
    // For "n = 42" and key "n", eq is 2 and the digits are read from position 4.
    if (const auto read = text::readLeadingIntInRange (line.substring (eq + 2), text::LeadingSign::plusOrMinus))
        value = *read;
}

} // namespace comm::mailbox
