#include "tools/brv/glyphs/BrvChordNameDrawer.h"

#include "music/MusicSymbols.h"
#include "music/Utils.h"

namespace brv
{
namespace
{
    // A sharp or flat is the music face's own character, drawn as the symbol
    // that the open face standing in for it holds (the kit's look resolves
    // "Opus Std" to that face).
    juce::String glyphText (juce::juce_wchar c, bool isSign)
    {
        const auto text = juce::String::charToString (c);
        return isSign ? music::toMusicSymbols ("Opus Std", text) : text;
    }

    /** Where a text's ink lies above (negative) and below its baseline, per
        unit of the font's height. */
    juce::Range<float> inkOf (const juce::Font& font, const juce::String& text)
    {
        constexpr float measured = 100.0f;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font.withHeight (measured), text, 0.0f, 0.0f);
        juce::Path path;
        glyphs.createPath (path);
        const auto bounds = path.getBounds();
        return { bounds.getY() / measured, bounds.getBottom() / measured };
    }

    // A sign stands a little taller than a capital of the text beside it,
    // its foot a tenth of a capital above the baseline, whatever face draws
    // it: a text face's flat is near twice the height of the music face's at
    // one size.
    constexpr float signToCapital = 1.1f;
    constexpr float signLift = 0.1f;

    /** The ink of a capital of the text font and of the sign glyph, per
        unit of height; the faces are the kit's, so measured once. */
    struct SignInk
    {
        float capital;
        juce::Range<float> sign;
    };
    const SignInk& signInkOf (juce::juce_wchar c)
    {
        const auto measure = [] (juce::juce_wchar sign)
        {
            return SignInk { inkOf (BrvChordNameDrawer::textFont (1.0f), "H").getLength(),
                             inkOf (BrvChordNameDrawer::signFont (1.0f), glyphText (sign, true)) };
        };
        static const SignInk sharp = measure ('#'), flat = measure ('b');
        return c == '#' ? sharp : flat;
    }
} // namespace

// A chord name is drawn as glyphs placed and sized against each other (the
// letters beside the music face's signs, the extensions smaller), so its
// faces belong to the drawing rather than to the kit's text styles.
juce::Font BrvChordNameDrawer::textFont (float h)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), h, juce::Font::bold);
}

juce::Font BrvChordNameDrawer::signFont (float h)
{
    return juce::Font ("Opus Std", h * 1.75f, juce::Font::plain).boldened();
}

int BrvChordNameDrawer::getRootTextLength (const juce::String& text)
{
    if (text.isEmpty() || music::Utils::isNoChordName (text))
        return 0;
    int length = 1;
    for (int i = 1; i < text.length(); ++i)
    {
        const auto c = text[i];
        if (c == '#' || c == 'b')
        {
            ++length;
            continue;
        }
        if (c == 'm')
        {
            const auto three = text.substring (i, i + 3);
            if (three != "min" && three != "maj")
                ++length;
        }
        break;
    }
    return length;
}

std::vector<BrvChordNameDrawer::PlacedCharacter> BrvChordNameDrawer::layOut (const juce::String& text, float h)
{
    // "N.C." is one text: no root, so nothing after one is raised.
    const bool noChord = music::Utils::isNoChordName (text);
    const auto root = noChord ? text.length() : getRootTextLength (text);
    // The slash of a bass; one before a figure is the extension's own, so
    // that "6/9" stands raised as one extension (C6/9 read as C6 over 9).
    int slash = -1;
    for (int i = root; i < text.length() && slash < 0; ++i)
        if (text[i] == '/' && ! juce::CharacterFunctions::isDigit (text[i + 1]))
            slash = i;
    const auto plain = textFont (h);
    const auto sign = signFont (h);

    std::vector<PlacedCharacter> placed;
    float x = 0.0f;
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        const bool isSign = c == '#' || c == 'b';
        // The extension, after the root and before the bass's slash, smaller and raised.
        const bool extension = i >= root && (slash < 0 || i < slash);
        const auto textHeight = extension ? h * 0.75f : h;
        auto font = extension ? plain.withHeight (textHeight) : plain;
        float y = extension ? -5.0f : 0.0f;
        float d = 0.0f;
        if (isSign)
        {
            const auto& ink = signInkOf (c);
            const auto capital = ink.capital * textHeight;
            const auto signHeight = capital * signToCapital / ink.sign.getLength();
            font = sign.withHeight (signHeight);
            y -= capital * signLift + ink.sign.getEnd() * signHeight;
            d = 0.1f * h;
        }
        x += d;
        placed.push_back ({ c, font, x, y });
        x += font.getStringWidthFloat (glyphText (c, isSign));
    }
    return placed;
}

juce::Path BrvChordNameDrawer::buildPath (const juce::String& text, float height)
{
    juce::GlyphArrangement glyphs;
    for (const auto& p : layOut (text, height))
        glyphs.addLineOfText (p.font, glyphText (p.character, p.character == '#' || p.character == 'b'), p.x, p.y);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}
} // namespace brv
