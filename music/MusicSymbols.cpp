#include "music/MusicSymbols.h"

namespace music
{
namespace
{
// The music faces' own characters and the Unicode symbols that stand for them.
struct MusicCharacter
{
    const char* face;
    juce::juce_wchar character;
    juce::juce_wchar symbol;
};

constexpr MusicCharacter kMusicCharacters[] = {
    { "Opus Std", '&', 0x1d11e },          // treble clef
    { "Opus Std", 'b', 0x266d },           // flat
    { "Opus Std", '#', 0x266f },           // sharp
    { "Opus Std", 'n', 0x266e },           // natural
    { "Opus Special Std", 'B', 0x1d133 },  // quarter-tone flat
    { "Opus Special Std", 0xb5, 0x1d132 }, // quarter-tone sharp
};
} // namespace

juce::String toMusicSymbols (const juce::String& faceName, const juce::String& text)
{
    juce::String out;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto c = *p;
        for (const auto& row : kMusicCharacters)
            if (row.character == c && faceName == row.face)
            {
                c = row.symbol;
                break;
            }
        out += juce::String::charToString (c);
    }
    return out;
}
} // namespace music
