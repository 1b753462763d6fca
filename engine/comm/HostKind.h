#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace comm
{
/** A notation program a tool can reach. */
enum class HostKind : juce::int32
{
    None = 0,
    Sibelius = 1,
    MuseScore = 2
};

/** The host a launcher names ("--host", a request file's "host"): trimmed
    and case aside, "sibelius" or "musescore"; blank names None (a
    stand-alone launch); any other text names no host the kit knows. */
inline std::optional<HostKind> hostNamed (const juce::String& text)
{
    const auto name = text.trim();
    if (name.isEmpty())
        return HostKind::None;
    if (name.equalsIgnoreCase ("sibelius"))
        return HostKind::Sibelius;
    if (name.equalsIgnoreCase ("musescore"))
        return HostKind::MuseScore;
    return std::nullopt;
}
} // namespace comm
