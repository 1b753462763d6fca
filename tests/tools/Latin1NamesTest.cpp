// File and folder names that are not UTF-8 were read as UTF-8 by the kit's
// strings, which step through a name by its lead bytes: Vardex converted
// "St\xe9m.wav" into "St\xe9m.w.aiff", and in a folder named "Caf\xe9"
// Vardex said "cannot create the folder .../s/e" and Zeltran "its folder has
// gone", though it was there. Such a name is now refused with the reason,
// naming the name at fault, and nothing is written anywhere in its place.

#include "platform/SafeFiles.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/omv/pipeline/Session.h"
#include "tools/vd/io/AudioConversion.h"
#include "tools/vd/model/VdConstants.h"
#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/midi/MidiFileWriter.h"
#include "tools/zlt/tracking/FilePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// A juce::String holding the bytes exactly as they are, as JUCE's listing
// of a folder and its choosers make one of a name.
juce::String rawString (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

// The file at those bytes, made as JUCE makes one of a name it lists,
// without reading the name as text.
juce::File rawFile (const std::string& path) { return juce::File::createFileWithoutCheckingPath (rawString (path)); }

// What a folder holds, by the bytes of its names.
std::vector<std::string> namesIn (const std::string& folder)
{
    std::vector<std::string> names;
    if (auto* listing = ::opendir (folder.c_str()))
    {
        while (const auto* entry = ::readdir (listing))
            if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
                names.emplace_back (entry->d_name);
        ::closedir (listing);
    }
    std::sort (names.begin(), names.end());
    return names;
}

// The places of a row: a file named in Latin-1 in a folder of a UTF-8
// name, and a file of a UTF-8 name in a folder named in Latin-1.
struct Place
{
    const char* what;
    std::string folder, name;
    std::string at; // the name the refusal names, as it is shown
    std::string shown; // the file's name as it is shown
};
} // namespace

TEST (Latin1Names, VardexAndZeltranRefuseANameThatIsNotUtf8AndWriteNothing)
{
    qvtest::TempFolder temp;
    const auto root = temp.get().getFullPathName().toStdString();
    const Place places[] = {
        { "a file named in Latin-1", root + "/stems", "St\xe9m", "St\xef\xbf\xbdm.wav", "St\xef\xbf\xbdm.mid" },
        { "a folder named in Latin-1", root + "/Caf\xe9", "Stem", "Caf\xef\xbf\xbd", "Stem.mid" },
    };
    for (const auto& place : places)
    {
        SCOPED_TRACE (place.what);
        ASSERT_EQ (::mkdir (place.folder.c_str(), 0700), 0);
        const auto named = [&place] (const juce::String& said, const char* extension)
        {
            auto at = juce::String::fromUTF8 (place.at.c_str());
            if (at.endsWith (".wav"))
                at = at.dropLastCharacters (4) + extension;
            return said.contains ("the name \"" + at + "\" in ") && said.contains ("is not UTF-8 (its byte 0xE9)");
        };

        // A stem the host wrote, in its own format, to be made an AIFF.
        const auto wav = place.folder + "/" + place.name + ".wav";
        qvtest::writeWav16 (temp / "made.wav", 4410);
        ASSERT_EQ (std::rename ((temp / "made.wav").getFullPathName().toRawUTF8(), wav.c_str()), 0);
        juce::String why;
        const auto converted = vd::io::convertToFileFormat (rawFile (wav), vd::VdConstants::kFormatAiff, rawFile (place.folder), {}, &why);
        EXPECT_EQ (converted, vd::io::ConversionOutcome::refused);
        EXPECT_TRUE (named (why, ".wav")) << why;
        EXPECT_EQ (namesIn (place.folder), std::vector<std::string> { place.name + ".wav" }) << "the stem stays, and nothing is made beside it";

        // Zeltran's MIDI file, written there and read from there.
        const auto mid = place.folder + "/" + place.name + ".mid";
        const auto payload = juce::JSON::parse (R"({"barList": [{"length": 1024}], "staffList": [{}]})");
        const auto written = zlt::writeMidiFileFromScoreData (rawFile (mid), payload);
        EXPECT_FALSE (written.ok());
        EXPECT_TRUE (written.errorText().startsWith ("Could not write MIDI file to disk: ")) << written.errorText();
        EXPECT_TRUE (named (written.errorText(), ".mid")) << written.errorText();
        EXPECT_EQ (namesIn (place.folder), std::vector<std::string> { place.name + ".wav" });

        ASSERT_TRUE (zlt::writeMidiFileFromScoreData (temp / "made.mid", payload).ok());
        ASSERT_EQ (std::rename ((temp / "made.mid").getFullPathName().toRawUTF8(), mid.c_str()), 0);
        // Dropped on the window, the file is taken for its reader to say why.
        const auto dropped = rawString (mid);
        EXPECT_EQ (zlt::paths::midiPath (dropped), dropped);
        EXPECT_FALSE (zlt::paths::isFile (dropped));
        const auto read = zlt::parseMidiFilesToScorePayload ({ zlt::paths::fileOf (dropped) }, {}, zlt::MidiReadLimits::maxNotes, {});
        EXPECT_FALSE (read.ok());
        EXPECT_TRUE (named (read.errorText(), ".mid")) << read.errorText();
        EXPECT_TRUE (read.errorText().startsWith (juce::String::fromUTF8 (place.shown.c_str()) + ": ")) << "the file is named as it may be shown: " << read.errorText();
    }
}

// The platform's readers and writers, and the tools' other paths from the
// user (Omvelle's export and open), refuse the same way.
TEST (Latin1Names, EveryReaderAndWriterOfThePlatformRefusesTheNameWithTheReason)
{
    qvtest::TempFolder temp;
    const auto folder = temp.get().getFullPathName().toStdString() + "/Caf\xe9";
    ASSERT_EQ (::mkdir (folder.c_str(), 0700), 0);
    const auto file = rawFile (folder + "/notes.txt");

    const auto replaced = platform::files::replaceFileAtomically (file, "x", 1);
    EXPECT_FALSE (replaced.ok());
    EXPECT_TRUE (replaced.errorText().startsWith ("cannot write: the name \"Caf\xef\xbf\xbd\" in ")) << replaced.errorText();
    bool link = false;
    EXPECT_TRUE (platform::files::appendNoFollow (file, "x", 1, link).errorText().contains ("is not UTF-8"));
    EXPECT_TRUE (namesIn (folder).empty()) << "no temporary, no file";

    auto* made = std::fopen ((folder + "/notes.txt").c_str(), "w");
    ASSERT_NE (made, nullptr);
    std::fclose (made);
    const auto read = platform::files::readRegularFile (file, { { "maxNotesBytes", 100 } });
    EXPECT_EQ (read.kind(), platform::files::ReadStatus::failed);
    EXPECT_TRUE (read.errorText().startsWith ("cannot read: the name \"Caf\xef\xbf\xbd\"")) << read.errorText();

    const auto pdf = omv::pipeline::Session::withPdfExtension (rawString (folder + "/Score"));
    EXPECT_FALSE (pdf.ok());
    EXPECT_TRUE (pdf.errorText().startsWith ("The rounded PDF cannot be written there: the name ")) << pdf.errorText();
    EXPECT_EQ (platform::files::shownNameOf (rawFile (folder)), juce::String::fromUTF8 ("Caf\xef\xbf\xbd"));
}
