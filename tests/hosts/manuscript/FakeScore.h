#pragma once

#include "tests/hosts/manuscript/HostObject.h"

namespace manuscript
{
class Host;
class TypeRegistry;
class FakeNote;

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
    std::vector<std::weak_ptr<FakeNote>> noteRests; // selected one by one with Select()

    /** Selects a passage, as the user would. */
    void selectPassage (int firstBar, int lastBar, int top, int bottom, int firstSr = 0, int lastSr = 0);

    /** Nothing selected. */
    void clear();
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

/** A note in a bar (one note to a note-rest here): position and duration in
    ticks, MIDI pitch and diatonic pitch. */
class FakeNote : public HostModel
{
public:
    int position = 0;
    int duration = 256;
    int pitch = 60;
    int diatonicPitch = 35;
    int accidental = 0;      // the runner's Sharp, Flat, Natural ... constants
    int accidentalStyle = 0; // NormalAcc, HiddenAcc, CautionaryAcc
    std::weak_ptr<FakeBar> bar;
};

/** An object of a bar other than a chord symbol or a note: a symbol, a text,
    a key or time signature or a special barline, added by a plug-in or put
    there by the test. Deleting it takes it out of its bar. */
class FakeBarObject : public HostModel
{
public:
    juce::String type; // "SymbolItem", "Text", "KeySignature", "TimeSignature" or "SpecialBarline"
    int position = 0;
    int dx = 0;
    int dy = 0;
    int index = 0;            // a symbol's index
    juce::String text;        // a text's text, style codes included
    juce::String styleId;     // a text's style
    int barlineType = 0;      // a special barline's type
    int magneticLayout = 0;   // UsesMagneticLayout
    juce::String shownIn;     // "score" or "parts" once ShowInScore or ShowInParts ran
    std::weak_ptr<FakeBar> bar;
};

/** A bar of a staff: its number (1 for the first), its length in ticks, the
    page and system it lies on (from 0, through the score), its break type
    (0 until a plug-in sets one), and the chord symbols and notes in it. */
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
    std::vector<std::shared_ptr<FakeGuitarFrame>> guitarFrames;
    std::vector<std::shared_ptr<FakeNote>> notes; // kept in position order
    std::vector<std::shared_ptr<FakeBarObject>> objects; // in the order added

    /** A chord symbol at the position; the test fills in the rest. */
    FakeGuitarFrame& addGuitarFrame (int position);

    /** A note at the position (one note to a note-rest), kept in position order. */
    std::shared_ptr<FakeNote> addNote (int position, int pitch, int diatonicPitch, int duration = 256);

    /** A symbol, text, signature or barline of that type at the position. */
    FakeBarObject& addObject (const juce::String& type, int position);

    /** The bar's objects of that type, in the order added. */
    std::vector<std::shared_ptr<FakeBarObject>> objectsOfType (const juce::String& type) const;
};

/** A staff of the score, holding its bars in order. */
class FakeStaff : public HostModel
{
public:
    int staffNum = 0;
    std::vector<std::shared_ptr<FakeBar>> bars;

    // Its instrument (one for the whole staff here) and its first clef.
    int diatonicTransposition = 0;
    int chromaticTransposition = 0;
    bool hasKeySignatureOrTuning = true;
    juce::String initialClefStyleId { "clef.treble" };
    juce::String soundSetName; // the sound set playing it; empty: none is modelled
};

/** A dynamic part: the full score (the first part, holding every staff) or
    a part holding some staves by number. */
class FakeDynamicPart : public HostModel
{
public:
    juce::String name;
    bool isFullScore = false;
    bool isScoreSubset = false;
    std::vector<int> staffNums; // unused for the full score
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
    std::vector<std::shared_ptr<FakeDynamicPart>> parts; // the full score first
    std::shared_ptr<FakeDynamicPart> currentPart;

    /** A part holding these staves, after the others. */
    FakeDynamicPart& addPart (const juce::String& name, const std::vector<int>& staffNums);

    /** Whether the part holds the staff. */
    bool partIncludes (const FakeDynamicPart& part, int staffNum) const;

    /** Gives the score bars of these lengths in ticks, numbered from 1, in
        the system staff and in every staff. */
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

/** Registers the types "Score", "Selection", "Staff", "Bar", "GuitarFrame"
    and "Note" and their members, and the notation types below. */
void registerScoreTypes (TypeRegistry& types);

/** Registers the notation a bar holds beyond chord symbols and notes: note-rests,
    symbols, texts, signatures, barlines, instruments and dynamic parts, with
    their constants. */
void registerNotationTypes (TypeRegistry& types);

/** The bar's note-rests and objects of the walk's type ("" and "BarObject"
    take them all), appended to found. */
void walkNotation (Host& host, FakeBar& bar, const juce::String& type, std::vector<Value>& found);
} // namespace manuscript
