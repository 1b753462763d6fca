// What a plug-in's note edits use of the stand-in score: a note's playback
// values set, single notes selected, and the view moved to the selection.

#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SibeliusTypes.h"
#include "tests/hosts/manuscript/TypeRegistry.h"

#include <optional>

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    // A playback value's range, as the host's own field takes it; any other
    // number is refused, as Note.ColorRed refuses one past 255.
    struct Range
    {
        int64_t low, high;
    };

    template <typename Field>
    void playbackValue (ObjectType& type, const char* name, Field FakeNote::*field, std::optional<Range> range = std::nullopt)
    {
        type.property<FakeNote> (
            name, [field] (Host&, FakeNote& n)
            {
                if constexpr (std::is_same_v<Field, bool>)
                    return Value::boolean (n.*field);
                else
                    return Value::integer (n.*field); },
            [field, name, range] (Host&, FakeNote& n, const Value& v)
            {
                if constexpr (std::is_same_v<Field, bool>)
                {
                    if (! v.isBoolean())
                        throw ScriptError (juce::String ("Note.") + name + " takes true or false, not " + v.describe());
                    n.*field = v.getBoolean();
                }
                else
                {
                    const auto value = ops::toInteger (v, name);
                    if (range && (value < range->low || value > range->high))
                        throw ScriptError (juce::String ("Note.") + name + " takes " + juce::String (range->low) + " to "
                                           + juce::String (range->high) + ", not " + juce::String (value));
                    n.*field = (int) value;
                } });
    }

    // The note a tie into this one would come from: of its pitch, in the
    // chord of its voice that ends where its own chord begins.
    std::shared_ptr<FakeNote> noteTiedInto (const FakeNote& n)
    {
        const auto chord = n.noteRest.lock();
        const auto bar = chord != nullptr ? chord->bar.lock() : nullptr;
        if (chord == nullptr || bar == nullptr)
            return nullptr;
        const auto ofPitch = [&] (const FakeBar& in, int endsAt) -> std::shared_ptr<FakeNote>
        {
            for (const auto& other : in.noteRests)
                if (other != chord && other->voice == chord->voice && ! other->graceNote && other->position + other->duration == endsAt)
                    for (const auto& held : other->notes)
                        if (held->pitch == n.pitch)
                            return held;
            return nullptr;
        };
        if (chord->position > 0)
            return ofPitch (*bar, chord->position);
        const auto staff = bar->staff.lock();
        if (staff == nullptr || bar->number < 2 || bar->number > (int) staff->bars.size())
            return nullptr;
        const auto& before = *staff->bars[(size_t) bar->number - 2];
        return ofPitch (before, before.length);
    }
} // namespace

void registerNoteEditTypes (TypeRegistry& types)
{
    auto& note = types.add ("Note");
    // MIDI's velocities: 0 silences the note, which a plug-in may mean.
    playbackValue (note, "OriginalVelocity", &FakeNote::originalVelocity, Range { 0, 127 });
    playbackValue (note, "OriginalDuration", &FakeNote::originalDuration);
    playbackValue (note, "OriginalDeltaSr", &FakeNote::originalDeltaSr);
    playbackValue (note, "UseOriginalVelocityForPlayback", &FakeNote::useOriginalVelocity);
    playbackValue (note, "UseOriginalDurationForPlayback", &FakeNote::useOriginalDuration);
    playbackValue (note, "UseOriginalDeltaSrForPlayback", &FakeNote::useOriginalDeltaSr);
    // A note's colour: each part 0 to 255, and the whole as one number,
    // alpha, red, green and blue from the highest byte down.
    playbackValue (note, "ColorGreen", &FakeNote::colorGreen, Range { 0, 255 });
    playbackValue (note, "ColorBlue", &FakeNote::colorBlue, Range { 0, 255 });
    playbackValue (note, "ColorAlpha", &FakeNote::colorAlpha, Range { 0, 255 });
    note.property<FakeNote> (
        "Color", [] (Host&, FakeNote& n)
        { return Value::integer (((int64_t) n.colorAlpha << 24) | (n.colorRed << 16) | (n.colorGreen << 8) | n.colorBlue); },
        [] (Host&, FakeNote& n, const Value& v)
        {
            const auto colour = ops::toInteger (v, "Note.Color");
            if (colour < 0 || colour > 0xffffffffLL)
                throw ScriptError ("Note.Color takes an alpha, red, green and blue of 0 to 255 each as one number, not " + juce::String (colour));
            n.colorAlpha = (int) ((colour >> 24) & 0xff);
            n.colorRed = (int) ((colour >> 16) & 0xff);
            n.colorGreen = (int) ((colour >> 8) & 0xff);
            n.colorBlue = (int) (colour & 0xff);
        });
    // Tied into: the note of its pitch in the chord of its voice that ends
    // where its own begins, in its bar or at the end of the bar before, is
    // tied to it; setting it ties or unties that note.
    note.property<FakeNote> (
        "TiedInto", [] (Host&, FakeNote& n)
        {
            const auto from = noteTiedInto (n);
            return Value::boolean (from != nullptr && from->tied); },
        [] (Host&, FakeNote& n, const Value& v)
        {
            const bool tied = ops::isTrue (v, "Note.TiedInto");
            const auto from = noteTiedInto (n);
            if (from == nullptr && tied)
                throw ScriptError ("Note.TiedInto: no note of pitch " + juce::String (n.pitch) + " ends where this one begins, to tie from");
            if (from != nullptr)
                from->tied = tied;
        });
    note.method<FakeNote> ("Select", 0, 0, [] (Host& host, FakeNote& n, Args&)
                           {
        if (const auto score = host.getActiveScore())
        {
            // Selecting one object ends a passage.
            score->selection->isPassage = false;
            if (auto noteRest = n.noteRest.lock())
                for (const auto& held : noteRest->notes)
                    if (held.get() == &n)
                        score->selection->notes.push_back (held);
        }
        return Value(); });

    types.add ("Sibelius")
        .method<SibeliusModel> ("MoveActiveViewToSelection", 0, 1, [] (Host& host, SibeliusModel&, Args&)
                                {
            if (const auto score = host.getActiveScore())
                ++score->viewMovesToSelection;
            return Value(); });
}
} // namespace manuscript
