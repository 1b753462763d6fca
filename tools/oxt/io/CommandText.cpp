/*
 * Turns one command text into a kind, a number and a value; a text with none of the letters C, B
 * or N stays Ignored.
 */
#include "tools/oxt/io/CommandText.h"

#include "tools/oxt/model/PitchBendMapping.h"
#include "tools/oxt/model/ReadRules.h"

namespace oxt::score::io
{
CommandText CommandText::parse (const juce::String& text, bool notePerformer)
{
    CommandText command;
    const auto comma = text.indexOfChar (',');
    auto letterAt = -1;
    auto letter = '\0';

    // Tried in this order wherever they stand in the text, so a C wins over an earlier N.
    for (auto candidate : { 'C', 'B', 'N' })
    {
        if ((letterAt = text.indexOfChar (candidate)) >= 0)
        {
            letter = candidate;
            break;
        }
    }

    if (letterAt < 0)
        return command;

    // Between the letter and the comma; empty when the comma is missing or
    // stands before the letter.
    const auto between = comma > letterAt ? text.substring (letterAt + 1, comma).trim() : juce::String();
    // "~-C7,100" gives value 100, number 7 and, from the "~-" before the letter, a ramp.
    command.value = text::readScoreInt (comma >= 0 ? text.substring (comma + 1) : text);
    command.kind = letter == 'N' ? Kind::NoteEnd : Kind::Controller;
    command.number = letter == 'B' ? -2 : text::readScoreInt (between);

    if (letter != 'N')
        command.nodeType = text.substring (0, letterAt) == "~-" ? Node::Ramp : Node::Jump;

    // Replaces the value read above, since a bend has its own encoding.
    if (letter == 'B')
        command.value = midi::decodePitchBendCommandText (text, notePerformer);

    return command;
}
} // namespace oxt::score::io
