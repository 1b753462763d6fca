// Every read of a file from outside the kit goes through the platform's one
// way of reading (platform/SafeFiles.h, platform/AudioFiles.h): JUCE's own
// readers open a FIFO and wait on it, follow a link to /dev/zero and read
// without bound.

#include "tests/support/SourceScan.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
const qvtest::SourceScan juceFileReads {
    { "loadFileAsString", "loadFileAsData", "FileInputStream", "createInputStream", "createReaderFor" },
    std::regex (R"(\b(loadFileAsString|loadFileAsData|FileInputStream|createInputStream|createReaderFor)\b)"),
    { "platform/" },
};
} // namespace

// The guest outbox, user-dirs.dirs, audio, presets and Omvelle's PDF were
// read with JUCE's readers: a FIFO there held the message thread for good.
TEST (OutsideReads, NoProductSourceReadsAFileButThroughThePlatform)
{
    const auto found = juceFileReads.inProduct (QV_SOURCE_DIR);
    EXPECT_TRUE (found.empty()) << "read through platform::files::readRegularFile, openRegularFile or openAudioFile:\n"
                                << qvtest::joinFindings (found);
}

TEST (OutsideReads, TheScanNamesFileAndLineOfAPlantedRead)
{
    // In a source text: found with its place, but not in a comment or a string.
    const auto inText = juceFileReads.inSource ("tools/x/Planted.cpp", "// file.loadFileAsString()\n"
                                                                       "auto s = \"loadFileAsData\";\n"
                                                                       "auto text = file.loadFileAsString();\n");
    ASSERT_EQ (inText.size(), 1u);
    EXPECT_EQ (inText[0], "tools/x/Planted.cpp:3: auto text = file.loadFileAsString();");

    // In a tree on disk: the planted file fails the scan, the same call in
    // platform/ passes it.
    qvtest::TempFolder root;
    const auto plant = [&root] (const char* relative, const char* text)
    {
        const auto file = root.get().getChildFile (relative);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    };
    plant ("tools/x/Reader.cpp", "#include \"x.h\"\n\nvoid f (const juce::File& file)\n{\n    auto r = formats.createReaderFor (file);\n}\n");
    plant ("platform/Reader.cpp", "auto in = juce::FileInputStream (file);\n");
    const auto found = juceFileReads.inProduct (root.get().getFullPathName().toStdString());
    ASSERT_EQ (found.size(), 1u) << qvtest::joinFindings (found);
    EXPECT_EQ (found[0], "tools/x/Reader.cpp:5:     auto r = formats.createReaderFor (file);");
}
