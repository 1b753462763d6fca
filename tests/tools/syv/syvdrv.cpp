// syvdrv: runs Sayvel's core from the command line and prints JSON.

#include "engine/action/WebSocketAction.h"
#include "engine/product/IActionSender.h"
#include "engine/text/OutsideText.h"
#include "tools/syv/Sayvel.h"
#include "tools/syv/layout/SignatureLayoutSvc.h"

#include "tests/tools/support/DriverSupport.h"

namespace
{
using Svc = syv::SignatureLayoutSvc;

// Both the driver's messages and main's dispatch go through this one object, so the usage text has
// to change together with the argument checks in the functions below.
const qvdrv::Driver driver { "syvdrv", "usage: syvdrv <subcommand> ...\n"
                    "  series <sharps|flats> <clef-style-id> [centre]\n"
                    "      the seven positions of a full sharp or flat series on a staff (centre default 41)\n"
                    "  written <tag-file> <diatonic> <chromatic> [<clef-style-id> <centre>]\n"
                    "      the written signature of a signature tag for a transposition (sounding minus written),\n"
                    "      with its conventional dys on the clef given\n"
                    "  apply <state.xml> <preApply-reply.json>\n"
                    "      the argument of \"apply\" the tool sends for that state and \"preApply\" reply\n" };

int fail (const juce::String& message) { return driver.fail (message); }

// The two reads must agree, which refuses a number that doesn't fit an int. The character check is
// needed as well because both reads stop at the first character that is no digit: "41x" would
// otherwise pass as 41.
bool isInteger (const juce::String& s) { return s.trim().isNotEmpty() && s.trim().getIntValue() == s.trim().getLargeIntValue() && s.trim().containsOnly ("-0123456789"); }

// A juce::var takes an array of vars, not of ints, so the values are boxed one at a time.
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
    // The centre is the diatonic number of the staff's middle line, from which the dys below are
    // counted.
    const auto centre = args.size() > 2 ? args[2].getIntValue() : 41;
    const auto clef = Svc::clefTypeFromStyleId (args[1]);
    const auto kind = args[0] == "sharps" ? Svc::ScaleAccidentalsType::Sharps : Svc::ScaleAccidentalsType::Flats;

    juce::Array<int> diatonics, dys;
    for (auto d : Svc::fullSeriesDiatonics (kind, clef, centre))
    {
        diatonics.add (d);
        // One diatonic step is 16 units of dy, positive above the centre: with centre 41, a
        // diatonic of 44 gives 48 and one of 40 gives -16.
        dys.add ((d - centre) * 16);
    }
    // Indexed by the clef's enum value, so the names must stay in the order of that enum and cover
    // each of its values.
    static const char* clefNames[] { "Treble", "Bass", "Alto", "Tenor", "Other" };
    // The object is reference counted: the var made for printJson takes it over and frees it.
    auto* o = new juce::DynamicObject();
    o->setProperty ("clef", clefNames[(int) clef]);
    o->setProperty ("centre", centre);
    o->setProperty ("diatonics", toVar (diatonics));
    o->setProperty ("dys", toVar (dys));
    qvdrv::printJson (juce::var (o));
    return 0;
}

// Reads the concert signature from the tag, builds the written one in a second layout, and lays
// out its dys if a clef and centre came along. The concert layout stays as read, since its dys are
// still needed at the end.
int written (const juce::StringArray& args)
{
    if (args.size() < 3 || ! isInteger (args[1]) || ! isInteger (args[2]))
        return fail ("written needs a tag file and two whole numbers");
    juce::String tagText;
    if (! qvdrv::readFile (args[0], tagText))
        return fail ("no such file: " + args[0]);

    syv::SignatureLayout concert;
    const auto tag = text::parseOutsideJson (tagText);
    if (! tag.ok())
        return fail ("the tag is not JSON: " + tag.errorText());
    concert.fromVar (tag.get());
    const syv::StaffTransposition t { 0, args[1].getIntValue(), args[2].getIntValue() };

    // Starts empty and receives one signature, either the transposed one or a copy of the concert
    // one. The copy matters because a ValueTree node has one parent: appending the original would
    // take it out of the concert layout.
    syv::SignatureLayout layout;
    if (t.isTransposing())
        layout.getTree().appendChild (syv::SignatureTranspositionSvc::getTransposedSignature (concert.getOrCreateSignature(), t).getTree(), nullptr);
    else
        layout.getTree().appendChild (concert.getOrCreateSignature().getTree().createCopy(), nullptr);

    // The clef and the centre count as a pair: with four arguments the clef is ignored and no dys
    // are laid out here.
    if (args.size() >= 5)
    {
        if (! isInteger (args[4]))
            return fail ("the centre is a whole number");
        // A transposed signature gets its positions from the clef and centre. An untransposed one
        // goes by the tag's own dys and the centre, and the clef id has no part in it.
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
// Keeps the argument of the last action instead of sending it.
struct LastActionSender : IActionSender
{
    // Stays empty until an action arrives, which is how apply tells that the tool sent nothing.
    juce::String method;
    juce::var arg;
    void sendAction (juce::StringRef, WebSocketAction& action, bool) override
    {
        method = action.getMethodName();
        arg = action.getArg();
    }
    // Handled as a plain send, so an action is caught whichever of the two ways the tool picks.
    void sendActionWithPressureLimit (juce::StringRef plugin, WebSocketAction& action) override { sendAction (plugin, action, true); }
    // The callback is dropped uncalled, so a tool waiting on a connection request gets no answer
    // here.
    void sendActionConnectionRequest (std::function<void (juce::var)>) override {}
};

// Runs the real tool on a saved state: the sender stands where the host connection would be, the
// reply is handed straight to the tool's handler, and what it then sends is printed.
int apply (const juce::StringArray& args)
{
    if (args.size() != 2)
        return fail ("apply needs a state file and a reply file");
    juce::String stateText, replyText;
    if (! qvdrv::readFile (args[0], stateText))
        return fail ("no such file: " + args[0]);
    if (! qvdrv::readFile (args[1], replyText))
        return fail ("no such file: " + args[1]);
    // Unreadable XML becomes an invalid tree, which has no type, so it ends in the same message as
    // a file with the wrong root.
    const auto stateTree = text::parseOutsideXmlTree (stateText).valueOr ({});
    if (! stateTree.hasType (syv::ids::SYV_STATE))
        return fail ("the state file holds no SYV_STATE tree");
    const auto parsed = text::parseOutsideJson (replyText);
    if (! parsed.ok())
        return fail ("the reply is not JSON: " + parsed.errorText());
    const auto& reply = parsed.get();

    LiveTool<syv::Sayvel> tool;
    LastActionSender sender;
    // The sender has to be in place before the reply is handled, because the answer goes out
    // through it.
    tool.adopt ({ .actionSender = &sender });
    // Fills the tool's existing tree instead of replacing it, so whatever inside the tool refers
    // to that node sees the loaded state.
    tool.getState().getTree().copyPropertiesAndChildrenFrom (stateTree, nullptr);
    tool.handlePreApply (reply);
    // Covers both an empty method, where nothing was sent, and a last action of another name.
    if (sender.method != "apply")
        return fail ("the tool sends nothing for this reply");
    qvdrv::printJson (sender.arg);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    return driver.dispatch (argc, argv, { { "series", series }, { "written", written }, { "apply", apply } });
}
