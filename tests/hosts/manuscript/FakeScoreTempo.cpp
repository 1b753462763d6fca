// The stand-in score's tempo: tempo texts and ritardando lines of the system
// staff, the passes they play on, and the playback clock they drive.

#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    constexpr auto tempoStyle = "text.system.tempo";
    constexpr double msPerQuarterAtOneBpm = 60000.0;

    // One change of tempo on the clock: a text sets a tempo at its tick, a
    // line ramps from the tempo there to its end tempo over its span.
    struct TempoEvent
    {
        // Counted from the start of the score, not of the bar.
        double tick = 0;
        bool isLine = false;
        double value = 0; // a text's tempo, a line's end tempo
        double span = 0;
    };

    // Collects what changes the tempo on the first pass: bit 0 of unplayedPasses silences a text
    // or line there. Positions are relative to their bar, so the lengths of the bars before are
    // added as the walk goes along.
    std::vector<TempoEvent> tempoEventsOf (const FakeScore& score)
    {
        std::vector<TempoEvent> events;
        double barStart = 0;
        for (const auto& bar : score.systemStaff->bars)
        {
            for (const auto& text : bar->texts)
                if ((text->unplayedPasses & 1) == 0)
                    if (const auto mark = text->metronomeMark(); mark.has_value() && *mark > 0)
                        events.push_back ({ barStart + text->position, false, *mark, 0 });
            for (const auto& line : bar->ritardLines)
                if ((line->unplayedPasses & 1) == 0 && line->duration > 0 && line->endTempo > 0)
                    events.push_back ({ barStart + line->position, true, line->endTempo, (double) line->duration });
            barStart += bar->length;
        }
        // The sort must be stable. Within a bar the texts were pushed before the lines, so at a
        // shared tick the text sets its tempo first and the line then ramps from it.
        std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });
        return events;
    }

    // Replays the events in tick order up to the tick. With atOrAfter an event on the tick itself
    // counts, without it the tempo just before is given: with 120 at tick 0 and 60 at tick 1024,
    // tick 1024 reads 60 or 120.
    double tempoAt (const FakeScore& score, const std::vector<TempoEvent>& events, double tick, bool atOrAfter)
    {
        double tempo = score.tempo;
        bool ramping = false;
        double rampFrom = 0, rampStart = 0, rampEnd = 0, rampTo = 0;
        auto valueAt = [&] (double t)
        {
            if (! ramping)
                return tempo;
            if (t >= rampEnd)
                return rampTo;
            // Linear in ticks: a ramp from 120 to 60 over 512 ticks reads 120 - 60 * 256 / 512 =
            // 90 after 256 ticks.
            return rampFrom + (rampTo - rampFrom) * (t - rampStart) / (rampEnd - rampStart);
        };
        for (const auto& e : events)
        {
            if (atOrAfter ? e.tick > tick : e.tick >= tick)
                break;
            // A ramp that ended before this event leaves its end tempo behind as the level tempo.
            if (ramping && e.tick >= rampEnd)
            {
                tempo = rampTo;
                ramping = false;
            }
            if (! e.isLine)
            {
                // A text inside a ramp cuts it short; the rest of the line has no effect.
                tempo = e.value;
                ramping = false;
                continue;
            }
            // This has to come before the other ramp fields are set, since valueAt still reads the
            // old ramp here when one line starts inside another.
            rampFrom = valueAt (e.tick);
            rampStart = e.tick;
            rampEnd = e.tick + e.span;
            rampTo = e.value;
            ramping = true;
        }
        return valueAt (tick);
    }

    // Passes 1 to 31 fit the bits of an int. For others GetPlayedOnNthPass answers false and
    // SetPlayedOnNthPass changes nothing.
    std::optional<int> passArg (const Value& v, const char* where)
    {
        const auto n = (int) ops::toInteger (v, where);
        if (n < 1 || n > 31)
            return std::nullopt;
        return n;
    }

    // Texts and lines keep the passes they do not play on as bits of unplayedPasses.
    template <typename Model>
    void addPassMembers (ObjectType& type)
    {
        type.method<Model> ("GetPlayedOnNthPass", 1, 1, [] (Host&, Model& m, Args& args)
                            {
                const auto pass = passArg (args[0], "GetPlayedOnNthPass");
                // Pass n is bit n - 1, and a set bit means silent: with unplayedPasses at 2, pass
                // 1 plays and pass 2 does not.
                return Value::boolean (pass.has_value() && (m.unplayedPasses & (1 << (*pass - 1))) == 0); })
            .template method<Model> ("SetPlayedOnNthPass", 2, 2, [] (Host&, Model& m, Args& args)
                                     {
                if (const auto pass = passArg (args[0], "SetPlayedOnNthPass"))
                {
                    if (ops::isTrue (args[1], "SetPlayedOnNthPass"))
                        m.unplayedPasses &= ~(1 << (*pass - 1));
                    else
                        m.unplayedPasses |= 1 << (*pass - 1);
                }
                return Value(); });
    }

    // Finds the bar by identity in the active score's system staff. A bar held elsewhere gives
    // null, which currentTempoAt turns into a tempo of 0.
    std::shared_ptr<FakeScore> scoreOfBar (Host& host, const std::shared_ptr<FakeBar>& bar)
    {
        const auto& score = host.getActiveScore();
        if (bar == nullptr || score == nullptr)
            return nullptr;
        for (const auto& held : score->systemStaff->bars)
            if (held == bar)
                return score;
        return nullptr;
    }

    // What a tempo text or line reads as its CurrentTempo: a text's own
    // metronome mark, otherwise the tempo the score plays at its position.
    Value currentTempoAt (Host& host, const std::shared_ptr<FakeBar>& bar, int position)
    {
        const auto score = scoreOfBar (host, bar);
        if (score == nullptr)
            return Value::integer (0);
        const auto bpm = score->tempoAtTick (score->absoluteTick (bar->number, position));
        // A whole tempo goes to the script as an integer, such as 90, and others as a real, such
        // as 92.5.
        return bpm == std::floor (bpm) ? Value::integer ((int) bpm) : Value::real (bpm);
    }
} // namespace

