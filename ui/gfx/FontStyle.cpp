#include "ui/gfx/FontStyle.h"

#include "ui/gfx/Fonts.h"

namespace gfx
{
namespace
{
// A row takes one of two forms: a face and style with no function, or a null face with the
// function that supplies the font.
struct StyleEntry
{
    const char* face;      // a named face, or null for an embedded display face
    const char* faceStyle;
    float pointHeight;
    juce::Font (*embedded)() = nullptr;
    // Read only on the embedded path of makeFont, so a value on a named-face row has no effect. It
    // is a proportion of the font's height; a negative one tightens the spacing.
    float extraKerning = 0.0f;
};

// The styles by number.
constexpr StyleEntry kStyles[] = {
    { "Tahoma", "Regular", 12.0f },                                // 0
    { "Tahoma", "Regular", 10.0f },                                // 1
    { "Tahoma", "Regular", 9.0f },                                 // 2
    { "Tahoma", "Bold", 12.0f },                                   // 3
    { "Tahoma", "Bold", 14.0f },                                   // 4
    { nullptr, nullptr, 32.0f, &Fonts::getRoundsBlack },           // 5
    { nullptr, nullptr, 28.0f, &Fonts::getRoundsBlack },           // 6
    { "Helvetica Neue", "Bold", 14.0f },                           // 7
    { "Helvetica Neue", "Regular", 12.0f },                        // 8
    { "Helvetica Neue", "Bold", 14.0f },                           // 9
    { "Helvetica Neue", "Regular", 13.0f },                        // 10
    { "Helvetica Neue", "Bold", 12.0f },                           // 11
    { "Helvetica Neue", "Regular", 12.0f },                        // 12
    { "Helvetica Neue", "Regular", 13.0f },                        // 13
    { "Helvetica Neue", "Bold", 12.0f },                           // 14
    { "Helvetica Neue", "Bold", 12.0f },                           // 15
    { "Helvetica Neue", "Bold", 18.0f },                           // 16
    { "Helvetica Neue", "Bold", 18.0f },                           // 17
    { "Helvetica Neue", "Bold", 7.0f },                            // 18
    { "Helvetica Neue", "Bold", 33.0f },                           // 19
    { "Helvetica Neue", "Bold", 25.0f },                           // 20
    { "Helvetica Neue", "Normal", 16.0f },                         // 21
    { "Helvetica Neue", "Bold", 16.0f },                           // 22
    { "Consolas", "Regular", 13.0f },                              // 23
    { "Helvetica Neue", "Regular", 12.0f },                        // 24
    { "Helvetica Neue", "Bold", 13.0f },                           // 25
    { "Helvetica Neue", "Bold", 10.0f },                           // 26
    { nullptr, nullptr, 32.0f, &Fonts::getPoppinsBold, -0.04f },   // 27
};

constexpr StyleEntry kFallback { "Helvetica Neue", "Regular", 12.0f };

juce::Font makeFont (const StyleEntry& entry)
{
    // Tested first because these rows have a null face, which must not reach the lookup by name
    // below.
    if (entry.embedded != nullptr)
        return entry.embedded().withPointHeight (entry.pointHeight).withExtraKerningFactor (entry.extraKerning);

    // The named faces are not on these machines; the embedded stand-ins are
    // used directly so that text renders even before the kit's look is set.
    if (auto substitute = Fonts::findSubstitute (entry.face, entry.faceStyle))
        return juce::Font (substitute).withPointHeight (entry.pointHeight);

    // The 16 never shows: withPointHeight replaces it.
    return juce::Font (entry.face, entry.faceStyle, 16.0f).withPointHeight (entry.pointHeight);
}

const StyleEntry& entryOf (FontStyle style)
{
    const auto number = static_cast<int> (style);
    // The number is the row's index, so rows must stay in enum order. With 28 rows, 27 is the last
    // one found; 28 or -1 gives kFallback.
    const bool inTable = number >= 0 && number < static_cast<int> (std::size (kStyles));
    return inTable ? kStyles[number] : kFallback;
}
} // namespace

juce::Font getFont (FontStyle style) { return makeFont (entryOf (style)); }

juce::Font getFont (FontStyle style, float pointHeight)
{
    // A copy, since the table is constant and shared by all calls.
    auto entry = entryOf (style);
    entry.pointHeight = pointHeight;
    return makeFont (entry);
}

juce::Font getFontOfHeight (FontStyle style, float height) { return makeFont (entryOf (style)).withHeight (height); }

void setFont (juce::Graphics& g, FontStyle style)
{
    g.setFont (getFont (style));
}
} // namespace gfx
