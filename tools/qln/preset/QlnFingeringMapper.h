#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"
#include "tools/qln/model/QlnFingering.h"
#include "tools/qln/model/QlnPreferences.h"

#include <map>
#include <optional>

namespace qln
{
/** The loaded fingering preset: per flute type, the fingering of each note
    name with octave. Reloaded from scratch on every request, so edits to a
    user preset on disk count at once. Message thread. */
class QlnFingeringMapper
{
public:
    explicit QlnFingeringMapper (QlnPreferences preferences) : prefs (std::move (preferences)) {}

    /** The largest user preset read; a preset is a few kilobytes of lines. */
    static constexpr lang::Limit<juce::int64> maxPresetFileBytes { "maxPresetFileBytes", 1024 * 1024 };

    /** The user preset when the preferences select one and its file exists,
        else the factory preset. A user preset that is there but cannot be
        read (a FIFO, a folder, past maxPresetFileBytes) is refused at once
        and loads as an empty preset, as an unreadable file always did; the
        answer is then a failure that says why. */
    lang::Outcome<bool> loadCorrespondingPreset();

    /** preset = { line }, lines split at LF, CR LF or CR and trimmed;
        line = "" | "//" comment | "[" section "]" | key "=" pattern.
        A section other than exactly "FiveHole" (brackets and spaces
        removed) is SixHole, the section before any header too. A line
        with exactly one "=" (a header included) stores the pattern, spaces
        removed, under the trimmed key in the current section; the later
        of two equal keys wins. Every other line is ignored. */
    void loadPresetFromString (const juce::String& text);

    /** The fingering stored under that key, or else under any other spelling
        of the same sounding note (Db5 finds C#5, Bb4 finds A#4), so that a
        note spelled by Sibelius and the pitch sent by MuseScore find the same
        chart. Letters are upper case; the first key in order wins among
        several spellings of one note. */
    std::optional<QlnFingering> getFingeringForNoteNameOct (QlnFluteType type, const juce::String& noteNameOct) const;

    /** The MIDI number a note name with octave stands for ("C#5" 73,
        "Db5" 73, "Cb4" 71: the octave is the sounding pitch's), or none when
        the text is not such a name. */
    static std::optional<int> soundingPitchOf (const juce::String& noteNameOct);

    /** The loaded section of a flute type (empty when it has none). */
    std::map<juce::String, QlnFingering> getSection (QlnFluteType type) const;

private:
    QlnPreferences prefs;
    std::map<QlnFluteType::Value, std::map<juce::String, QlnFingering>> sections;
};
} // namespace qln