// Reads the number right after the first "q=" of a text in the tempo style: "Allegro q=92.5" gives
// 92.5. A space after the equals sign leaves no digits, so "q= 92" has no mark.
std::optional<double> FakeText::metronomeMark() const
{
    if (styleId != tempoStyle)
        return std::nullopt;
    const auto plain = getPlainText();
    const auto at = plain.indexOf ("q=");
    if (at < 0)
        return std::nullopt;
    const auto digits = plain.substring (at + 2).initialSectionContainingOnly ("0123456789.");
    if (digits.isEmpty())
        return std::nullopt;
    return digits.getDoubleValue();
}

FakeRitardLine& FakeBar::addRitardLine (int position, int duration, double endTempo, const juce::String& styleAsText)
{
    auto line = std::make_shared<FakeRitardLine>();
    line->position = position;
    line->duration = duration;
    line->endTempo = endTempo;
    line->styleAsText = styleAsText;
    // The link back is weak because the bar owns its lines. The bar must itself be held by a
    // shared_ptr, or this link stays empty.
    line->bar = weak_from_this();
    ritardLines.push_back (line);
    return *line;
}

// Bar numbers count from 1: with bars of 1024 ticks, bar 3 at position 256 is tick 2304. A number
// past the last bar adds up the bars there are.
int FakeScore::absoluteTick (int barNumber, int position) const
{
    int ticks = position;
    for (int i = 1; i < barNumber && i <= (int) systemStaff->bars.size(); ++i)
        ticks += systemStaff->bars[(size_t) i - 1]->length;
    return ticks;
}

