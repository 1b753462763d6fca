// JUCE as the kit builds it (cmake/juce-patches/): the list of fonts that
// JUCE makes on the first use of any font walks folders holding a FIFO named
// like a font, a link to a device, and links back into themselves, and
// still finds the real font among them and reads it; it follows no link out
// of the font folders and ends at its counts of folders and entries.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What the list of fonts walked when it was made (the patched JUCE's own).
extern "C" void juce_fontScanWalked (int* folders, int* entries);

namespace
{
// The patch's bounds on one walk.
constexpr int maxFontScanFolders = 4096;
constexpr int maxFontScanEntries = 65536;

struct Walked
{
    int folders = 0, entries = 0;
};

// Makes the list of fonts over these folders alone (the first use of a font
// in this program) and answers its families and what it walked.
juce::StringArray scanOnly (const juce::StringArray& folders, Walked& walked)
{
    ::setenv ("JUCE_FONT_PATH", folders.joinIntoString (";").toRawUTF8(), 1);
    const auto names = juce::Font::findAllTypefaceNames();
    juce_fontScanWalked (&walked.folders, &walked.entries);
    return names;
}

void makeLink (const juce::String& target, const juce::File& at)
{
    ASSERT_EQ (::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
}
} // namespace

// A FIFO named x.ttf held the first paint in open() for good, and two links
// to "." made the walk go through 2^40 paths.
TEST (JuceFontFolders, TheScanPassesOverWhatIsNoFontFileAndEntersEachFolderOnce)
{
    qvtest::TempFolder root;
    const auto fonts = root / "fonts";
    const auto family = fonts.getChildFile ("family");
    ASSERT_TRUE (family.createDirectory());
    ASSERT_TRUE (juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").copyFileTo (family.getChildFile ("Face.ttf")));

    ASSERT_EQ (::mkfifo (fonts.getChildFile ("x.ttf").getFullPathName().toRawUTF8(), 0600), 0);
    makeLink ("/dev/zero", fonts.getChildFile ("zero.otf"));
    makeLink ("x.ttf", fonts.getChildFile ("fifo-link.ttf"));
    makeLink (".", fonts.getChildFile ("a"));
    makeLink (".", fonts.getChildFile ("b"));
    makeLink ("..", family.getChildFile ("up"));
    makeLink (fonts.getFullPathName(), root / "again"); // the same folder by a second path
    ASSERT_TRUE ((root / "empty.ttf").replaceWithText (""));
    ASSERT_TRUE ((root / "noise.otf").replaceWithText ("not a font"));

    // The first use of a font in this program: the scan runs now, over these
    // folders alone.
    ::setenv ("JUCE_FONT_PATH", (fonts.getFullPathName() + ";" + (root / "again").getFullPathName() + ";" + root.get().getFullPathName()).toRawUTF8(), 1);
    EXPECT_EQ (juce::Font::findAllTypefaceNames(), juce::StringArray ("DejaVu Sans"));

    // The face found is opened again when it is used: its glyphs are read.
    const juce::Font font ("DejaVu Sans", 36.0f, juce::Font::plain);
    EXPECT_EQ (font.getTypefacePtr()->getName(), "DejaVu Sans");
    EXPECT_GT (font.getStringWidthFloat ("Ag"), 20.0f);
}

// A link to "/" in a font folder made the walk go through the whole disk
// before the first paint (37 s). A link is followed to a folder inside the
// font folders only: the face beside them, behind a link, is not listed.
TEST (JuceFontFolders, TheScanFollowsNoLinkOutOfTheFontFolders)
{
    qvtest::TempFolder root;
    const auto fonts = root / "fonts";
    const auto family = fonts.getChildFile ("family");
    const auto outside = root / "outside";
    ASSERT_TRUE (family.createDirectory() && outside.createDirectory());
    ASSERT_TRUE (juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").copyFileTo (family.getChildFile ("Face.ttf")));
    ASSERT_TRUE (juce::File ("/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf").copyFileTo (outside.getChildFile ("Mono.ttf")));
    makeLink ("/", fonts.getChildFile ("everything"));
    makeLink ("../outside", fonts.getChildFile ("beside"));
    makeLink ("family", fonts.getChildFile ("inside")); // the same folder again: entered once

    Walked walked;
    EXPECT_EQ (scanOnly ({ fonts.getFullPathName() }, walked), juce::StringArray ("DejaVu Sans"));
    EXPECT_EQ (walked.folders, 2); // the font folder and "family"
    EXPECT_LE (walked.entries, 5);
}

// A font folder of more folders, or more entries, than a machine's fonts
// fill: the walk ends at its count, having listed what it met before.
TEST (JuceFontFolders, TheScanEndsAtItsCountOfFolders)
{
    qvtest::TempFolder root;
    ASSERT_TRUE (juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").copyFileTo (root / "Face.ttf"));
    for (int i = 0; i < maxFontScanFolders + 50; ++i)
        ASSERT_EQ (::mkdir ((root / ("f" + juce::String (i))).getFullPathName().toRawUTF8(), 0700), 0);

    Walked walked;
    EXPECT_EQ (scanOnly ({ root.get().getFullPathName() }, walked), juce::StringArray ("DejaVu Sans"));
    EXPECT_EQ (walked.folders, maxFontScanFolders);
}

TEST (JuceFontFolders, TheScanEndsAtItsCountOfEntries)
{
    qvtest::TempFolder root;
    for (int i = 0; i < maxFontScanEntries + 50; ++i)
    {
        const int fd = ::open ((root / ("e" + juce::String (i))).getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE (fd, 0);
        ::close (fd);
    }

    Walked walked;
    scanOnly ({ root.get().getFullPathName() }, walked);
    EXPECT_EQ (walked.folders, 1);
    EXPECT_EQ (walked.entries, maxFontScanEntries);
}
