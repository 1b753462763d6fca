/*
 * Runs one tempo gesture per command on a score description read from a file, then prints the
 * resulting curve as JSON beside the argument the action sent. The loader decodes the file into a
 * fake tool holding the score, the tool state, the play line and a sender that records what it is
 * given. Each command performs its action between begin and commit, and the printer then reads the
 * curve and the last sent argument back from that same tool, so printing has to follow the commit.
 */
#include "OxtdrvTempo.h"

#include "TempoTestSupport.h"
#include "tools/oxt/io/ScoreLoader.h"

#include "tests/tools/support/DriverSupport.h"

#include <iostream>

namespace
{
/** The tool over a decoded score description, with the description's play line. */
struct DriverTool : oxt::test::FakeOxtera
{
    // ValueTree is a shared handle, so options written through tempo() reach the state an action
    // later gets from this method.
    oxt::OxtState getOxtState() override { return oxt::OxtState (state); }
    IProductActionSender& getProductActionSender() override { return sender; }
    oxt::PlayLineSource playLine()
    {
        // Captures this, so the tool must outlive the actions given this source; the commands hold
        // it by unique_ptr until they return.
        return [this] { return playLinePoser; };
    }
    oxt::OxtTempoState tempo() { return getOxtState().getOrCreateTempoState(); }
    oxt::Curve2 curve() { return score.getOrCreateTempoCurve(); }

    juce::ValueTree state { "OXT_STATE" };
    oxt::test::ArgSender sender;
    oxt::Poser playLinePoser { 0, 0 };
};

// Null on failure, with the reason in error; on success error is left as it was.
std::unique_ptr<DriverTool> loadTool (const juce::String& path, juce::String& error)
{
    juce::String text;
    if (! qvdrv::readFile (path, text))
    {
        error = "no such file: " + path;
        return {};
    }
    const auto description = juce::JSON::parse (text);
    auto tool = std::make_unique<DriverTool>();
    // The isObject test comes first, so the decoder only sees an object, and a score that is not
    // decoded whole is refused.
    if (! description.isObject() || ! oxt::score::io::ScoreLoader (tool->score).decode (description, oxt::score::io::DecodeMode::Full).wholeScore)
    {
        error = "not a score description: " + path;
        return {};
    }
    const auto playback = description["playbackState"];
    // A missing playbackState or field reads as 0, which leaves the play line at 0, 0.
    tool->playLinePoser = oxt::Poser ((int) playback["currentPlaybackPosBar"], (int) playback["currentPlaybackPosSr"]);
    return tool;
}

/** BAR:OFFSET[:VALUE]; false for anything else. */
bool readPress (const juce::String& text, int& bar, int& offset, float& value, bool withValue)
{
    const auto parts = juce::StringArray::fromTokens (text, ":", "");
    // The part count is exact: "1:512:90" passes only with a value, "1:512" only without. A minus
    // sign is accepted in the offset but not in the bar, and the outputs stay untouched on
    // failure.
    if (parts.size() != (withValue ? 3 : 2) || ! parts[0].containsOnly ("0123456789") || ! parts[1].containsOnly ("-0123456789"))
        return false;
    bar = parts[0].getIntValue();
    offset = parts[1].getIntValue();
    value = withValue ? parts[2].getFloatValue() : 0.0f;
    return true;
}

void print (DriverTool& tool, const juce::String& method)
{
    juce::Array<juce::var> points;
    for (const auto& child : tool.curve().getValueTree().getChildWithName (oxt::ids::CORE))
    {
        oxt::CurvePoint p (child);
        auto* o = new juce::DynamicObject();
        o->setProperty ("type", oxt::CurvePoint::Type_toString (p.getType()));
        o->setProperty ("barId", p.getBarId());
        o->setProperty ("pos", p.getPos());
        // Rounds to two decimals, so a float such as 120.456 prints as 120.46.
        o->setProperty ("val", std::round ((double) p.getVal() * 100.0) / 100.0);
        o->setProperty ("reachShape", oxt::CurvePoint::ReachShape_toString (p.getReachShape()));
        o->setProperty ("muted", p.plays() ? "P" : "M");
        points.add (juce::var (o));
    }
    auto* out = new juce::DynamicObject();
    out->setProperty ("points", points);
    // The argument goes under the action's name, as null if nothing was sent.
    out->setProperty (method, tool.sender.sent.empty() ? juce::var() : tool.sender.sent.back().arg);
    std::cout << juce::JSON::toString (juce::var (out), false) << "\n";
}

const char* const drawUsage = "tempo-draw takes a description, then --snap off|TICKS, --chomp on|off, --shape J|R and presses BAR:OFFSET:VALUE";
} // namespace

