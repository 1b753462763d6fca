#include "ui/gfx/FittingText.h"
#include "ui/gfx/FontStyle.h"

#include <gtest/gtest.h>

// A label too long for its box was cut short ("KEY SIGNA…", "Cance"); the
// helper draws it smaller until it fits, in as many lines as the box allows.
TEST (FittingText, ALabelIsMadeSmallerUntilItFitsItsBox)
{
    const auto font = gfx::getFont (gfx::FontStyle::Caption).withHeight (18.0f);
    struct Case
    {
        const char* text;
        float width, height;
        int maxLines;
        bool shrinks;
        int lines;
    };
    const Case cases[] = {
        { "KEY", 200, 20, 1, false, 1 },
        { "KEY SIGNATURE", 80, 20, 1, true, 1 },
        { "ADD FROM SELECTION", 60, 40, 2, true, 2 },
        { "ADD FROM SELECTION", 400, 40, 2, false, 1 },
        { "Cancel", 30, 20, 1, true, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const juce::Rectangle<float> box (0, 0, c.width, c.height);
        const auto fitted = gfx::fontToFit (c.text, font, box, c.maxLines);
        EXPECT_EQ (fitted.getHeight() < font.getHeight(), c.shrinks);
        const auto lines = gfx::wrapToWidth (c.text, fitted, c.width, c.maxLines);
        ASSERT_EQ (lines.size(), c.lines);
        for (const auto& line : lines)
            EXPECT_LE (fitted.getStringWidthFloat (line), c.width + 0.01f);
        EXPECT_LE (fitted.getHeight() * (float) lines.size(), c.height + 0.5f);
        // Every word is drawn whole: the lines hold the text's words in order.
        EXPECT_EQ (lines.joinIntoString (" "), c.text);
    }
    // A word wider than the box cannot be wrapped.
    EXPECT_TRUE (gfx::wrapToWidth ("SELECTION", font, 10.0f, 3).isEmpty());
}
