#pragma once

#include <map>
#include <vector>

namespace oxt::score::io
{
/** Pairs the command-note ends of one staff into notes: an end with a
    velocity above 0 starts a note of its pitch, one with 0 or less ends it. */
class CommandNotesBuilder
{
public:
    /** One end, at a bar and tick offset. */
    struct Command
    {
        int bar = 0;
        int pos = 0;
        int pitch = 0;
        int vel = 0;
    };

    /** A paired note; the end is -1, -1 while it is open. */
    struct CommandNote
    {
        int startBar = 0;
        int startPos = 0;
        int endBar = -1;
        int endPos = -1;
        int pitch = 0;
        int vel = 0;
    };

    void clear();
    void add (const Command& command);

    /** Pairs the ends in the order they were added: a second start of an open
        pitch and an end of a pitch that is not open are ignored, and pitches
        still open at the end are dropped. The notes come in the order they
        closed. */
    const std::vector<CommandNote>& pair();

private:
    std::vector<Command> commands;
    std::map<int, CommandNote> open;
    std::vector<CommandNote> finished;
};
} // namespace oxt::score::io
