#pragma once

#include "tests/support/FakeProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/tvr/cache/PloguePathsSvc.h"

#include <gtest/gtest.h>

namespace tvrtest
{
/** An engine folder of its own, with helpers to lay cache files in it. */
struct EngineFolder
{
    qvtest::TempFolder temp;
    juce::File dir = temp.get().getChildFile ("PlogueEngine");
    tvr::PloguePathsSvc paths { dir };

    EngineFolder() { dir.createDirectory(); }

    /** The engine folder inside `parent` instead, which the caller removes. */
    explicit EngineFolder (const juce::File& parent) : dir (parent.getChildFile ("PlogueEngine")) { dir.createDirectory(); }

    juce::File file (const juce::String& name) const { return dir.getChildFile (name); }

    /** Writes the bytes exactly as given (line ends untouched). */
    static void put (const juce::File& f, const juce::String& bytes)
    {
        f.getParentDirectory().createDirectory();
        f.replaceWithData (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8());
    }

    /** The bytes of a file, line ends untouched. */
    static juce::String bytes (const juce::File& f)
    {
        juce::MemoryBlock b;
        f.loadFileAsData (b);
        return b.toString();
    }

    int backupCount() const
    {
        return paths.getBackupsDir().getNumberOfChildFiles (juce::File::findFiles, "*.cache");
    }
};

/** A clock that stands still unless moved. */
struct FixedClock
{
    juce::Time t { 2026, 2, 5, 14, 7, 9, 123, true };
    juce::Time operator()() const { return t; }
};
} // namespace tvrtest
