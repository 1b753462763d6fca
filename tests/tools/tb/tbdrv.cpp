// tbdrv: runs Tembrel's core from the command line and prints JSON.
//
//   tbdrv line <fetch-reply.json> [--weights <closest>,<fifth>,<octave>]
//       loads the reply, writes the walking line of every staff in the range
//       E1 to G3, and prints each staff's notes.
//   tbdrv write <fetch-reply.json> [--weights <closest>,<fifth>,<octave>]
//       the argument of "write" the tool sends for that reply: the top staff's
//       line; with no staff, the tool's alert on stderr and exit 1.
//   Either refuses a reply or a line past the tool's limits with exit 1 and
//   the refusal, which names the limit, on stderr.

#include "tools/tb/TbActions.h"
#include "tools/tb/line/TbLine.h"
#include "tools/tb/model/ScoreLoader.h"

#include "tests/tools/support/DriverSupport.h"

#include <iostream>

namespace
{
const qvdrv::Driver driver { "tbdrv", "usage: tbdrv <subcommand> ...\n"
                                      "  line <fetch-reply.json> [--weights <closest>,<fifth>,<octave>]\n"
                                      "      the generated notes of every staff of a fetch reply, for the knob weights given\n"
                                      "  write <fetch-reply.json> [--weights <closest>,<fifth>,<octave>]\n"
                                      "      the argument of \"write\" for that reply: the top staff's line\n" };

int fail (const juce::String& message) { return driver.fail (message); }

juce::var noteToVar (const tb::Note& n)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("barNumber", n.getBarNumber());
    o->setProperty ("position", n.getPosition());
    o->setProperty ("duration", n.getDuration());
    o->setProperty ("pitch", n.getPitch());
    o->setProperty ("diatonicPitch", n.getDiatonicPitch());
    o->setProperty ("info", n.getInfo());
    return o;
}

// Reads the reply file and the weights; answers 0, or the exit code after a failure.
int readArguments (const juce::StringArray& args, const juce::String& subcommand, juce::var& reply, juce::ValueTree& state)
{
    if (args.size() < 1)
        return fail (subcommand + " needs a reply file");
    juce::String text;
    if (! qvdrv::readFile (args[0], text))
        return fail ("no such file: " + args[0]);

    if (const auto parsed = juce::JSON::parse (text, reply); parsed.failed())
        return fail ("the reply is not JSON: " + parsed.getErrorMessage());

    for (int i = 1; i < args.size(); ++i)
    {
        if (args[i] == "--weights" && i + 1 < args.size())
        {
            const auto w = juce::StringArray::fromTokens (args[++i], ",", "");
            if (w.size() != 3)
                return fail ("--weights takes three numbers");
            state.setProperty (tb::ids::jumpToClosestWeight, w[0].getFloatValue(), nullptr);
            state.setProperty (tb::ids::jumpToFifthWeight, w[1].getFloatValue(), nullptr);
            state.setProperty (tb::ids::jumpToOctaveWeight, w[2].getFloatValue(), nullptr);
        }
        else
            return fail ("unknown option: " + args[i]);
    }

    return 0;
}

int line (const juce::StringArray& args)
{
    juce::var reply;
    juce::ValueTree state ("TB_STATE");
    if (const int failed = readArguments (args, "line", reply, state))
        return failed;

    tb::Score score;
    const auto loaded = tb::ScoreLoader (score).load (reply);
    if (! loaded.ok())
        return fail (loaded.errorText());

    juce::Array<juce::var> staves;
    for (const auto& staffTree : score.getStaffList())
    {
        tb::Staff staff (staffTree);
        tb::TbLine generator { tb::TbState (state) };
        generator.setPitchRange (28, 55);
        if (const auto made = generator.generate (score, staff); ! made.ok())
            return fail (made.errorText());

        juce::Array<juce::var> notes;
        for (const auto& bar : staff.findStaffBarList())
            for (const auto& n : bar.getChildWithName (tb::ids::NOTE_LIST))
                notes.add (noteToVar (tb::Note (n)));
        auto* o = new juce::DynamicObject();
        o->setProperty ("staffNum", staff.getStaffNum());
        o->setProperty ("notes", notes);
        staves.add (o);
    }

    auto* out = new juce::DynamicObject();
    out->setProperty ("loaded", loaded.get());
    out->setProperty ("staves", staves);
    qvdrv::printJson (juce::var (out));
    return 0;
}
int write (const juce::StringArray& args)
{
    juce::var reply;
    juce::ValueTree state ("TB_STATE");
    if (const int failed = readArguments (args, "write", reply, state))
        return failed;

    tb::Score score;
    if (const auto loaded = tb::ScoreLoader (score).load (reply); ! loaded.ok())
        return fail (loaded.errorText());
    const auto staves = score.getTree().getChildWithName (tb::ids::STAFF_LIST);
    if (staves.getNumChildren() == 0)
    {
        std::cerr << "Please select at least one staff\n";
        return 1;
    }
    tb::TbLine generator { tb::TbState (state) };
    generator.setPitchRange (28, 55);
    if (const auto made = generator.generate (score, tb::Staff (staves.getChild (0))); ! made.ok())
        return fail (made.errorText());
    qvdrv::printJson (tb::TbActionWrite::buildArgFromScore (score));
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    return driver.dispatch (argc, argv, { { "line", line }, { "write", write } });
}
