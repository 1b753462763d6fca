#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
class Places;
} // namespace platform

namespace tvr
{
/** The VST cache files of the plug-in engine. */
struct VstCachePaths
{
    juce::File filter, fileList, known, log;
};

/** The AU cache files of the plug-in engine. */
struct AuCachePaths
{
    juce::File filter, known, log;
};

/** Where the plug-in engine keeps its caches, and the tool's backups beside
    them. The engine folder is fixed at construction. */
class PloguePathsSvc
{
public:
    /** The engine folder of the user's Sibelius folders (see
        findPlogueEngineDir). */
    explicit PloguePathsSvc (const platform::Places& places);

    /** An engine folder given directly (drivers and benches). */
    explicit PloguePathsSvc (juce::File engineFolder);

    /** The user's Sibelius folder and its "Sibelius 7.5" sibling, in order. */
    static juce::Array<juce::File> sibeliusUserDataCandidates (const platform::Places& places);

    /** The PlogueEngine child of the first candidate that has it as a folder,
        else that of the first candidate. */
    static juce::File findPlogueEngineDir (const platform::Places& places);

    const juce::File& engineFolder() const noexcept { return folder; }
    bool exists() const;
    VstCachePaths getVstCaches() const;
    AuCachePaths getAuCaches() const;
    juce::File getBackupsDir() const;

    /** Keeps the backup folder and its store the tool's own: a `TovrinBackups`
        or `restorable-known.json` that is a symbolic link is set aside
        beside it (platform::files::setLinkAside; what it points at is never
        touched), so the next write makes a real folder or file in its place
        instead of writing through the link. Also removes the temporary
        files an interrupted write left in the engine folder and the backup
        folder. Answers one sentence for the user per link set aside. */
    juce::StringArray reclaimBackups() const;
    juce::File getLegacyBackupsDir() const;
    juce::File getRestorableStoreFile() const;
    juce::File getPreviousRestorableStoreFile() const;
    juce::File getLegacyRestorableStoreFile() const;

    /** Trimmed, every backslash a slash; the only key VST plug-ins match by. */
    static juce::String normalizePathKey (const juce::String& path);
    static juce::juce_wchar vstTripleSeparator() noexcept { return ':'; }
    static juce::String vstLineEnding() { return "\n"; }

    /** Whether a process whose command line holds "Sibelius" runs, in any
        letter case (platform::ProcessMatch::commandLineHolds), over the
        process table the kit reads. Fails closed: a table that cannot be
        read counts as running, since a write while Sibelius runs loses the
        user's plug-in set. Any thread. */
    static bool isSibeliusRunning();

private:
    juce::File folder;
};
} // namespace tvr
