// A user preset as the preferences may name it: a FIFO, a link to a device,
// a file past the limit.

#include "tests/support/TestSupport.h"
#include "tools/qln/preset/QlnFingeringMapper.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qln;

// The preset was read with JUCE's reader: a FIFO at its path held the message
// thread at the next note sent for good, a link to /dev/zero grew without end.
TEST (QlnPresetFiles, APresetThatIsNoRegularFileWithinTheLimitIsRefusedAtOnce)
{
    qvtest::TempFolder folder;
    const auto fifo = folder / "fifo.txt";
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder / "zero.txt";
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));
    const auto big = folder / "big.txt";
    ASSERT_TRUE (big.replaceWithText ("[SixHole]\nC5 = 000 111\n", false, false, "\n"));
    ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), (off_t) QlnFingeringMapper::maxPresetFileBytes.value + 1), 0);

    const std::pair<juce::File, const char*> cases[] = {
        { fifo, "fifo.txt: not a regular file" },
        { zero, "zero.txt: not a regular file" },
        { big, "big.txt: larger than 1048576 bytes (limit maxPresetFileBytes)" },
    };
    for (const auto& [file, told] : cases)
    {
        SCOPED_TRACE (told);
        QlnPreferences prefs;
        prefs.setPresetMode ("User");
        prefs.setUserPresetFile (file.getFullPathName());
        QlnFingeringMapper mapper (prefs);
        const auto loaded = mapper.loadCorrespondingPreset();
        ASSERT_FALSE (loaded.ok());
        EXPECT_EQ (loaded.errorText(), told);
        EXPECT_TRUE (mapper.getSection (QlnFluteType { QlnFluteType::SixHole }).empty()); // as an unreadable file always read
    }

    // A preset that reads says nothing.
    const auto mine = folder / "mine.txt";
    ASSERT_TRUE (mine.replaceWithText ("[SixHole]\nC5 = 000 111\n", false, false, "\n"));
    QlnPreferences prefs;
    prefs.setPresetMode ("User");
    prefs.setUserPresetFile (mine.getFullPathName());
    QlnFingeringMapper mapper (prefs);
    EXPECT_TRUE (mapper.loadCorrespondingPreset().ok());
    EXPECT_EQ (mapper.getSection (QlnFluteType { QlnFluteType::SixHole }).size(), 1u);
}
