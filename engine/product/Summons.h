#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** One call to open a tool, as the kit received it: who summoned it, the
    host's communication folder, the host plug-in's own text and whether
    this is the tool's first opening. Built once where the summons enters
    the kit (the command line, the open-request file, the host's mailbox
    line); a tool reads the fields and parses only the host's payload. */
struct Summons
{
    /** The summoning host as it was named, trimmed, its case kept; none when
        no host was named. */
    std::optional<juce::String> host;
    /** The host's communication folder, trimmed; none when not named. */
    std::optional<juce::String> commDir;
    /** The text of the tool's own host plug-in (outside input); empty when
        the summons carries none. */
    juce::String hostPayload;
    /** Set by the tool's base: true only for the tool object's first opening. */
    bool firstOpen = false;

    /** A summons from the command line or the open-request file: host and
        folder as given there (an empty or blank one is none); no payload. */
    static Summons fromLauncher (const juce::String& host, const juce::String& commDir)
    {
        Summons s;
        s.host = nonEmpty (host);
        s.commDir = nonEmpty (commDir);
        return s;
    }

    /** A summons from the Sibelius plug-in's mailbox line, with its payload. */
    static Summons fromSibeliusPlugIn (const juce::String& payload)
    {
        Summons s;
        s.host = juce::String ("Sibelius");
        s.hostPayload = payload;
        return s;
    }

    /** True when MuseScore summoned the tool (its name in any case). */
    bool isFromMuseScore() const { return host && host->equalsIgnoreCase ("musescore"); }

    /** The communication folder when it is an absolute path: a relative one
        would be read against whatever the current folder is. */
    std::optional<juce::File> absoluteCommDir() const
    {
        if (commDir && juce::File::isAbsolutePath (*commDir))
            return juce::File (*commDir);
        return std::nullopt;
    }

private:
    static std::optional<juce::String> nonEmpty (const juce::String& text)
    {
        const auto trimmed = text.trim();
        return trimmed.isEmpty() ? std::nullopt : std::optional<juce::String> (trimmed);
    }
};
