/*
 * Collects the command-note ends of one staff through add() and pairs them when pair() is called,
 * which keeps the ends, so a caller clears the builder before the next staff.
 */
#include "tools/oxt/io/CommandNotesBuilder.h"

namespace oxt::score::io
{
void CommandNotesBuilder::clear()
{
    commands.clear();
    open.clear();
    finished.clear();
}

void CommandNotesBuilder::add (const Command& command)
{
    commands.push_back (command);
}

const std::vector<CommandNotesBuilder::CommandNote>& CommandNotesBuilder::pair()
{
    open.clear();
    finished.clear();

    for (const auto& c : commands)
    {
        if (c.vel > 0)
        {
            // try_emplace leaves an existing entry alone, so the first start keeps its position
            // and velocity.
            open.try_emplace (c.pitch, CommandNote { c.bar, c.pos, -1, -1, c.pitch, c.vel });
            continue;
        }

        if (auto note = open.find (c.pitch); note != open.end())
        {
            note->second.endBar = c.bar;
            note->second.endPos = c.pos;
            finished.push_back (note->second);
            open.erase (note);
        }
    }

    open.clear();
    return finished;
}
} // namespace oxt::score::io
