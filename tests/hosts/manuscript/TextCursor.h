#pragma once

#include <juce_core/juce_core.h>

namespace manuscript
{
/** A position in a text that keeps its line and column; CR LF, LF and CR each
    end a line. Both the plug-in file reader and the lexer walk text with it. */
class TextCursor
{
public:
    TextCursor (const juce::String& text, int firstLine, int firstColumn) : line (firstLine), column (firstColumn)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            chars.add (p.getAndAdvance());
    }

    /** The character n places ahead; 0 past the end. */
    juce::juce_wchar ahead (int n = 0) const { return position + n < chars.size() ? chars.getUnchecked (position + n) : 0; }

    void advance()
    {
        if (position >= chars.size())
            return;
        const auto c = chars.getUnchecked (position++);
        if (c == '\n' || (c == '\r' && ahead() != '\n'))
        {
            ++line;
            column = 1;
        }
        else
        {
            ++column;
        }
    }

    /** The text from an earlier position up to here. */
    juce::String since (int start) const
    {
        juce::String text;
        for (int i = start; i < position; ++i)
            text += chars.getUnchecked (i);
        return text;
    }

    int getPosition() const { return position; }
    int getLine() const { return line; }
    int getColumn() const { return column; }

private:
    juce::Array<juce::juce_wchar> chars;
    int position = 0;
    int line;
    int column;
};
} // namespace manuscript
