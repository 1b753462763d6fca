// The lines of the stand-in score: slurs, hairpins, glissandi, octave lines,
// trills, pedal lines and plain lines of a staff's bar, and the ritardando
// lines of the system staff. One model for every kind, so that a line a
// plug-in adds answers what a line of the score answers, its end included.

#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/ModelMembers.h"
#include "tests/hosts/manuscript/Operators.h"

#include <algorithm>

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    // Each name here is registered as a type by registerLineTypes and accepted by isLineKind.
    // Every kind lineKindOfStyle can return has to be in the list, or FakeBar::addLine would give
    // a line a type without the line members. RitardLine is in it although no style prefix below
    // leads to it.
    const char* const kLineKinds[] = { "Line", "Slur", "CrescendoLine", "DiminuendoLine", "Trill", "OctavaLine", "GlissandoLine", "PedalLine", "RepeatTimeLine", "ArpeggioLine", "RitardLine" };

    int voiceArgument (const Value& v, const char* where)
    {
        // The range is checked before the value is narrowed to int, so the cast only ever sees 1
        // to 4 or 48.
        const auto voice = ops::toInteger (v, where);
        // 48 is Sibelius's code for every voice.
        if ((voice < 1 || voice > 4) && voice != 48)
            throw ScriptError (juce::String (where) + ": there is no voice " + juce::String (voice));
        return (int) voice;
    }
} // namespace

juce::String lineKindOfStyle (const juce::String& styleId)
{
    // The first prefix that fits wins. None of these begins with another, so their order is free
    // today; a narrower prefix added later has to stand before the wider one.
    static const std::pair<const char*, const char*> prefixes[] = {
        { "line.staff.slur", "Slur" },
        { "line.staff.gliss", "GlissandoLine" },
        { "line.staff.hairpin.crescendo", "CrescendoLine" },
        { "line.staff.hairpin.diminuendo", "DiminuendoLine" },
        { "line.staff.octava", "OctavaLine" },
        { "line.staff.trill", "Trill" },
        { "line.staff.pedal", "PedalLine" },
        { "line.staff.arpeggio", "ArpeggioLine" },
        { "line.system.repeat", "RepeatTimeLine" },
    };
    // A style that goes on after the prefix keeps its kind: "line.staff.slur.up" is a Slur. A bare
    // "line.staff.hairpin" fits neither hairpin row and falls through to Line.
    for (const auto& [prefix, kind] : prefixes)
        if (styleId.startsWith (prefix))
            return kind;
    return "Line";
}

bool isLineKind (const juce::String& type)
{
    return std::any_of (std::begin (kLineKinds), std::end (kLineKinds), [&type] (const char* kind)
                        { return type == kind; });
}

// Gives the bar number and the position in that bar where the line ends, worked out afresh from
// position and duration at each call, so a changed duration or bar length shows at once.
std::pair<int, int> FakeLine::end() const
{
    const auto start = bar.lock();
    const auto staff = start != nullptr ? start->staff.lock() : nullptr;
    // A line whose bar or staff is gone has no bars to walk; bar number 0 marks that, with the
    // plain sum as the offset.
    if (staff == nullptr)
        return { 0, position + duration };
    auto n = (size_t) start->number;
    int offset = position + duration;
    // Bar n sits at index n - 1. With bars of 1024 ticks, a line at 768 lasting 512 in bar 2 has
    // offset 1280, so it moves on to bar 3 at 256. An end exactly on the barline becomes position
    // 0 of the next bar.
    while (n < staff->bars.size() && offset >= staff->bars[n - 1]->length)
    {
        offset -= staff->bars[n - 1]->length;
        ++n;
    }
    // The walk stops at the staff's last bar, so a line that runs past it is cut back to that
    // bar's length.
    return { (int) n, std::min (offset, staff->bars[n - 1]->length) };
}

FakeLine& FakeBar::addLine (const juce::String& styleId, int position, int duration)
{
    auto line = std::make_shared<FakeLine>();
    line->type = lineKindOfStyle (styleId);
    line->styleId = styleId;
    line->position = position;
    line->duration = duration;
    // weak_from_this yields a pointer that works only if a shared_ptr already owns the bar;
    // otherwise FakeLine::end would answer bar 0.
    line->bar = weak_from_this();
    // Bar.AddLine picks the new line up again as objects.back(), so it has to go in last.
    objects.push_back (line);
    return *line;
}

