// Every file a tool keeps is declared to its shell (its state and
// preference trees, and the logs, records, templates and folders it keeps
// through text::KeptFile): no source under tools/ reads or writes a file
// itself but the sources of work files, those the user or the host names
// at run time, listed here by role. (That no view names a file at all is
// the files port's scan: tests/layers/FilesPortMain.cpp.)

#include "tests/support/SourceScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct WorkFiles
{
    const char* file; // from the repository's root
    const char* role;
};

const WorkFiles workFileSources[] = {
    { "tools/omv/pipeline/Pipeline.cpp", "the PDF the user opened or the host exported, and its rounded copy" },
    { "tools/oxt/audio/MediaProbe.cpp", "the audio files a score's tracks name" },
    { "tools/oxt/audio/PeakBuilder.cpp", "the audio files a score's tracks name" },
    { "tools/oxt/audio/PeaksIo.cpp", "the peaks files in the score's sidecar folder, named by the score" },
    { "tools/oxt/io/SidecarJsonFile.cpp", "the files of the score's sidecar folder" },
    { "tools/oxt/io/SidecarPaths.cpp", "the score's sidecar folder" },
    { "tools/oxt/io/SidecarStore.cpp", "the score's sidecar folder and its media pool" },
    { "tools/qln/preset/QlnFingeringMapper.cpp", "the preset file the user chose" },
    { "tools/tvr/cache/CacheText.cpp", "the plug-in engine's cache files" },
    { "tools/tvr/cache/CacheText.h", "the plug-in engine's cache files" },
    { "tools/tvr/cache/PloguePluginCatalogMgr.cpp", "the plug-in engine's caches and Tovrin's backups beside them" },
    { "tools/tvr/cache/RestorableStore.cpp", "Tovrin's record of restorable plug-ins beside the engine's caches" },
    { "tools/tvr/cache/VstCacheSvc.cpp", "the plug-in engine's VST cache and its backup" },
    { "tools/vd/io/AudioConversion.cpp", "the stems the host wrote, converted where the user asked" },
    { "tools/zlt/midi/MidiFileReader.cpp", "the MIDI files the user drops or picks" },
    { "tools/zlt/midi/MidiFileWriter.cpp", "the MIDI files the user exports, the drag file among them" },
    { "tools/zlt/musescore/MuseScoreFileBridge.cpp", "the MuseScore mailbox files and its plug-in's lock" },
};

// Writes and reads of a file: JUCE's, the C++ and C streams, and the kit's
// own safe readers and writers, which a declared file reaches through its
// handle and a work file through the sources above.
const char* const writers[] = { "replaceWithText", "replaceWithData", "appendText", "FileOutputStream", "createOutputStream",
                                "writeValueTreeFile", "replaceFileWithText", "replaceFileAtomically", "appendNoFollow",
                                "createDirectory", "deleteFile", "deleteRecursively", "moveFileTo", "copyFileTo", "ofstream", "fopen" };
const char* const readers[] = { "FileInputStream", "createInputStream", "loadFileAsString", "loadFileAsData", "readTextFileWithin",
                                "readTextLinesWithin", "readRegularFile", "openRegularFile", "openAudioFile", "readStateFile", "ifstream" };

qvtest::SourceScan scanFor (std::vector<std::string> words)
{
    std::string alternatives;
    for (const auto& w : words)
        alternatives += (alternatives.empty() ? "" : "|") + w;
    return { words, std::regex ("\\b(std\\s*::\\s*)?(" + alternatives + ")\\b") };
}

const qvtest::SourceScan fileIo = []
{
    std::vector<std::string> all (std::begin (writers), std::end (writers));
    all.insert (all.end(), std::begin (readers), std::end (readers));
    return scanFor (all);
}();

std::string sourceOf (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

/** Every C++ source below tools/, by its path from the root. */
std::vector<std::string> toolSources()
{
    std::vector<std::string> sources;
    for (const auto& entry : fs::recursive_directory_iterator (fs::path (QV_SOURCE_DIR) / "tools"))
    {
        const auto ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            sources.push_back (fs::relative (entry.path(), QV_SOURCE_DIR).generic_string());
    }
    return sources;
}
} // namespace

TEST (ToolFiles, NoToolReadsOrWritesAFileButItsWorkFileSources)
{
    std::set<std::string> listed;
    for (const auto& w : workFileSources)
        listed.insert (w.file);

    std::vector<std::string> outside;
    for (const auto& relative : toolSources())
        if (listed.count (relative) == 0)
            for (auto& f : fileIo.inSource (relative, sourceOf (fs::path (QV_SOURCE_DIR) / relative)))
                outside.push_back (std::move (f));
    EXPECT_TRUE (outside.empty()) << "declare the file to the shell (declareFile, declareKeptFile) and reach it through its handle,"
                                     " or, for a file the user or the host names, list the source here with its role:\n"
                                  << qvtest::joinFindings (outside);

    // A listed source that no longer touches a file is no longer one.
    for (const auto& w : workFileSources)
    {
        const fs::path file = fs::path (QV_SOURCE_DIR) / w.file;
        ASSERT_TRUE (fs::exists (file)) << w.file;
        EXPECT_FALSE (fileIo.inSource (w.file, sourceOf (file)).empty()) << w.file << " touches no file any more: take it off the list";
    }
}

TEST (ToolFiles, TheScanSeesTheWaysOfTouchingAFile)
{
    struct Case
    {
        const char* line;
        bool any;
    };
    const Case cases[] = {
        { "file.replaceWithText (crlf, false, false, nullptr);", true },
        { "juce::FileOutputStream out (logFile, 16384);", true },
        { "std::ofstream out (path);", true },
        { "folder.createDirectory();", true },
        { "platform::files::replaceFileAtomically (file, data, size);", true },
        { "auto text = file.loadFileAsString();", true },
        { "const auto read = text::readTextFileWithin (file, limit);", true },
        { "presetsFolder.child (name)->createText (text);", false }, // through a declared file
        { "usageLog.log.appendLine (line);", false },
        { "// file.replaceWithText (x) was how it was done", false },
        { "alert (\"Could not write: replaceWithData failed\");", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fileIo.inSource ("tools/x/Planted.cpp", c.line).size(), c.any ? 1u : 0u) << c.line;
}
