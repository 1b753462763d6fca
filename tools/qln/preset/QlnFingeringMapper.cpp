/*
 * Loads a fingering preset from text into one map per flute type and answers lookups by note name
 * from those maps. A load picks the factory text or the user's file, then replaces the sections as
 * a whole; a lookup tries the exact key first and falls back to comparing MIDI numbers. Lookups
 * before the first load find nothing.
 */
#include "tools/qln/preset/QlnFingeringMapper.h"

#include "engine/text/OutsideText.h"
#include "tools/qln/preset/QlnFactoryPreset.h"

namespace qln
{
lang::Outcome<bool> QlnFingeringMapper::loadCorrespondingPreset()
{
    // The factory text stays in place unless the mode is "User", the path is absolute and the file
    // exists. A failed read then replaces it with empty text, so the old sections are still
    // cleared.
    juce::String text = QlnFactoryPreset::get();
    lang::Outcome<bool> loaded (true);
    if (const auto path = prefs.getUserPresetFile(); prefs.usesUserPreset() && path && juce::File::isAbsolutePath (*path))
        if (const juce::File file (*path); file.existsAsFile())
        {
            const auto read = text::readTextFileWithin (file, maxPresetFileBytes);
            text = read.valueOr ({});
            if (! read.ok())
                loaded = lang::Outcome<bool>::failure (read.getDiagnostics().front());
        }
    loadPresetFromString (text);
    return loaded;
}

void QlnFingeringMapper::loadPresetFromString (const juce::String& text)
{
    sections.clear();
    auto section = QlnFluteType::SixHole;

    // Lines end at LF, CR LF or a lone CR.
    const auto lines = juce::StringArray::fromLines (text.replace ("\r\n", "\n").replaceCharacter ('\r', '\n'));
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (line.isEmpty() || line.startsWith ("//"))
            continue;
        // A header falls through to the split below; "[FiveHole]" has no "=", yields one piece and
        // is skipped there.
        if (line.startsWith ("["))
            section = QlnFluteType::fromString (line.removeCharacters ("[] "));

        const auto pieces = juce::StringArray::fromTokens (line, "=", "");
        if (pieces.size() != 2)
            continue;
        sections[section][pieces[0].trim()] = QlnFingering::fromString (pieces[1].removeCharacters (" "));
    }
}

std::optional<int> QlnFingeringMapper::soundingPitchOf (const juce::String& noteNameOct)
{
    // nameOct = letter { "#" | "b" | "x" } octave; the octave is the one of
    // the sounding pitch (Cb4 is 71, B#5 is 72), as the hosts name notes.
    constexpr int letterSemitones[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    const auto text = noteNameOct.trim();
    if (text.isEmpty() || text[0] < 'A' || text[0] > 'G')
        return std::nullopt;
    int pitchClass = letterSemitones[text[0] - 'A'];
    int i = 1;
    for (; i < text.length() && (text[i] == '#' || text[i] == 'b' || text[i] == 'x'); ++i)
        pitchClass += text[i] == '#' ? 1 : text[i] == 'x' ? 2 : -1;
    const auto octaveText = text.substring (i);
    // At most three characters keep the octave between -99 and 999, so the multiplication below
    // cannot overflow.
    if (octaveText.isEmpty() || ! octaveText.trimCharactersAtStart ("-").containsOnly ("0123456789") || octaveText.length() > 3)
        return std::nullopt;
    // C++ remainders keep the sign, so 12 is added before the second one: Cb4 arrives with -1,
    // which becomes 11, and 5 * 12 + 11 = 71.
    const int pitch = (octaveText.getIntValue() + 1) * 12 + ((pitchClass % 12) + 12) % 12;
    if (pitch < 0 || pitch > 127)
        return std::nullopt;
    return pitch;
}

std::optional<QlnFingering> QlnFingeringMapper::getFingeringForNoteNameOct (QlnFluteType type, const juce::String& noteNameOct) const
{
    const auto s = sections.find (type);
    if (s == sections.end())
        return std::nullopt;
    // The exact key goes first, so a preset may hold both C#5 and Db5 with different patterns.
    if (const auto f = s->second.find (noteNameOct); f != s->second.end())
        return f->second;
    // Any other spelling of the same sounding note: Db5 finds C#5, as the
    // pitch alone that MuseScore sends does.
    const auto pitch = soundingPitchOf (noteNameOct);
    if (! pitch)
        return std::nullopt;
    // Keys that are no note name give an empty optional, which never equals the pitch found above.
    for (const auto& [key, fingering] : s->second)
        if (soundingPitchOf (key) == pitch)
            return fingering;
    return std::nullopt;
}

std::map<juce::String, QlnFingering> QlnFingeringMapper::getSection (QlnFluteType type) const
{
    const auto s = sections.find (type);
    return s == sections.end() ? std::map<juce::String, QlnFingering> {} : s->second;
}
} // namespace qln
