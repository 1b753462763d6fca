// What a plug-in's note edits use of the stand-in score: a note's playback
// values set, single notes selected, and the view moved to the selection.

#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SibeliusTypes.h"
#include "tests/hosts/manuscript/TypeRegistry.h"

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    template <typename Field>
    void playbackValue (ObjectType& type, const char* name, Field FakeNote::*field)
    {
        type.property<FakeNote> (
            name, [field] (Host&, FakeNote& n)
            {
                if constexpr (std::is_same_v<Field, bool>)
                    return Value::boolean (n.*field);
                else
                    return Value::integer (n.*field); },
            [field, name] (Host&, FakeNote& n, const Value& v)
            {
                if constexpr (std::is_same_v<Field, bool>)
                {
                    if (! v.isBoolean())
                        throw ScriptError (juce::String ("Note.") + name + " takes true or false, not " + v.describe());
                    n.*field = v.getBoolean();
                }
                else
                    n.*field = (int) ops::toInteger (v, name); });
    }
} // namespace

void registerNoteEditTypes (TypeRegistry& types)
{
    auto& note = types.add ("Note");
    playbackValue (note, "OriginalVelocity", &FakeNote::originalVelocity);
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
        .method<SibeliusModel> ("MoveActiveViewToSelection", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                {
            if (const auto score = host.getActiveScore())
                ++score->viewMovesToSelection;
            return Value(); });
}
} // namespace manuscript
