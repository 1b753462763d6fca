#pragma once

#include "tests/hosts/manuscript/HostObject.h"

namespace manuscript
{
class TypeRegistry;

/** The score's selection. A passage covers bars FirstBarNumber to
    LastBarNumber of staves TopStaff to BottomStaff. */
class FakeSelection : public HostModel
{
public:
    bool isPassage = false;
    bool isSystemPassage = false;
    int topStaff = 0;
    int bottomStaff = 0;
    int firstBarNumber = 0;
    int lastBarNumber = 0;
    int firstBarSr = 0;
    int lastBarSr = 0;

    /** Selects a passage, as the user would. */
    void selectPassage (int firstBar, int lastBar, int top, int bottom, int firstSr = 0, int lastSr = 0);

    /** Nothing selected. */
    void clear();

    /** Widens a passage's staves to take in this one. */
    void includeStaff (int staff);
};

class FakeStaff;
class FakeBar;

/** A chord symbol in a bar: where it stands, its name, root and bass, its
    suffix texts and the pitches of its chord in close position, as the test
    gives them. */
class FakeGuitarFrame : public HostModel
{
public:
    int position = 0;
    juce::String name;
    int chromaticRoot = 48, diatonicRoot = 28, chromaticBass = 48, diatonicBass = 28;
    juce::StringArray suffixes;
    std::vector<int> closePitches;
};

class FakeNoteRest;

/** A note in a bar: position and duration in ticks (its note-rest's), MIDI
    pitch, diatonic pitch, whether it is tied to the next note, its voice (1
    to 4) and the note-rest (chord) holding it. */
class FakeNote : public HostModel
{
public:
    int position = 0;
    int duration = 256;
    int pitch = 60;
    int diatonicPitch = 35;
    bool tied = false;
    int voice = 1;
    std::weak_ptr<FakeBar> bar;
    std::weak_ptr<FakeNoteRest> noteRest;
};

/** A note-rest of a bar: a chord of its notes (lowest pitch first), or a
    rest when it holds none. */
class FakeNoteRest : public HostModel
{
public:
    int position = 0;
    int duration = 256;
    int voice = 1;
    std::vector<std::shared_ptr<FakeNote>> notes;
    std::weak_ptr<FakeBar> bar;
};

/** A text object of a bar: where it stands and what it says. */
class FakeText : public HostModel
{
public:
    int position = 0;
    juce::String text;
};

/** A bar of a staff: its number (1 for the first), its length in ticks, the
    page and system it lies on (from 0, through the score), its break type
    (0 until a plug-in sets one), its time signature and external number, and
    the chord symbols, notes, note-rests and texts in it. */
class FakeBar : public HostModel,
                public std::enable_shared_from_this<FakeBar>
{
public:
    int number = 0;
    int length = 1024;
    int page = 0;
    int system = 0;
    int breakType = 0;
    std::weak_ptr<FakeStaff> staff;
    int numerator = 4, denominator = 4; // the time signature in force
    juce::String externalNumber;        // empty: the bar's number
    std::vector<std::shared_ptr<FakeGuitarFrame>> guitarFrames;
    std::vector<std::shared_ptr<FakeNote>> notes;          // kept in position order
    std::vector<std::shared_ptr<FakeNoteRest>> noteRests; // by position, then voice
    std::vector<std::shared_ptr<FakeText>> texts;

    /** A chord symbol at the position; the test fills in the rest. */
    FakeGuitarFrame& addGuitarFrame (int position);

    /** Adds a note as Sibelius's Bar.AddNote does: to the chord of that voice
        at that position when there is one (a rest there becomes the chord),
        else as a new note-rest. Throws ScriptError for a position outside the
        bar, a duration below 1, a pitch outside 0..127 or a voice outside 1..4. */
    std::shared_ptr<FakeNote> addNote (int position, int pitch, int duration, bool tied = false, int voice = 1);

    /** A rest of that voice. */
    FakeNoteRest& addRest (int position, int duration, int voice = 1);

    /** A text object; texts keep the order they were added in. */
    FakeText& addText (int position, const juce::String& text);

    /** Takes the note-rests and texts starting in [from, to) out of the bar. */
    void deleteBetween (int from, int to);
};

/** A staff of the score, holding its bars in order, with its instrument
    names and the style id of its initial instrument type. */
class FakeStaff : public HostModel,
                  public std::enable_shared_from_this<FakeStaff>
{
public:
    int staffNum = 0;
    juce::String fullInstrumentName, shortInstrumentName;
    juce::String instrumentStyleId = "instrument.piano";
    std::vector<std::shared_ptr<FakeBar>> bars;
};

/** The score open in the stand-in Sibelius. It holds what the plug-ins of the
    kit read and change so far: its file name, title, Other Information text,
    redraw switch and selection; staves, bars and their objects join it as the
    tools that use them arrive. */
class FakeScore : public HostModel
{
public:
    FakeScore();

    juce::String fileName;
    juce::String title;
    juce::String otherInformation;
    bool redraw = true;
    std::shared_ptr<FakeSelection> selection;
    std::shared_ptr<FakeStaff> systemStaff;
    std::vector<std::shared_ptr<FakeStaff>> staves; // staff n at n - 1

    /** Gives the score bars of these lengths in ticks, numbered from 1, in
        the system staff and in every staff; each bar's time signature is its
        length in quarters over 4 (in eighths over 8 when that is not whole). */
    void setBarLengths (const std::vector<int>& lengths);

    /** Adds a staff below the others, with bars as long as the system staff's. */
    FakeStaff& addStaff();

    /** Lays the score out in pages: for each page the bar counts of its
        systems, in order. The score gets as many bars of 1024 ticks as the
        layout holds, each on its page and system (both counted from 0
        through the score). */
    void setPages (const std::vector<std::vector<int>>& systemBarCountsPerPage);

    /** One more than the highest page a bar of the system staff lies on. */
    int getPageCount() const;
};

/** Registers the types "Score", "Selection", "Staff", "Bar", "GuitarFrame",
    "NoteRest", "Note", "Text", "InstrumentType" and "TimeSignature" and
    their members. */
void registerScoreTypes (TypeRegistry& types);
} // namespace manuscript
