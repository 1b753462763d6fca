// oxtdrv pitch-bend: what one pitch-bend mapping function answers.

#include "tools/oxt/model/PitchBendMapping.h"

#include <iostream>

namespace oxtdrv
{
namespace
{
    bool isFlag (const juce::String& text) { return text == "true" || text == "false"; }

    // Anything but "true" reads as false, so callers check isFlag first. That way "yes" is a usage
    // error and not a silent false.
    bool flag (const juce::String& text) { return text == "true"; }

    bool isInt (const juce::String& text)
    {
        const auto body = text.trimCharactersAtStart ("-");
        // JUCE's containsOnly is true for an empty string, so the separate test is what refuses ""
        // and a lone "-".
        return body.isNotEmpty() && body.containsOnly ("0123456789");
    }
} // namespace

/** args: NAME ARG...; prints the answer and returns 0, or prints the usage
    error to stderr and returns 2. */
int pitchBend (const juce::StringArray& args)
{
    // Writes to stderr, which leaves stdout with nothing but answers, and returns the exit code so
    // callers can return it directly.
    const auto usage = [] (const juce::String& why)
    {
        std::cerr << "oxtdrv pitch-bend: " << why << "\n"
                  << "  view-y-to-val Y HEIGHT MARGIN FINE | val-to-view-y VAL HEIGHT MARGIN FINE\n"
                  << "  semitones-to-val SEMITONES | snap VAL | tag-label VAL FINE | decode TEXT FINE\n";
        return 2;
    };
    if (args.isEmpty())
        return usage ("no function named");

    const auto name = args[0];
    const auto count = args.size() - 1;
    // Checks the arguments from one index to another, both included. Callers compare count first,
    // so the indices exist.
    const auto ints = [&] (int from, int to)
    {
        for (int i = from; i <= to; ++i)
            if (! isInt (args[i]))
                return false;
        return true;
    };

    // For "view-y-to-val 10 100 5 true" count is 4, arguments 1 to 3 must be integers and argument
    // 4 the flag. Both directions take the same shape, so they share this branch.
    if ((name == "view-y-to-val" || name == "val-to-view-y") && count == 4 && ints (1, 3) && isFlag (args[4]))
    {
        const auto a = args[1].getIntValue(), h = args[2].getIntValue(), m = args[3].getIntValue();
        std::cout << (name == "view-y-to-val" ? oxt::midi::viewYToPitchBendVal (a, h, m, flag (args[4]))
                                                : oxt::midi::pitchBendValToViewY (a, h, m, flag (args[4])))
                  << "\n";
        return 0;
    }
    // Semitones may be fractions such as -1.5, so the integer check doesn't fit here.
    if (name == "semitones-to-val" && count == 1 && args[1].containsOnly ("-+.0123456789") && args[1].isNotEmpty())
    {
        std::cout << oxt::midi::semitonesToPitchBendNpVal (args[1].getFloatValue()) << "\n";
        return 0;
    }
    if (name == "snap" && count == 1 && ints (1, 1))
    {
        std::cout << oxt::midi::snapPitchBendNpValToDragGrid (args[1].getIntValue()) << "\n";
        return 0;
    }
    if (name == "tag-label" && count == 2 && ints (1, 1) && isFlag (args[2]))
    {
        std::cout << oxt::midi::formatPitchBendTagLabel (args[1].getIntValue(), flag (args[2])) << "\n";
        return 0;
    }
    // TEXT goes to the decoder as typed; only the flag is checked here.
    if (name == "decode" && count == 2 && isFlag (args[2]))
    {
        std::cout << oxt::midi::decodePitchBendCommandText (args[1], flag (args[2])) << "\n";
        return 0;
    }
    // Reached by an unknown name and also by a known one with the wrong number or kind of
    // arguments, so the message repeats the whole command.
    return usage ("unknown function or arguments: " + args.joinIntoString (" "));
}
} // namespace oxtdrv
