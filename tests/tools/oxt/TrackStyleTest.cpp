/*
 * Checks how a staff's style is resolved to a colour, an icon and initials, and how the icon
 * pictures are stored, scaled and drawn. Staves are bare value trees without a score, since
 * resolving reads nothing but the staff and its metadata. The later tests go below the service, to
 * the registry that holds the pictures and the painter that keeps scaled copies.
 */
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/track/TrackStyleSvc.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
// A null argument leaves the property absent, while an empty string stores an empty one, so both
// situations can be tested.
Staff makeStaff (const char* styleId, const char* name, const char* shortName = nullptr)
{
    juce::ValueTree node (ids::STAFF);
    if (styleId != nullptr)
        node.setProperty (ids::instrumentType, styleId, nullptr);
    if (name != nullptr)
        node.setProperty (ids::name, name, nullptr);
    if (shortName != nullptr)
        node.setProperty (ids::shortName, shortName, nullptr);
    return Staff (node);
}

constexpr std::uint32_t wind = 0xff48c3ee, brass = 0xfffcd638, unpitched = 0xff39b54a, strings = 0xffef4136;
} // namespace

TEST (TrackStyle, PresetsByIdNameAndFamily)
{
    struct Case
    {
        const char* styleId;
        // Names are matched without regard to case, and the more specific one wins: "Bass Clarinet
        // in Bb" gives 19 where "Clarinet in Bb 1" gives 18. "Violins" does not count as a violin
        // and falls to the default colour.
        const char* name;
        std::uint32_t colour;
        // Icon 0 is a real icon, so having none needs an empty optional.
        std::optional<int> icon;
    };
    // A known id outranks the name, as the violin called "Cello" shows, and an unknown id leaves
    // the choice to the name. Longer ids take the preset they begin with, so the alto flute gets
    // the flute's 3.
    const Case cases[] = {
        { "instrument.wind.flute", "Fl", wind, 3 },
        { "instrument.wind.flute.alto", "Alto Flute", wind, 3 },
        { "instrument.brass.flugelhorn", "Flugel", brass, 2 },
        { "no.such.id", "English Horn", wind, 21 },
        { nullptr, "Bass Clarinet in Bb", wind, 19 },
        { nullptr, "Clarinet in Bb 1", wind, 18 },
        { nullptr, "Horn in F", brass, 6 },
        { nullptr, "Sus. Cymbal", unpitched, 36 },
        { nullptr, "VIOLIN 1", strings, 0 },
        { nullptr, "Violins", 0xffdd240b, std::nullopt },
        { "instrument.wind", "Recorder", wind, std::nullopt },
        { "instrument.windy", "Kazoo", wind, std::nullopt },
        { "instrument.strings.violin", "Cello", strings, 0 },
    };
    const TrackStyleSvc svc;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.styleId == nullptr ? "-" : c.styleId) + " " + c.name);
        const auto style = svc.resolve (makeStaff (c.styleId, c.name));
        EXPECT_EQ (style.backgroundColor.getARGB(), c.colour);
        EXPECT_EQ (style.iconId, c.icon);
    }
}

TEST (TrackStyle, InitialsAndOverrides)
{
    const TrackStyleSvc svc;

    EXPECT_EQ (svc.resolve (makeStaff ("instrument.wind.flute", "Flute", "Fl.")).initials, "Fl.");
    // An empty short name counts as absent, and the full name takes its place.
    EXPECT_EQ (svc.resolve (makeStaff ("instrument.wind.flute", "Flute", "")).initials, "Flute");

    const auto bare = svc.resolve (makeStaff (nullptr, nullptr));
    EXPECT_EQ (bare.backgroundColor.getARGB(), 0xffdd240b);
    EXPECT_FALSE (bare.iconId.has_value());
    EXPECT_EQ (bare.initials, "");

    auto staff = makeStaff ("instrument.wind.flute", "Flute", "Fl.");
    // This handle refers to the node inside the staff, so later writes through it show up in the
    // next resolve without further steps.
    auto overrides = staff.getOrCreateStaffMetaData().getOrCreateTrackStyleOverrides().getValueTree();
    overrides.setProperty (ids::iconId, "12", nullptr);
    auto style = svc.resolve (staff);
    EXPECT_EQ (style.iconId, 3) << "the icon override is stored but not applied";
    EXPECT_EQ (style.initials, "Fl.");

    // An empty initials override is treated as unset, so the short name returns, while the colour
    // is read from its hexadecimal ARGB text.
    overrides.setProperty (ids::initials, "", nullptr).setProperty (ids::backgroundColor, "ff102030", nullptr);
    style = svc.resolve (staff);
    EXPECT_EQ (style.initials, "Fl.");
    EXPECT_EQ (style.backgroundColor.getARGB(), 0xff102030u);

    overrides.setProperty (ids::initials, "FL1", nullptr);
    EXPECT_EQ (svc.resolve (staff).initials, "FL1");
}

TEST (TrackStyle, EveryPictureIsEmbeddedAndSquare)
{
    const TrackIconRegistry registry;
    for (int id = 0; id < TrackIconRegistry::numIcons; ++id)
    {
        const auto entry = registry.getIconEntry (id);
        // Stops before a null pointer reaches the decoder. A picture that fails to decode has
        // width 0 and fails the size checks below.
        ASSERT_NE (entry.data, nullptr) << id;
        const auto image = juce::ImageFileFormat::loadFrom (entry.data, entry.size);
        EXPECT_EQ (image.getWidth(), 200) << id;
        EXPECT_EQ (image.getHeight(), 200) << id;
    }
    EXPECT_EQ (registry.getIconEntry (41).data, nullptr);
    EXPECT_EQ (registry.getIconEntry (-1).data, nullptr);
}

TEST (TrackStyle, DrawingRoundsHalvesToEvenAndCaches)
{
    TrackStyleSvc svc;
    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (canvas);

    // The half rounds to the even 0, which leaves nothing to draw; rounding up would have given 1.
    // At 23.5 the even neighbour is 24.
    EXPECT_FALSE (svc.drawIconWidthHeight (g, 3, 0, 0, 0.5f));
    EXPECT_FALSE (svc.drawIconWidthHeight (g, 99, 0, 0, 20.0f));
    EXPECT_TRUE (svc.drawIconWidthHeight (g, 3, 0, 0, 23.5f));

    const TrackIconRegistry registry;
    TrackIconPainter painter (registry);
    const auto first = painter.getOrCreateResampled (3, 24);
    EXPECT_EQ (first.getWidth(), 24);
    EXPECT_EQ (first.getHeight(), 24);
    // Copies of a JUCE image share their pixel data, so equal pointers prove that the second call
    // returned the stored picture.
    EXPECT_EQ (painter.getOrCreateResampled (3, 24).getPixelData(), first.getPixelData()) << "resampled once";
    EXPECT_EQ (painter.getOrCreateResampled (3, 22).getHeight(), 22);
}
