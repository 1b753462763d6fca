#include "tools/brv/glyphs/BrvChordNameDrawer.h"

#include "music/MusicSymbols.h"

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
    if (text.isEmpty())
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
    const auto root = getRootTextLength (text);
    const auto slash = text.indexOfChar ('/');
    const auto plain = textFont (h);
    const auto sign = signFont (h);

    std::vector<PlacedCharacter> placed;
    float x = 0.0f;
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        const bool isSign = c == '#' || c == 'b';
        auto font = isSign ? sign : plain;
        float y = c == '#' ? -7.0f : c == 'b' ? -5.0f : 0.0f;
        const float d = isSign ? 2.0f : 0.0f;
        if (i >= root && (slash < 0 || i < slash))
        {
            font = font.withHeight (font.getHeight() * 0.75f);
            y -= 5.0f;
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
