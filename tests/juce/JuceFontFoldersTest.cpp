// JUCE as the kit builds it (cmake/juce-patches/): the list of fonts that
// JUCE makes on the first use of any font walks folders holding a FIFO named
// like a font, a link to a device, and links back into themselves, and
// still finds the real font among them and reads it.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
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
