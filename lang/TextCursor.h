#pragma once

#include <juce_core/juce_core.h>

namespace lang
{
/** A position in a text that keeps its line and column, for lexers and the
    readers of line-based files. CR LF, LF and CR each end one line; a column
    counts characters (code points), not bytes, so a message points where an
    editor shows the fault. */
class TextCursor
{
public:
    /** The text, and the line and column of its first character (both from 1
        in a whole file; a text cut out of a file starts where it stood). */
    TextCursor (const juce::String& text, int firstLine, int firstColumn) : line (firstLine), column (firstColumn)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            chars.add (p.getAndAdvance());
    }

    /** The character n places ahead; 0 past the end. */
    juce::juce_wchar ahead (int n = 0) const { return position + n < chars.size() ? chars.getUnchecked (position + n) : 0; }

    /** Steps over one character; nothing at the end. A CR followed by LF ends
        its line only at the LF, so CR LF counts once. */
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

    /** The raw text from an earlier position (see getPosition) up to here. */
    juce::String since (int start) const
    {
        juce::String text;
        for (int i = start; i < position; ++i)
            text += chars.getUnchecked (i);
        return text;
    }

    /** Characters taken so far, for since(). */
    int getPosition() const { return position; }

    /** The place of the next character. */
    int getLine() const { return line; }
    int getColumn() const { return column; }

private:
    juce::Array<juce::juce_wchar> chars;
    int position = 0;
    int line;
    int column;
};
} // namespace lang
