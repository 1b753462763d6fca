// mveldrv: runs Morvel's core from the command line and prints JSON.

#include "tools/mvel/model/MvApplyArg.h"
#include "tools/mvel/model/MvKnobOptions.h"

#include "tests/tools/support/DriverSupport.h"

namespace
{
const qvdrv::Driver driver { "mveldrv", "usage: mveldrv <subcommand> ...\n"
                                        "  apply <state-json> <TransposeMusic|InsertSignature|Play>\n"
                                        "                        the argument of \"Apply\" for a state given as a JSON object of its\n"
                                        "                        properties, such as '{\"transposingMode\": \"Interval\", \"selectedInterval\": \"Maj3\"}'\n"
                                        "  knob <x> <y>          the option a drag point picks on a 160x160 knob (null near the centre)\n" };

int fail (const juce::String& message) { return driver.fail (message); }

// Takes an optional minus and one to eight digits, so the value always fits an int: 99999999
// passes, while a lone "-", "+5" and nine digits are refused.
bool isInteger (const juce::String& text)
{
    const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
    return digits.isNotEmpty() && digits.containsOnly ("0123456789") && digits.length() < 9;
}
} // namespace

int main (int argc, char** argv)
{
    const auto command = qvdrv::commandOf (argc, argv);
    if (command == "apply")
    {
        // The program name and the command count too, so two arguments make four.
        if (argc < 4)
            return fail ("apply needs a state and a sub-action");
        juce::var properties;
        const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (argv[2]), properties);
        // Valid JSON is not enough: an array parses but has no dynamic object, and is refused
        // here.
        if (parsed.failed() || properties.getDynamicObject() == nullptr)
            return fail ("the state is not a JSON object");
        const juce::String name (argv[3]);
        // Stays empty unless the name matches one of the three exactly, which tells an unknown
        // name from a real sub-action.
        std::optional<mvel::ApplySubAction> sub;
        for (auto candidate : { mvel::ApplySubAction::TransposeMusic, mvel::ApplySubAction::InsertSignature, mvel::ApplySubAction::Play })
            if (mvel::subActionName (candidate) == name)
                sub = candidate;
        if (! sub)
            return fail ("unknown sub-action: " + name);

        mvel::MvState state;
        // Properties are copied by name and unchecked, over a default state; those left out keep
        // their defaults.
        for (const auto& property : properties.getDynamicObject()->getProperties())
            state.getTree().setProperty (property.name, property.value, nullptr);
        qvdrv::printJson (mvel::buildApplyArg (state, *sub), true);
        return 0;
    }
    if (command == "knob")
    {
        if (argc < 4 || ! isInteger (argv[2]) || ! isInteger (argv[3]))
            return fail ("knob needs the integer x and y of a point on the knob");
        constexpr int size = 160;
        // The point is counted from the knob's top left corner and the option from its centre, so
        // 80 is taken from each: "140 80" becomes the offset (60, 0), a point straight to the
        // right.
        const auto option = mvel::MvKnobOptions::optionForOffset (juce::String (argv[2]).getIntValue() - size / 2,
                                                                  juce::String (argv[3]).getIntValue() - size / 2);
        auto* o = new juce::DynamicObject();
        // The var takes shared ownership of the object, so the raw pointer stays good for filling
        // it in and nothing needs deleting.
        const juce::var result (o);
        // Near the centre no option is picked: "option" is then written as null, and "key" and
        // "degree" are left out.
        o->setProperty ("option", option ? juce::var (*option) : juce::var());
        if (option)
        {
            o->setProperty ("key", juce::String (mvel::MvKnobOptions::keyNameOf (*option)));
            o->setProperty ("degree", mvel::MvKnobOptions::labelOf (*option, mvel::MvState::TransposingMode::Interval, mv::Key::Major));
        }
        qvdrv::printJson (result, true);
        return 0;
    }
    return driver.helpOrFail (command);
}