std::vector<std::shared_ptr<FakeLine>> FakeBar::lines() const
{
    std::vector<std::shared_ptr<FakeLine>> found;
    for (const auto& o : objects)
        if (auto line = std::dynamic_pointer_cast<FakeLine> (o))
            found.push_back (line);
    return found;
}

void registerLineTypes (TypeRegistry& types)
{
    types.add ("Bar")
        .method<FakeBar> ("AddLine", 3, 7, [] (Host& host, FakeBar& b, Args& args)
                          {
            // Bar.AddLine(position, duration, style [, dx [, dy [, voice [, hidden]]]]),
            // the order the host model gives.
            const auto position = ops::toInteger (args[0], "Bar.AddLine");
            const auto duration = ops::toInteger (args[1], "Bar.AddLine");
            // The start must lie inside this bar, but the duration may reach into later ones, and
            // 0 is allowed.
            if (position < 0 || position >= b.length || duration < 0)
                throw ScriptError ("Bar.AddLine: no line at " + juce::String (position) + " lasting " + juce::String (duration));
            auto& line = b.addLine (ops::toText (args[2], "Bar.AddLine"), (int) position, (int) duration);
            // The optional arguments are read by count, so one left out keeps the default of
            // FakeLine.
            if (args.size() > 3)
                line.dx = (int) ops::toInteger (args[3], "Bar.AddLine");
            if (args.size() > 4)
                line.dy = (int) ops::toInteger (args[4], "Bar.AddLine");
            if (args.size() > 5)
                line.voice = voiceArgument (args[5], "Bar.AddLine");
            if (args.size() > 6)
                line.hidden = ops::isTrue (args[6], "Bar.AddLine");
            // Wrapped under the line's own kind, so a slur style comes back to the script as a
            // Slur.
            return host.getTypes().wrap (line.type, b.objects.back()); });

    // All kinds share one set of members. VoiceNumber answers 1 for a line in every voice, while
    // the stored voice stays 48.
    for (const auto* kind : kLineKinds)
        registerBarObjectMembers (types, kind)
            .property<FakeLine> ("StyleId", [] (Host&, FakeLine& l)
                                 { return Value::text (l.styleId); })
            .property<FakeLine> ("Duration", intOf (&FakeLine::duration), [] (Host&, FakeLine& l, const Value& v)
                                 {
                const auto duration = ops::toInteger (v, "Line.Duration");
                // The end has no setter; a script moves it through Duration, and 0 puts it at the
                // start.
                if (duration < 0)
                    throw ScriptError ("Line.Duration: a line cannot last " + juce::String (duration) + " ticks");
                l.duration = (int) duration; })
            .property<FakeLine> ("EndBarNumber", [] (Host&, FakeLine& l)
                                 { return Value::integer (l.end().first); })
            .property<FakeLine> ("EndPosition", [] (Host&, FakeLine& l)
                                 { return Value::integer (l.end().second); })
            .property<FakeLine> ("RhDx", intOf (&FakeLine::rhDx), setIntOf (&FakeLine::rhDx, "Line.RhDx"))
            .property<FakeLine> ("RhDy", intOf (&FakeLine::rhDy), setIntOf (&FakeLine::rhDy, "Line.RhDy"))
            .property<FakeLine> ("VoiceNumber", [] (Host&, FakeLine& l)
                                 { return Value::integer (l.voice == 48 ? 1 : l.voice); })
            .property<FakeLine> (
                "Hidden",
                [] (Host&, FakeLine& l)
                { return Value::boolean (l.hidden); },
                [] (Host&, FakeLine& l, const Value& v)
                {
                    // Stricter than the hidden argument of AddLine, which goes through
                    // ops::isTrue: only a real boolean is taken here.
                    if (! v.isBoolean())
                        throw ScriptError ("Line.Hidden takes true or false, not " + v.describe());
                    l.hidden = v.getBoolean();
                });
}
} // namespace manuscript
