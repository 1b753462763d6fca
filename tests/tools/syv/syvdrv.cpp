// syvdrv: runs Sayvel's core from the command line and prints JSON.

#include "tools/syv/layout/SignatureLayoutSvc.h"

#include "tests/tools/support/DriverSupport.h"

namespace
{
using Svc = syv::SignatureLayoutSvc;

const qvdrv::Driver driver { "syvdrv", "usage: syvdrv <subcommand> ...\n"
                    "  series <sharps|flats> <clef-style-id> [centre]\n"
                    "      the seven positions of a full sharp or flat series on a staff (centre default 41)\n"
                    "  written <tag-file> <diatonic> <chromatic> [<clef-style-id> <centre>]\n"
                    "      the written signature of a signature tag for a transposition (sounding minus written),\n"
                    "      with its conventional dys on the clef given\n" };

int fail (const juce::String& message) { return driver.fail (message); }

bool isInteger (const juce::String& s) { return s.trim().isNotEmpty() && s.trim().getIntValue() == s.trim().getLargeIntValue() && s.trim().containsOnly ("-0123456789"); }

juce::var toVar (const juce::Array<int>& values)
{
    juce::Array<juce::var> a;
    for (auto v : values)
        a.add (v);
    return a;
}

int series (const juce::StringArray& args)
{
    if (args.size() < 2 || (args[0] != "sharps" && args[0] != "flats"))
        return fail ("series needs sharps or flats and a clef style id");
    if (args.size() > 2 && ! isInteger (args[2]))
        return fail ("the centre is a whole number");
    const auto centre = args.size() > 2 ? args[2].getIntValue() : 41;
    const auto clef = Svc::clefTypeFromStyleId (args[1]);
    const auto kind = args[0] == "sharps" ? Svc::ScaleAccidentalsType::Sharps : Svc::ScaleAccidentalsType::Flats;

    juce::Array<int> diatonics, dys;
    for (auto d : Svc::fullSeriesDiatonics (kind, clef, centre))
    {
        diatonics.add (d);
        dys.add ((d - centre) * 16);
    }
    static const char* clefNames[] { "Treble", "Bass", "Alto", "Tenor", "Other" };
    auto* o = new juce::DynamicObject();
    o->setProperty ("clef", clefNames[(int) clef]);
    o->setProperty ("centre", centre);
    o->setProperty ("diatonics", toVar (diatonics));
    o->setProperty ("dys", toVar (dys));
    qvdrv::printJson (juce::var (o));
    return 0;
}

int written (const juce::StringArray& args)
{
    if (args.size() < 3 || ! isInteger (args[1]) || ! isInteger (args[2]))
        return fail ("written needs a tag file and two whole numbers");
    juce::String tagText;
    if (! qvdrv::readFile (args[0], tagText))
        return fail ("no such file: " + args[0]);

    syv::SignatureLayout concert;
    concert.fromVar (juce::JSON::parse (tagText));
    const syv::StaffTransposition t { 0, args[1].getIntValue(), args[2].getIntValue() };

    syv::SignatureLayout layout;
    if (t.isTransposing())
        layout.getTree().appendChild (syv::SignatureTranspositionSvc::getTransposedSignature (concert.getOrCreateSignature(), t).getTree(), nullptr);
    else
        layout.getTree().appendChild (concert.getOrCreateSignature().getTree().createCopy(), nullptr);

    if (args.size() >= 5)
    {
        if (! isInteger (args[4]))
            return fail ("the centre is a whole number");
        if (t.isTransposing())
            Svc::applyTransposedLayout (layout, args[3], args[4].getIntValue());
        else
            Svc::applyConcertLayout (layout, concert.getDys(), args[4].getIntValue());
    }

    auto* o = new juce::DynamicObject();
    o->setProperty ("transposing", t.isTransposing());
    o->setProperty ("layout", layout.toVar());
    o->setProperty ("tagLines", juce::var (layout.toTagLines()));
    qvdrv::printJson (juce::var (o));
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    return driver.dispatch (argc, argv, { { "series", series }, { "written", written } });
}
