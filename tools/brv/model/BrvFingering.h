#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

namespace brv
{
/** The content of one cello chord diagram: chord name, optional bass note,
    an open or muted mark per string and the stopped spots. Strings are
    numbered 1 (A) to 4 (C). A plain value; its JSON text is the stored form. */
class BrvFingering
{
public:
    struct Spot
    {
        int stringNumber = 0;
        int fretNumber = 0;
        std::optional<int> fingerNumber;
    };

    struct BassNote
    {
        juce::String text;
        int fretNumber = 0; // the fret line at whose height the name is drawn, 0 the nut
    };

    enum class StringMode
    {
        none = 0,
        Open = 1,
        Muted = 2
    };

    /** fingering = { "chordName": text, "bassNote": { "text", "fretNumber" },
                      "stringModes": [ { "stringNumber", "stringMode" } ],
                      "spots": [ { "fretNumber", "stringNumber", "fingerNumber"? } ] }
        Never fails: anything but an object is the empty fingering, and
        without a "stringModes" array neither modes nor spots are read. */
    static BrvFingering fromString (juce::StringRef text);

    /** The JSON object, keys in the order above ("bassNote" only when set). */
    juce::var toVar() const;
    /** toVar as multi-line JSON text. */
    juce::String toString() const;

    void setChordName (juce::String name) { chordName = std::move (name); }
    juce::String getChordName() const { return chordName; }

    void setBassNote (BassNote note) { bassNote = std::move (note); }
    std::optional<BassNote> getBassNote() const { return bassNote; }
    void removeBassNote() { bassNote.reset(); }

    /** none removes the string's entry. */
    void setStringMode (int stringNumber, StringMode mode);
    StringMode getStringMode (int stringNumber) const;

    /** Replaces the finger of the spot at string and fret, or appends a new spot. */
    void addOrUpdateSpot (int stringNumber, int fretNumber, std::optional<int> fingerNumber);
    /** The first spot at string and fret, or null. */
    const Spot* findSpot (int stringNumber, int fretNumber) const;
    /** Removes every spot at string and fret. */
    void removeSpot (int stringNumber, int fretNumber);

    const std::vector<Spot>& getSpots() const { return spots; }
    const std::map<int, StringMode>& getStringModes() const { return stringModes; }

    /** The column of a string from the left of every drawing: 4 - n for
        strings 1 to 3, 0 for anything else (the C string included). */
    static int stringNumberToIndex (int stringNumber) { return stringNumber >= 1 && stringNumber <= 3 ? 4 - stringNumber : 0; }

private:
    std::vector<Spot> spots;
    std::map<int, StringMode> stringModes;
    juce::String chordName;
    std::optional<BassNote> bassNote;
};
} // namespace brv
