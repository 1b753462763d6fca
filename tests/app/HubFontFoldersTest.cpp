// The kit's hub painted while the user's font folders hold a FIFO named like
// a font, links back into themselves or a link to "/": the first font the
// hub draws makes JUCE walk those folders.

#include "app/KitHubWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

// What the list of fonts walked when it was made (the patched JUCE's own).
extern "C" void juce_fontScanWalked (int* folders, int* entries);

namespace
{
// How many of the title's pixels the hub's first paint lit.
int litTitlePixels()
{
    // JUCE walks the user's font folders as the machine's fonts.conf names
    // them only when no folders are named for it: CTest names the tests'
    // fonts (JUCE_FONT_PATH), which would leave these folders unwalked.
    ::unsetenv ("JUCE_FONT_PATH");
    KitHubWindow hub ([] {}, [] {}, [] {});
    auto* content = hub.getContentComponent();
    const auto picture = content->createComponentSnapshot (content->getLocalBounds());

    // The title, light on the dark ground, is drawn in the kit's own face.
    const auto title = KitHubWindow::computeLayout (content->getWidth(), content->getHeight(), {}).title;
    int lit = 0;
    for (int y = title.getY(); y < title.getBottom(); ++y)
        for (int x = title.getX(); x < title.getRight(); ++x)
            lit += picture.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    return lit;
}
} // namespace

// The hub never painted: a FIFO named x.ttf in ~/.local/share/fonts held the
// message thread in open() (FT_New_Face, from JUCE's font scan, from the
// hub's paint), and two links to "." made the scan walk 2^40 paths.
TEST (HubFontFolders, TheHubPaintsWhateverTheUsersFontFoldersHold)
{
    // Before the first font of this program is made; the home is the test
    // program's own.
    const juce::File home (std::getenv ("HOME"));
    for (const auto& folder : { home.getChildFile (".local/share/fonts"), home.getChildFile (".fonts") })
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (::mkfifo (folder.getChildFile ("x.ttf").getFullPathName().toRawUTF8(), 0600), 0);
        for (const char* name : { "a", "b" })
            ASSERT_EQ (::symlink (".", folder.getChildFile (name).getFullPathName().toRawUTF8()), 0);
    }

    EXPECT_GT (litTitlePixels(), 100);
}

// A link to "/" in the user's font folder held the hub's first paint for
// 37 s: the font walk went through the whole disk. It follows no link out of
// the font folders now, so its walk ends on its own, well inside its bounds.
TEST (HubFontFolders, ALinkToTheRootInTheFontFolderHoldsNoPaint)
{
    const juce::File home (std::getenv ("HOME"));
    for (const auto& folder : { home.getChildFile (".local/share/fonts"), home.getChildFile (".fonts") })
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (::symlink ("/", folder.getChildFile ("everything").getFullPathName().toRawUTF8()), 0);
    }

    EXPECT_GT (litTitlePixels(), 100);

    // What the walk went through decides, never how long it took.
    int folders = 0, entries = 0;
    juce_fontScanWalked (&folders, &entries);
    EXPECT_LT (folders, 4096) << "the walk stopped at its bound: it went through the link";
    EXPECT_LT (entries, 65536) << "the walk stopped at its bound: it went through the link";
}
