#include "tests/hosts/manuscript/FakeMusic.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"

namespace manuscript
{
// What the flute charts and the harp pedal diagrams ask of a score beyond
// the rest of the model: parts, note colour, charts shown in parts, and
// hiding texts before deleting them.
void registerChartTypes (TypeRegistry& types)
{
    using Args = std::vector<Value>;
    types.add ("Score")
        .property<FakeScore> ("IsDynamicPart", [] (Host&, FakeScore& s)
                              { return Value::boolean (s.isDynamicPart); });

    types.add ("Graphic")
        .method<FakeGraphic> ("ShowInParts", 0, 0, [] (Host&, FakeGraphic& g, Args&)
                              {
            g.shownInParts = true;
            return Value(); });

    types.add ("Note")
        .property<FakeNote> (
            "ColorRed",
            [] (Host&, FakeNote& n)
            { return Value::integer (n.colorRed); },
            [] (Host&, FakeNote& n, const Value& v)
            {
                const auto red = ops::toInteger (v, "Note.ColorRed");
                if (red < 0 || red > 255)
                    throw ScriptError ("Note.ColorRed takes 0 to 255, not " + juce::String (red));
                n.colorRed = (int) red;
            });

    // A key signature by its count of sharps (negative: flats), as Nakai
    // tablature's four sharps are written on the flute's staff alone.
    types.add ("Bar")
        .method<FakeBar> ("AddKeySignature", 6, 6, [] (Host& host, FakeBar& b, Args& args)
                          {
            const auto position = ops::toInteger (args[0], "Bar.AddKeySignature");
            const auto sharps = ops::toInteger (args[1], "Bar.AddKeySignature");
            if (sharps < -7 || sharps > 7)
                throw ScriptError ("Bar.AddKeySignature: " + juce::String (sharps) + " sharps is no key");
            if (position < 0 || position >= b.length)
                throw ScriptError ("Bar.AddKeySignature: no position " + juce::String (position) + " in the bar");
            for (size_t i = 2; i < 6; ++i)
                if (! args[i].isBoolean())
                    throw ScriptError ("Bar.AddKeySignature takes true or false, not " + args[i].describe());
            if (args[3].getBoolean() || args[4].getBoolean() || ! args[5].getBoolean())
                throw ScriptError ("Bar.AddKeySignature: only a visible key on this staff alone, without a double barline, is modelled");
            const bool major = args[2].getBoolean();
            static const char* majors[] = { "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#" };
            static const char* minors[] = { "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#", "G#", "D#", "A#" };
            const auto tonic = (major ? majors : minors)[sharps + 7];
            auto& held = b.keySignatures;
            held.erase (std::remove_if (held.begin(), held.end(), [position] (const auto& k) { return k->position == position; }), held.end());
            auto key = std::make_shared<FakeKeySignature> (tonic, major, (int) position);
            held.insert (std::upper_bound (held.begin(), held.end(), (int) position,
                                           [] (int p, const std::shared_ptr<FakeKeySignature>& k) { return p < k->position; }),
                         key);
            return host.getTypes().wrap ("KeySignature", key); });

    types.add ("Text")
        .property<FakeText> (
            "Hidden",
            [] (Host&, FakeText& t)
            { return Value::boolean (t.hidden); },
            [] (Host&, FakeText& t, const Value& v)
            { t.hidden = ops::isTrue (v, "Text.Hidden"); });
}
} // namespace manuscript
