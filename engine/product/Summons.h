#pragma once

#include "engine/comm/HostKind.h"

#include <juce_core/juce_core.h>

#include <optional>

/** One call to open a tool, as the kit received it: who summoned it, the
    host's communication folder, the host plug-in's own text and whether
    this is the tool's first opening. Built once where the summons enters
    the kit (the command line, the open-request file, the host's mailbox
    line); a tool reads the fields and parses only the host's payload. */
struct Summons
{
    /** The summoning host; None when no host was named (a stand-alone launch). */
    comm::HostKind host = comm::HostKind::None;
    /** The host's communication folder, trimmed; none when not named. */
    std::optional<juce::String> commDir;
    /** The text of the tool's own host plug-in (outside input); empty when
        the summons carries none. */
    juce::String hostPayload;
    /** Set by the tool's base: true only for the tool object's first opening. */
    bool firstOpen = false;

    /** A summons from the command line or the open-request file: the host
        and the folder as given there (an empty or blank folder is none); no
        payload. */
    static Summons fromLauncher (comm::HostKind host, const juce::String& commDir)
    {
        Summons s;
        s.host = host;
        s.commDir = nonEmpty (commDir);
        return s;
    }

    /** fromLauncher with the host as a launcher names it (comm::hostNamed);
        none for a name no host answers to. */
    static std::optional<Summons> fromLauncher (const juce::String& hostName, const juce::String& commDir)
    {
        if (const auto host = comm::hostNamed (hostName))
            return fromLauncher (*host, commDir);
        return std::nullopt;
    }

    /** A summons from the Sibelius plug-in's mailbox line, with its payload. */
    static Summons fromSibeliusPlugIn (const juce::String& payload)
    {
        Summons s;
        s.host = comm::HostKind::Sibelius;
        s.hostPayload = payload;
        return s;
    }

    /** True when MuseScore summoned the tool. */
    bool isFromMuseScore() const { return host == comm::HostKind::MuseScore; }

    /** The host a tool serving both answers first: MuseScore when it
        summoned the tool, else Sibelius (a stand-alone launch included). */
    comm::HostKind servingHost() const { return isFromMuseScore() ? comm::HostKind::MuseScore : comm::HostKind::Sibelius; }

    /** The communication folder when it is an absolute path: a relative one
        would be read against whatever the current folder is. */
    std::optional<juce::File> absoluteCommDir() const
    {
        if (commDir && juce::File::isAbsolutePath (*commDir))
            return juce::File (*commDir);
        return std::nullopt;
    }

    /** MuseScore's communication folder: the absolute folder of a MuseScore
        summons; none for another host's. */
    std::optional<juce::File> museScoreFolder() const { return isFromMuseScore() ? absoluteCommDir() : std::nullopt; }

private:
    static std::optional<juce::String> nonEmpty (const juce::String& text)
    {
        const auto trimmed = text.trim();
        return trimmed.isEmpty() ? std::nullopt : std::optional<juce::String> (trimmed);
    }
};

/** What a tool serving both hosts keeps of its summonses: the host it
    answers first and MuseScore's communication folder. Message thread. */
struct HostSession
{
    comm::HostKind summoner = comm::HostKind::None;
    juce::File museScoreFolder;

    /** Takes the summons' host (Summons::servingHost), and its folder when
        it is a MuseScore summons naming an absolute one (the folder is kept
        otherwise). */
    void take (const Summons& summons)
    {
        if (const auto folder = summons.museScoreFolder())
            museScoreFolder = *folder;
        summoner = summons.servingHost();
    }
};