int oxtdrvTempoDraw (const juce::StringArray& args)
{
    if (args.isEmpty())
        return qvdrv::Driver { "oxtdrv", "" }.fail (drawUsage);
    juce::String error;
    auto tool = loadTool (args[0], error);
    if (tool == nullptr)
        return qvdrv::Driver { "oxtdrv", "" }.fail (error);

    auto state = tool->tempo();
    oxt::actions::EditTempoCurve edit (tool->score, *tool, tool->playLine());
    std::vector<std::tuple<int, int, float>> presses;
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // An option that ends the line has no value to take, so it falls through to readPress,
        // which rejects it with the usage text.
        if ((a == "--snap" || a == "--chomp" || a == "--shape") && i + 1 < args.size())
        {
            const auto value = args[++i];
            if (a == "--snap")
                state.getSnapping().utilSetTicksWithOff (value);
            else if (a == "--chomp" && (value == "on" || value == "off"))
                state.setChompMode (value == "on");
            else if (a == "--shape" && (value == "J" || value == "R"))
                state.setNodeReachShape (oxt::CurvePoint::ReachShape_fromString (value));
            else
                return qvdrv::Driver { "oxtdrv", "" }.fail (drawUsage);
            continue;
        }
        int bar = 0, offset = 0;
        float value = 0.0f;
        if (! readPress (a, bar, offset, value, true))
            return qvdrv::Driver { "oxtdrv", "" }.fail (drawUsage);
        // Presses are collected and played only after the loop, so an option also applies to
        // presses written before it.
        presses.emplace_back (bar, offset, value);
    }
    // All presses belong to one gesture with a single commit.
    edit.begin();
    for (const auto& [bar, offset, value] : presses)
        edit.insertOrUpdateNode (bar, offset, value);
    edit.commit (tool->sender);
    print (*tool, "editTempoCurve");
    return 0;
}

int oxtdrvTempoErase (const juce::StringArray& args)
{
    juce::String error;
    auto tool = args.isEmpty() ? nullptr : loadTool (args[0], error);
    if (tool == nullptr)
        return qvdrv::Driver { "oxtdrv", "" }.fail (args.isEmpty() ? "tempo-erase takes a description and positions BAR:OFFSET" : error);

    oxt::actions::EraseTempoCurve erase (tool->curve(), *tool, tool->playLine());
    erase.begin();
    for (int i = 1; i < args.size(); ++i)
    {
        int bar = 0, offset = 0;
        float unused = 0.0f;
        // A bad position returns before the commit, so nothing is sent or printed.
        if (! readPress (args[i], bar, offset, unused, false))
            return qvdrv::Driver { "oxtdrv", "" }.fail ("tempo-erase takes a description and positions BAR:OFFSET");
        erase.eraseZoneByExpandingLimit (oxt::Poser (bar, offset));
    }
    erase.commit (tool->sender);
    print (*tool, "eraseTempoCurve");
    return 0;
}

int oxtdrvTempoRestore (const juce::StringArray& args)
{
    juce::String error;
    auto tool = args.size() == 2 ? loadTool (args[0], error) : nullptr;
    int bar = 0, offset = 0;
    float unused = 0.0f;
    // With a wrong argument count the tool is null, and the test stops before it reads args[1].
    if (tool == nullptr || ! readPress (args[1], bar, offset, unused, false))
        return qvdrv::Driver { "oxtdrv", "" }.fail (args.size() == 2 && error.isNotEmpty() ? error : "tempo-restore takes a description and a mark's BAR:OFFSET");

    for (auto& point : tool->curve().findPointsAtPoser (oxt::Poser (bar, offset)))
    {
        // Other kinds of point may share the position; only the first mark is restored. Without
        // one no action runs, and the curve is printed with a null argument.
        if (point.getType() != oxt::CurvePoint::Type::Mark)
            continue;
        oxt::actions::RestoreMark restore (tool->playLine());
        restore.begin();
        restore.restoreMark (point);
        restore.commit (tool->sender);
        break;
    }
    print (*tool, "restoreMark");
    return 0;
}
