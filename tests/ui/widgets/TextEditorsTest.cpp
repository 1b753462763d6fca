#include "ui/gui/NumberEditor.h"
#include "ui/widgets/DarkTextEditor.h"

#include "tests/ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::KeyPress up (juce::KeyPress::upKey);
const juce::KeyPress down (juce::KeyPress::downKey);
} // namespace

TEST (NumberEditor, IntegerArrowsStepByOneAndClampOnlyInTheirDirection)
{
    struct Case
    {
        const char* text;
        bool isUp;
        const char* expected;
    };
    const Case cases[] = {
        { "127", true, "127" }, // at the maximum
        { "0", false, "0" }, // at the minimum
        { "", true, "1" }, // no number reads as 0
        { "", false, "0" },
        { "64", true, "65" },
        { "64", false, "63" },
        { "200", false, "199" }, // typed past the maximum: down steps, no clamp
        { "200", true, "127" }, // up clamps
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + (c.isUp ? " up" : " down"));
        gui::NumberEditor editor;
        editor.setText (c.text, false);
        editor.keyPressed (c.isUp ? up : down);
        EXPECT_EQ (editor.getText(), c.expected);
    }

    gui::NumberEditor editor;
    editor.configureIntegerMode (-5, 5);
    editor.setText ("-5", false);
    editor.keyPressed (down);
    EXPECT_EQ (editor.getText(), "-5");
}

TEST (NumberEditor, SemitoneArrowsStepInSinglePrecisionThroughTheFormatter)
{
    std::vector<float> formatted;
    const auto formatter = [&formatted] (float v)
    {
        formatted.push_back (v);
        return juce::String (v, 3);
    };

    struct Case
    {
        const char* text;
        bool isUp;
        float expected;
    };
    const Case cases[] = {
        { "1.995", true, 2.0f },
        { "-2", false, -2.0f },
        { "2", true, 2.0f },
        { "0.1", true, 0.1f + 0.01f },
        { "", false, -0.01f },
        { "-5", true, -2.0f }, // below the minimum after the step
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + (c.isUp ? " up" : " down"));
        gui::NumberEditor editor;
        editor.configureSemitoneMode (-2.0f, 2.0f, 0.01f, formatter);
        editor.setText (c.text, false);
        EXPECT_TRUE (editor.keyPressed (c.isUp ? up : down)) << "the arrow is consumed";
        ASSERT_FALSE (formatted.empty());
        EXPECT_EQ (formatted.back(), c.expected);
        EXPECT_EQ (editor.getText(), juce::String (c.expected, 3));
    }

    gui::NumberEditor withoutFormatter;
    withoutFormatter.configureSemitoneMode (-2.0f, 2.0f, 0.01f, {});
    withoutFormatter.setText ("1", false);
    withoutFormatter.keyPressed (up);
    EXPECT_EQ (withoutFormatter.getText(), "1") << "no formatter: the arrow is the text editor's";
}

TEST (NumberEditor, InputIsLimitedByMode)
{
    struct Case
    {
        bool semitone;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        { false, "1234", "123" },
        { false, "-1a2", "12" },
        { true, "+1.5000", "+1.500" },
        { true, "-0.5x", "-0.5" },
        { true, "ab", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        gui::NumberEditor editor;
        if (c.semitone)
            editor.configureSemitoneMode (-2.0f, 2.0f, 0.01f, [] (float v)
                                          { return juce::String (v); });
        editor.insertTextAtCaret (c.typed);
        EXPECT_EQ (editor.getText(), c.kept);
    }

    gui::NumberEditor editor;
    editor.configureSemitoneMode (-2.0f, 2.0f, 0.01f, [] (float v)
                                  { return juce::String (v); });
    editor.configureIntegerMode (0, 10);
    editor.insertTextAtCaret ("1.5");
    EXPECT_EQ (editor.getText(), "15") << "back in integer mode, digits only";
}

TEST (DarkTextEditor, EachThemeSetsItsColours)
{
    struct Row
    {
        int id;
        juce::uint32 dark;
        juce::uint32 light;
    };
    const Row rows[] = {
        { juce::TextEditor::backgroundColourId, 0xff333333, 0xffffffff },
        { juce::TextEditor::textColourId, 0xffffffff, 0xff333333 },
        { juce::TextEditor::highlightColourId, 0xffcccccc, 0xffcccccc },
        { juce::TextEditor::highlightedTextColourId, 0xff333333, 0xffffffff },
        { juce::TextEditor::outlineColourId, 0xff111111, 0xffcccccc },
        { juce::TextEditor::focusedOutlineColourId, 0xffd3d3d3, 0xffd3d3d3 },
        { juce::CaretComponent::caretColourId, 0xffffffff, 0xff000000 },
    };

    DarkTextEditor editor;
    EXPECT_EQ (editor.getTheme(), DarkTextEditor::dark);
    for (const auto& row : rows)
        EXPECT_EQ (editor.findColour (row.id).getARGB(), row.dark) << std::hex << row.id;

    editor.setTheme (DarkTextEditor::light);
    for (const auto& row : rows)
        EXPECT_EQ (editor.findColour (row.id).getARGB(), row.light) << std::hex << row.id;

    EXPECT_TRUE (editor.getFont().isBold());
}
