/*
 * Checks that the tools' named enums survive the way from text to value and back. Each table row
 * hides one enum type behind a text-to-text function, so one loop can feed every type its names,
 * near misses and an empty text. A second test goes through a state object's setters and compares
 * the typed values with the stored property.
 */
#include "tools/lv/model/LvPedaling.h"
#include "tools/qln/model/QlnState.h"
#include "tools/syv/model/State.h"
#include "tools/zlt/payload/TransferMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Names need a capital letter, since the loop expects their lower-case form to read as the
// fallback; each row also needs a name other than its fallback, or a strict match would look like
// a lenient one.
struct Case
{
    const char* type;
    std::function<juce::String (const juce::String&)> roundTrip; // read, then written back
    std::vector<const char*> names;
    const char* fallback;
};

// Enum needs a static fromString and a toString. The result is text, so rows of unrelated types
// fit one table.
template <typename Enum>
std::function<juce::String (const juce::String&)> roundTripOf()
{
    return [] (const juce::String& text) { return Enum::fromString (text).toString(); };
}
} // namespace

// The state files hold these texts: every name reads back as itself, and
// any other text (another case, a stray space, nothing) as the fallback.
TEST (NamedEnums, StoredNamesRoundTripAndAnythingElseReadsTheFallback)
{
    const Case cases[] = {
        { "QlnFluteType", roundTripOf<qln::QlnFluteType>(), { "FiveHole", "SixHole" }, "SixHole" },
        { "NewPartPlace", roundTripOf<qln::NewPartPlace>(), { "Above", "Below" }, "Below" },
        { "NewPartSize", roundTripOf<qln::NewPartSize>(), { "Normal", "Small" }, "Small" },
        { "TransposeDirection", roundTripOf<qln::TransposeDirection>(), { "Concert", "NakaiTab" }, "NakaiTab" },
        { "ApplyTarget", roundTripOf<syv::ApplyTarget>(), { "AllStaves", "SelectedStaves" }, "AllStaves" },
        { "TransferMode", roundTripOf<zlt::TransferMode>(), { "Import", "Export" }, "Export" },
        { "LvBeams", roundTripOf<lv::LvBeams>(), { "Beams2", "Beams3", "Beams4", "Beams5" }, "Beams4" },
        { "LvLineType", roundTripOf<lv::LvLineType>(), { "Straight", "Wavy", "Gliss" }, "Straight" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        for (const auto* name : c.names)
        {
            EXPECT_EQ (c.roundTrip (name), name);
            // For QlnFluteType, "fivehole" must come back as "SixHole", not "FiveHole".
            EXPECT_EQ (c.roundTrip (juce::String (name).toLowerCase()), c.fallback);
            EXPECT_EQ (c.roundTrip (juce::String (name) + " "), c.fallback);
        }
        EXPECT_EQ (c.roundTrip (""), c.fallback);
    }
}

// A state written by the model reads back as the value it was given.
TEST (NamedEnums, TheStateKeepsWhatItWasGiven)
{
    qln::QlnState state;
    // FiveHole and Concert are not their types' fallbacks, so a value lost and read back as the
    // fallback fails below.
    state.setFluteType (qln::QlnFluteType::FiveHole);
    state.setTransposeDirection (qln::TransposeDirection::Concert);
    EXPECT_EQ (state.getFluteType(), qln::QlnFluteType::FiveHole);
    EXPECT_EQ (qln::holeCountOf (state.getFluteType()), 5);
    EXPECT_EQ (state.getTransposeDirection(), qln::TransposeDirection::Concert);
    // The raw property pins the stored spelling, which the typed getters alone would not show.
    EXPECT_EQ (state.getTree().getProperty (qln::ids::fluteType).toString(), "FiveHole");
}
