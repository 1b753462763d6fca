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
