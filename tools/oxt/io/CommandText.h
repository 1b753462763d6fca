#pragma once

#include "tools/oxt/model/Node.h"

namespace oxt::score::io
{
/** A command text of a staff: a hidden text that carries a controller value,
    a pitch-bend value or one end of a command note.

    text := ("~" | "~-") "C" controller "," value      controller node
          | ("~" | "~-") "B" bend                      pitch-bend node
          | "~N" pitch "," velocity                    command-note end (0 ends)
    "~-" makes a ramp node, anything else a jump. */
struct CommandText
{
    enum class Kind
    {
        Ignored,
        Controller,
        NoteEnd
    };

    Kind kind = Kind::Ignored;

    /** The controller number (-2 for pitch bend), or the note's pitch. */
    int number = 0;

    /** The controller value, or the note end's velocity. */
    int value = 0;

    Node::Type nodeType = Node::Jump;

    /** Reads a command text; `notePerformer` selects the fine pitch-bend scale. */
    static CommandText parse (const juce::String& text, bool notePerformer);
};
} // namespace oxt::score::io