double FakeScore::tempoAtTick (double tick, bool atOrAfter) const
{
    return tempoAt (*this, tempoEventsOf (*this), tick, atOrAfter);
}

double FakeScore::millisecondsAtTick (int tick) const
{
    // Between two changes the tempo is level or a straight ramp, whose time
    // is integrated exactly: 256 ticks to a quarter note.
    const auto events = tempoEventsOf (*this);
    // Tick 0 is a break of its own, so that the time before the first event is counted at the
    // tempo of the score.
    std::vector<double> breaks { 0.0 };
    for (const auto& e : events)
    {
        breaks.push_back (e.tick);
        if (e.isLine)
            breaks.push_back (e.tick + e.span);
    }
    // The ends of lines may fall among later events, so the breaks need sorting even though the
    // events are in order.
    std::sort (breaks.begin(), breaks.end());
    breaks.erase (std::unique (breaks.begin(), breaks.end()), breaks.end());

    double ms = 0;
    for (size_t i = 0; i < breaks.size() && breaks[i] < tick; ++i)
    {
        const auto from = breaks[i];
        // The stretch holding the tick is cut off there, and after the last break it runs up to
        // the tick.
        const auto to = std::min ((double) tick, i + 1 < breaks.size() ? breaks[i + 1] : (double) tick);
        // Read at or after the start but just before the end, so that a jump on a break belongs to
        // the stretch that follows it.
        const auto a = tempoAt (*this, events, from, true);
        const auto b = tempoAt (*this, events, to, false);
        const auto length = to - from;
        // A level stretch needs its own formula, as the other would divide zero by zero. At 120 a
        // quarter note takes 256 * 60000 / (256 * 120) = 500 ms.
        if (std::abs (b - a) < 1e-9)
            ms += length * msPerQuarterAtOneBpm / (256.0 * a);
        else
            ms += length * msPerQuarterAtOneBpm / 256.0 * std::log (b / a) / (b - a);
    }
    return ms;
}

//==============================================================================
void registerTempoTypes (TypeRegistry& types)
{
    for (const auto* typeName : { "Text", "SystemTextItem" })
    {
        types.add (typeName)
            .property<FakeText> ("CurrentTempo", [] (Host& host, FakeText& t)
                                 {
                // The text's own mark is answered even when the text is silent on the first pass,
                // where the playback clock passes over it.
                if (const auto mark = t.metronomeMark(); mark.has_value())
                    return *mark == std::floor (*mark) ? Value::integer ((int) *mark) : Value::real (*mark);
                return currentTempoAt (host, t.bar.lock(), t.position); });
        addPassMembers<FakeText> (types.add (typeName));
    }

    // A ritardando line's members as a line are with the other lines'
    // (FakeScoreLines.cpp); these are its tempo's.
    types.add ("RitardLine")
        .property<FakeRitardLine> ("StyleAsText", [] (Host&, FakeRitardLine& l)
                                   { return Value::text (l.styleAsText); })
        .property<FakeRitardLine> ("CurrentTempo", [] (Host& host, FakeRitardLine& l)
                                   { return currentTempoAt (host, l.bar.lock(), l.position); });
    addPassMembers<FakeRitardLine> (types.add ("RitardLine"));

    // A walk for its lines finds a system bar's ritardando lines (an
    // untyped walk finds them among the bar's objects).
    auto& bar = types.add ("Bar");
    // The earlier walker is captured before this one takes its place, and still answers the other
    // types.
    bar.walk<HostModel> ([barWalk = bar.getWalker()] (Host& host, HostModel& m, const juce::String& type)
                         {
        if (type != "RitardLine")
            return barWalk (host, m, type);
        std::vector<Value> found;
        for (const auto& line : dynamic_cast<FakeBar&> (m).ritardLines)
            found.push_back (host.getTypes().wrap ("RitardLine", line));
        return found; });
}
} // namespace manuscript
