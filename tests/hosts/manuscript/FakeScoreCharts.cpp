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

    types.add ("Text")
        .property<FakeText> (
            "Hidden",
            [] (Host&, FakeText& t)
            { return Value::boolean (t.hidden); },
            [] (Host&, FakeText& t, const Value& v)
            { t.hidden = ops::isTrue (v, "Text.Hidden"); });
}
} // namespace manuscript
