#pragma once

#include "tests/hosts/manuscript/FakeMusic.h"
#include "tests/hosts/manuscript/HostObject.h"

#include <map>
#include <optional>

namespace manuscript
{
class Host;
class TypeRegistry;
class ObjectType;
class FakeStaff;
class FakeNoteRest;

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
    std::vector<int> includedStaves; // beyond TopStaff to BottomStaff (IncludeStaff)
    std::vector<std::weak_ptr<FakeNoteRest>> noteRests; // single objects selected

    // Notes a plug-in selected one by one (Note.Select), in the order selected.
    std::vector<std::weak_ptr<FakeNote>> notes;

    /** Selects a passage, as the user would. */
    void selectPassage (int firstBar, int lastBar, int top, int bottom, int firstSr = 0, int lastSr = 0);

    /** Selects single NoteRests instead of a passage. */
    void selectNoteRests (std::vector<std::shared_ptr<FakeNoteRest>> selected);

    /** Nothing selected. */
    void clear();
};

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
    std::weak_ptr<FakeBar> bar;
    // Its chord diagram: the strings' open pitches lowest first (a guitar's
    // unless the test gives others), the fret each string is held at (-1
    // not played, 0 open; none given: no string played), and its barres.
    std::vector<int> tuning { 40, 45, 50, 55, 59, 64 };
    std::vector<int> frets;
    struct Barre
    {
        int fret = 1;
        int fromString = 1, toString = 6; // strings counted from 1, the lowest
    };
    std::vector<Barre> barres;
};

/** A note: position and duration in ticks, MIDI pitch and diatonic pitch.
    A note added with Bar.AddNote stands alone in its bar's notes; a note of
    a chord (FakeBar::addNoteRest) belongs to its NoteRest, with the playback
    values Sibelius keeps beside the written ones. */
class FakeNote : public HostModel
{
public:
    int position = 0;
    // Fingering charts: the red of the note's colour (Note.ColorRed), 0 to
    // 255; its other parts, opaque black until a plug-in colours it.
    int colorRed = 0;
    int colorGreen = 0, colorBlue = 0, colorAlpha = 255;
    int duration = 256;
    int pitch = 60;
    int diatonicPitch = 35;
    int accidental = 0;      // the runner's Sharp, Flat, Natural ... constants
    int accidentalStyle = 0; // NormalAcc, HiddenAcc, CautionaryAcc
    std::weak_ptr<FakeBar> bar;
    std::weak_ptr<FakeNoteRest> noteRest;
    int originalVelocity = 0, originalDuration = 0, originalDeltaSr = 0;
    bool useOriginalVelocity = false, useOriginalDuration = false, useOriginalDeltaSr = false;
    // Whether it is tied to the next note (Note.Tied, Bar.AddNote's fourth argument).
    bool tied = false;
    // Written-out glissandi: hidden notes, notehead styles, passes a note is silent on.
    bool hidden = false;
    int noteStyle = 0;
    std::vector<int> silentPasses;
};

/** An object of a bar other than a chord symbol, a note-rest, a text or a
    key signature: a symbol, a time signature, a special barline, a clef
    change, an instrument change, a rehearsal mark or a line (FakeLine),
    added by a plug-in or put there by the test. Deleting it takes it out of
    its bar. */
class FakeBarObject : public HostModel
{
public:
    juce::String type; // "SymbolItem", "TimeSignature", "SpecialBarline", "Clef", "RehearsalMark", a line's kind ...
    int position = 0;
    int dx = 0;
    int dy = 0;
    int index = 0;            // a symbol's index
    int barlineType = 0;      // a special barline's type
    int numerator = 4, denominator = 4; // a time signature's
    bool allowCautionary = true;         // and whether it shows a cautionary one
    int magneticLayout = 0;   // UsesMagneticLayout
    juce::String shownIn;     // "score" or "parts" once ShowInScore or ShowInParts ran
    juce::String styleId;     // a clef's style ("clef.bass"), or the instrument an "InstrumentChange" changes to
    std::weak_ptr<FakeBar> bar;
    // Rehearsal marks and lyrics: their text; any object: whether a plug-in
    // selected it, whether it is hidden, its voice.
    juce::String text;
    bool selected = false;
    bool hidden = false;
    int voice = 1; // 1 to 4, or 48 for every voice
    // A comment's: who it is signed by, and whether it shows open.
    juce::String author;
    bool maximized = false;
};

/** A scale diagram of a fretted instrument in a bar: its strings' open
    pitches lowest first, and the dots on each string (a fret, a finger and
    a symbol each), as the test gives them. */
class FakeGuitarScaleDiagram : public FakeBarObject
{
public:
    FakeGuitarScaleDiagram() { type = "GuitarScaleDiagram"; }
    struct Dot
    {
        int fret = 0;
        int finger = 0;
        int symbol = 0;
    };
    std::vector<int> tuning { 40, 45, 50, 55, 59, 64 };
    std::vector<std::vector<Dot>> dots; // by string, the lowest first
};

/** A line of a bar: a slur, a hairpin, a glissando, an octave line, a trill
    or pedal line, a plain line (FakeBar::addLine, Bar.AddLine, a score
    file's "lines"), or a ritardando line of the system staff. It starts at
    its position and lasts its duration in ticks, which may reach into later
    bars; `type` is the kind Sibelius makes of its style (lineKindOfStyle). */
class FakeLine : public FakeBarObject
{
public:
    int duration = 0;
    int rhDx = 0, rhDy = 0;

    /** The bar number and position where the line ends: its duration counted
        on from its start through its staff's bars. A line that reaches a bar
        line ends at the start of the next bar; one that runs past the last
        bar ends at the last bar's end. */
    std::pair<int, int> end() const;
};

/** The kind of line Sibelius makes of a line style: "Slur" for
    "line.staff.slur...", "GlissandoLine" for "line.staff.gliss...",
    "CrescendoLine" and "DiminuendoLine" for the hairpins, "OctavaLine" for
    "line.staff.octava...", "Trill", "PedalLine", "ArpeggioLine" and
    "RepeatTimeLine" (for "line.system.repeat..."), "Line" for any other. */
juce::String lineKindOfStyle (const juce::String& styleId);

/** Whether a bar object's type names a kind of line. */
bool isLineKind (const juce::String& type);

/** A special barline's type by its constant's name without the prefix
    ("Final" for SpecialBarlineFinal), and back; nothing for another name. */
std::optional<int> specialBarlineType (const juce::String& name);
juce::String specialBarlineName (int type);

/** A ritardando or accelerando line of the system staff: a line whose style's
    name is `styleAsText`, with the tempo it reaches at its end (the test sets
    it) and the passes it does not play on (bit n - 1 for pass n). */
class FakeRitardLine : public FakeLine
{
public:
    FakeRitardLine()
    {
        type = "RitardLine";
        styleId = "line.system.tempo.rit";
        duration = 1024;
    }
    juce::String styleAsText { "rit." };
    double endTempo = 60.0;
    int unplayedPasses = 0;
};

/** A tuplet with its numbers (3:2 ...) and the tuplet it lies in, if any. */
class FakeTuplet : public HostModel
{
public:
    int left = 3;
    int right = 2;
    std::shared_ptr<FakeTuplet> parent;

    // The note value the numbers count, in ticks (an eighth-note triplet: 128).
    int unit = 256;
};

/** A NoteRest: a rest (no notes) or a chord of notes, at a position for a
    duration, inside a tuplet or not. Its notes keep the order they were
    added in (lowest first for a chord added by note names). */
class FakeNoteRest : public HostModel,
                     public std::enable_shared_from_this<FakeNoteRest>
{
public:
    int position = 0;
    int duration = 256;
    std::vector<std::shared_ptr<FakeNote>> notes;
    std::shared_ptr<FakeTuplet> tuplet;
    std::weak_ptr<FakeBar> bar;
    // The voice it is in, 1 to 4 (NoteRest.VoiceNumber).
    int voice = 1;
    // A grace note (NoteRest.GraceNote) stands at the position of the note
    // it leads to and takes no time of the bar; an acciaccatura (slashed) or
    // an appoggiatura.
    bool graceNote = false;
    bool acciaccatura = false;
    // Whether it is hidden, and its offsets (NoteRest.Hidden, Dx, Dy).
    bool hidden = false;
    int dx = 0, dy = 0;
    // Written-out glissandi: beam code (0 until set), stem weight and
    // cross-staff as the test gives them.
    int beam = 0;
    int stemweight = 0;
    int crossStaff = 0;
    // NoteRest.SetArticulation: bit n for the articulation numbered n (0 to 15).
    int articulations = 0;

    /** A note of the chord, spelled with sharps unless the diatonic pitch
        is given. */
    FakeNote& addNote (int pitch);
    FakeNote& addNote (int pitch, int diatonicPitch);

    /** The lowest-sounding note; null for a rest. */
    std::shared_ptr<FakeNote> lowest() const;

    /** The names of the notes in order, joined by blanks ("C4 E4 G4"). */
    juce::String describe() const;
};

/** A staff text. Sibelius keeps formatting codes (backslash, a letter, a
    value, backslash: "\fArial\") inside the text; its plain text is the
    text without them. */
class FakeText : public HostModel
{
public:
    int position = 0;
    juce::String withFormatting;
    juce::String styleId = "text.staff.expression";
    int dx = 0, dy = 0;
    int magneticLayout = 0; // UsesMagneticLayout
    int voice = 1;          // Text.VoiceNumber, as Bar.AddText gives it
    std::weak_ptr<FakeBar> bar;
    // Title-page texts: hidden or not, the initial font and its size in points (-1: none).
    bool hidden = false;
    juce::String initialFontName { "Times New Roman" };
    int initialFontSize = -1;
    // Text.Select (FakeScoreCommands.cpp): whether a plug-in selected it.
    bool selected = false;

    juce::String getPlainText() const;

    // Tempo texts: bit n - 1 set when the text does not play on pass n (Set/GetPlayedOnNthPass).
    int unplayedPasses = 0;
    /** The tempo a text of the style "text.system.tempo" sets: the number after its "q="; none for other texts. */
    std::optional<double> metronomeMark() const;
};


/** A hit point: a time in milliseconds and a label. */
class FakeHitPoint : public HostModel
{
public:
    int time = 0;
    juce::String label;
};


/** A picture placed in a bar with Bar.AddGraphic: the file it came from,
    that file's text when it was placed, where it stands, its offsets and
    scale, and whether a plug-in selected it. */
class FakeGraphic : public HostModel
{
public:
    juce::String file;
    juce::String content;
    int position = 0;
    double dx = 0.0, dy = 0.0, scale = 1.0;
    bool selected = false;
    std::weak_ptr<FakeBar> bar;
    // Charts in dynamic parts: whether ShowInParts was asked.
    bool shownInParts = false;
    // Placed on a blank page before its bar (Bar.AddGraphicToBlankPage):
    // that page, counted from 1; 0 in the bar's music.
    int blankPage = 0;
};

/** A change of the page numbers where a bar starts (Bar.AddPageNumber): the
    number the page takes, its format (0: numerals, the only one modelled),
    whether the number is hidden (HideOrShow) and whether only the format
    changes, and the blank page it stands on (0: the bar's own page). */
class FakePageNumberChange : public HostModel
{
public:
    std::weak_ptr<FakeBar> bar;
    int pageNumber = 1;
    int format = 0;
    int hideOrShow = 0;
    bool formatChangeOnly = false;
    int blankPage = 0;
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
    std::vector<std::shared_ptr<FakeGraphic>> graphics; // in the order placed
    std::vector<std::shared_ptr<FakeNoteRest>> noteRests; // kept in position order
    std::vector<std::shared_ptr<FakeText>> texts; // kept in position order
    juce::String externalNumber; // empty: the bar number
    std::vector<std::shared_ptr<FakeBarObject>> objects; // symbols, time signatures, barlines, lines ...: in the order added
    // Layout: the blank pages before the bar (a title page before bar 1).
    int numBlankPagesBefore = 0;
    // Part making: the gap before the bar, and whether a multi-bar rest holds it.
    int gapBefore = 0;
    bool inMultiRest = false;

    /** A chord symbol at the position; the test fills in the rest. */
    FakeGuitarFrame& addGuitarFrame (int position);

    /** Every note of the bar by position: the notes of its note-rests in
        chord order, and the notes held loose in it. */
    std::vector<std::shared_ptr<FakeNote>> allNotes() const;

    // Key signatures are kept in the system staff's bars, since a key change
    // holds for every staff.
    std::vector<std::shared_ptr<FakeKeySignature>> keySignatures;

    /** A chord of the named notes ("Bb3", "D4"; none for a rest) lasting a
        quarter note, its notes lowest first, after those at the same
        position. */
    FakeNoteRest& addNoteRest (int position, const juce::StringArray& noteNames);

    /** A graphic at the position, as if a user had placed one. */
    FakeGraphic& addGraphic (int position, const juce::String& file = {});

    /** A NoteRest holding notes of these pitches in this order (none for a
        rest), after those at the same position. */
    FakeNoteRest& addNoteRest (int position, int duration, std::initializer_list<int> pitches = {});

    /** A staff text, after those at the same position. */
    FakeText& addText (int position, const juce::String& withFormatting, const juce::String& styleId = "text.staff.expression");

    /** A symbol, time signature, special barline or other object of that
        type at the position (a FakeLine for a kind of line). */
    FakeBarObject& addObject (const juce::String& type, int position);

    /** A line of that style from the position for the duration, of the kind
        its style makes, after the bar's other objects. */
    FakeLine& addLine (const juce::String& styleId, int position, int duration);

    /** The bar's lines, in the order added (ritardando lines apart). */
    std::vector<std::shared_ptr<FakeLine>> lines() const;

    /** The bar's objects of that type, in the order added. */
    std::vector<std::shared_ptr<FakeBarObject>> objectsOfType (const juce::String& type) const;

    /** The tuplets its note-rests lie in, each once, an outer one before
        those inside it, in the order of the note-rests; each with the
        position of the first note-rest it holds, where it stands. */
    std::vector<std::pair<int, std::shared_ptr<FakeTuplet>>> tuplets() const;

    // Writing notes as Bar.AddNote does, and clearing part of a bar.
    /** The note joins the chord of that voice at that position (a rest there
        becomes the chord; the chord keeps its duration) or a new NoteRest
        after those at its position, and the bar's notes. Throws ScriptError
        for a position outside the bar, a duration below 1, a pitch outside
        0..127 or a voice outside 1..4. */
    std::shared_ptr<FakeNote> addNote (int position, int pitch, int duration, bool tied = false, int voice = 1);

    /** Takes the note-rests, notes and texts starting in [from, to) out of the bar. */
    void deleteBetween (int from, int to);

    // Tempo lines of the system staff's bars, in the order added.
    std::vector<std::shared_ptr<FakeRitardLine>> ritardLines;

    // Live Tempo's tap points in the bar, by position; the bar's page number
    // change, if any; the texts put on the blank pages before it.
    std::vector<int> tapPoints;
    std::shared_ptr<FakePageNumberChange> pageNumberChange;
    std::vector<std::shared_ptr<FakeText>> blankPageTexts;
    FakeRitardLine& addRitardLine (int position, int duration, double endTempo, const juce::String& styleAsText = "rit.");
};

/** A staff of the score, holding its bars in order, with its instrument's
    names and style, its solo and mute switches and its sound set. */
class FakeStaff : public HostModel
{
public:
    int staffNum = 0;
    bool isSystemStaff = false; // the score's system staff, a SystemStaff to plug-ins
    std::vector<std::shared_ptr<FakeBar>> bars;
    std::shared_ptr<FakeInstrumentType> initialInstrumentType = std::make_shared<FakeInstrumentType>();
    // The key the staff starts in when it has one of its own (a key that
    // differs from the other staves'); null: the score's initial key.
    std::shared_ptr<FakeKeySignature> initialKey;
    juce::String fullName, shortName;
    int solo = 0;
    int muteMode = 2; // 0 muted, 1 half muted, 2 not muted
    juce::String soundSet;
    juce::String initialClefStyleId { "clef.treble" };
    // Instruments over staves: staves of the instrument from its top staff,
    // a small (ossia) staff, the instrument style the staff starts with.
    int numStavesInSameInstrument = 1;
    bool small = false;
    juce::String initialStyleId;
    // Staff.SetSound and SetSoundID: the sound id it plays with (empty: its
    // instrument's); the changes of sound along it (SoundInfo.CreateAt), by place.
    juce::String soundId;
    struct SoundChange
    {
        int bar = 1, position = 0;
        juce::String soundId;
    };
    std::vector<SoundChange> soundChanges;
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

/** A group of staves joined by barlines, or a bracket or brace over
    staves (bracketType: the runner's BracketBrace or BracketSub, anything
    else a plain bracket), by top and bottom staff number. */
class FakeStaffGroup : public HostModel
{
public:
    int topStaveNum = 1;
    int bottomStaveNum = 1;
    int bracketType = 0;
};

/** The score's document setup, lengths kept in millimetres and read in the
    units set last, and the two engraving rules of staff spacing. Units,
    page size, orientation and margin type hold the runner's constants
    (Session's getHost().getTypes().getConstants()); 0, none of them, reads
    as millimetres and as each table's fallback. */
class FakeDocumentSetup : public HostModel
{
public:
    int units = 0;
    int pageSize = 0;
    int orientation = 0;
    int marginType = 0;
    double pageWidth = 210.0, pageHeight = 297.0, staffSize = 7.0;
    double pageTopMargin = 15.0, pageBottomMargin = 15.0, pageLeftMargin = 15.0, pageRightMargin = 15.0;
    double rightPageLeftMargin = 15.0, rightPageRightMargin = 15.0;
    double spacesBetweenStaves = 9.0, spacesBetweenSystems = 13.0;
};

/** A comment on a version of the score, and a version the score keeps
    (Score.GetVersions): its name, its comments, whether it is open in a
    window, and the score as it stood when the version was made. */
class FakeVersionComment : public HostModel
{
public:
    juce::String text, userName, timeStamp;
};
class FakeVersion : public HostModel
{
public:
    juce::String name;
    std::vector<std::shared_ptr<FakeVersionComment>> comments;
    bool isOpen = false;
    std::shared_ptr<FakeScore> snapshot;
};

/** The score open in the stand-in Sibelius. It holds what the plug-ins of the
    kit read and change so far: its file name, title, Other Information text,
    redraw switch and selection; staves, bars and their objects join it as the
    tools that use them arrive. */
class FakeScore : public HostModel,
                  public std::enable_shared_from_this<FakeScore>
{
public:
    FakeScore();

    juce::String fileName;
    juce::String title;
    juce::String otherInformation;
    bool redraw = true;
    bool valid = true; // false once closed: IsValid answers false
    // Charts in dynamic parts: whether the score is a part (Score.IsDynamicPart).
    bool isDynamicPart = false;
    std::shared_ptr<FakeSelection> selection;
    std::vector<std::shared_ptr<FakeHitPoint>> hitPoints; // in time order
    int tempo = 120; // quarter notes a minute, all through the score
    std::shared_ptr<FakeStaff> systemStaff;
    std::vector<std::shared_ptr<FakeStaff>> staves; // staff n at n - 1

    /** Every staff with its bars, the system staff first, then staff by
        staff: the order a walk of objects selected one by one takes. */
    std::vector<std::shared_ptr<FakeStaff>> stavesSystemFirst() const;
    std::shared_ptr<FakeKeySignature> initialKey = std::make_shared<FakeKeySignature> ("C", true);
    FakePlayback playback; // whether it plays (Sibelius.Playing) and the playback line
    std::vector<std::shared_ptr<FakeDynamicPart>> parts; // the full score first
    std::shared_ptr<FakeDynamicPart> currentPart;
    // Layout: barline groups, brackets and braces, document setup and
    // engraving rules, the staff height in millimetres.
    std::vector<std::shared_ptr<FakeStaffGroup>> barlineGroups;
    std::vector<std::shared_ptr<FakeStaffGroup>> brackets;
    std::shared_ptr<FakeDocumentSetup> documentSetup = std::make_shared<FakeDocumentSetup>();
    double staffHeight = 7.0;

    // PDF export: SaveAs (with 'PDF') and ExportPartsAsPDF write these bytes
    // at the path asked for (nothing when the test gives none), and each call
    // is recorded as its method name, a blank and the path.
    std::optional<juce::MemoryBlock> pdfToWrite;
    juce::StringArray pdfExports;

    // How often a plug-in moved the view to the selection (Sibelius.MoveActiveViewToSelection).
    int viewMovesToSelection = 0;
    // Parts shown by Sibelius.ShowDynamicPart (FakeScoreCommands.cpp), by
    // name in order; a name in refusedParts is refused.
    juce::StringArray shownParts;
    juce::StringArray refusedParts;

    /** A part holding these staves, after the others. */
    FakeDynamicPart& addPart (const juce::String& name, const std::vector<int>& staffNums);

    /** Whether the part holds the staff. */
    bool partIncludes (const FakeDynamicPart& part, int staffNum) const;

    /** Gives the score bars of these lengths in ticks, numbered from 1, in
        the system staff and in every staff. */
    void setBarLengths (const std::vector<int>& lengths);

    /** Adds a staff below the others, with bars as long as the system staff's. */
    FakeStaff& addStaff();

    // Ossia staves (FakeScoreLayout.cpp): a staff put in at an index of
    // staves (0: above every staff), the staves numbered again; and the top
    // staff of the instrument holding a staff, counted by each top staff's
    // numStavesInSameInstrument from staff 1.
    FakeStaff& insertStaff (int index);
    int instrumentTopOf (int staffNum) const;
    /** Takes staff n out; its instrument keeps one staff fewer. */
    void removeStaff (int staffNum);

    /** Lays the score out in pages: for each page the bar counts of its
        systems, in order. The score gets as many bars of 1024 ticks as the
        layout holds, each on its page and system (both counted from 0
        through the score). */
    void setPages (const std::vector<std::vector<int>>& systemBarCountsPerPage);

    /** One more than the highest page a bar of the system staff lies on. */
    int getPageCount() const;

    /** Milliseconds from the start to the position, played at the tempo in
        force (`tempo` until the system staff's tempo texts and lines change
        it, see tempoAtTick); -1 for a position outside the score. */
    int getLocationTime (int barNumber, int position) const;

    // The playback clock (FakeScoreTempo.cpp): ticks from the score's start.
    /** The quarter notes a minute at a tick: `tempo`, then each playing
        tempo text's metronome mark from its position on, and across each
        playing line a straight ramp from the tempo at its start to its end
        tempo. With atOrAfter false, what holds just before the tick. */
    double tempoAtTick (double tick, bool atOrAfter = true) const;
    /** Milliseconds from the start to a tick. */
    double millisecondsAtTick (int tick) const;
    /** The ticks from the start to a bar's position (its bar's own length not checked). */
    int absoluteTick (int barNumber, int position) const;

    /** The bar and position of a time (the last bar's end past the score). */
    std::pair<int, int> locateTime (int milliseconds) const;

    /** Adds a hit point in time order; answers its index. */
    int addHitPoint (int time, const juce::String& label);

    /** The time signature in force in the bar: the last one at or before
        it in the system staff's bars, 4/4 before the first. */
    std::pair<int, int> timeSignatureAt (int barNumber) const;

    // Time signatures are objects of the system staff's bars, as in the host:
    // a walk of the system staff finds them. Put at the start of the bar
    // (replacing one there), taken out again, and listed by bar.
    /** Throws ScriptError for a bar the score does not have. */
    void setTimeSignature (int barNumber, int numerator, int denominator);
    void clearTimeSignatures();
    std::map<int, std::pair<int, int>> timeSignatureChanges() const;

    // Audio export: every SaveAsAudio and SaveAsCompressedAudio call, in order.
    struct AudioExport
    {
        juce::String file;
        bool compressed = false;
        juce::String quality; // the bit depth, or the bit rate when compressed
        juce::String sampleRate;
        std::vector<int> staves; // the staves selected, in staff order
    };
    std::vector<AudioExport> audioExports;

    // Part scores: the score's other information fields, the multi-rest
    // switch, and the files SaveAs (with 'SIBL') and Save wrote, in order.
    juce::String partName, subtitle, composer, arranger, dedication;
    bool showMultiRests = false;
    juce::StringArray savedFiles;

    // The versions it keeps, oldest first; the text styles renamed (by
    // their id, to the name they show); the staves that show the system's
    // objects (by number, from the top: the first staff unless changed) and
    // whether they show below the bottom staff too; the house style files
    // applied, in order.
    std::vector<std::shared_ptr<FakeVersion>> versions;
    std::map<juce::String, juce::String> renamedTextStyles;
    std::vector<int> stavesShowingSystemObjects { 1 };
    bool systemObjectsBelowBottomStaff = false;
    juce::StringArray appliedStyles;

    /** The staff, the bar and the position a tick from the start of the
        staff falls in (Staff.AddNote and its kin count from there); throws
        ScriptError naming `where` for a tick past the staff's end. */
    std::pair<std::shared_ptr<FakeBar>, int> barAtTick (const FakeStaff& staff, int tick, const juce::String& where) const;
};

/** Registers the types "Score", "Selection", "Staff", "Bar", "GuitarFrame",
    "Note", "Graphic" and the objects of bars, staves and hit points, and their members. */
void registerScoreTypes (TypeRegistry& types);

/** The types of bar objects, staff details and hit points (part of
    registerScoreTypes). */
void registerScoreObjectTypes (TypeRegistry& types);

/** Registers the notation a bar holds beyond chord symbols, notes, note-rests,
    texts and key signatures: symbols, time signatures, barlines, instruments'
    transpositions and dynamic parts, with their constants. */
void registerNotationTypes (TypeRegistry& types);

/** The score's layout and instruments over staves: barline groups,
    brackets, document setup, engraving rules, small staves, instrument
    styles and changes, blank pages, title-page text details, with their
    constants. */
void registerLayoutTypes (TypeRegistry& types);
/** The score's PDF export, SaveAs and ExportPartsAsPDF (part of registerScoreTypes). */
void registerScorePdfTypes (TypeRegistry& types);
/** What the note edits of a plug-in use beyond the score's notes and texts:
    notes' playback values set, Note.Select and
    Sibelius.MoveActiveViewToSelection (part of registerScoreTypes). */
void registerNoteEditTypes (TypeRegistry& types);
void registerChartTypes (TypeRegistry& types); // FakeScoreCharts.cpp
/** Tempo texts' CurrentTempo and played passes, ritardando lines and the
    system bars' walks of them (FakeScoreTempo.cpp; registered after
    registerScorePartTypes, whose SystemTextItem it extends). */
void registerTempoTypes (TypeRegistry& types);
void registerGlissandoTypes (TypeRegistry& types); // FakeScoreGlissandi.cpp
/** Bar.AddLine and the members of every kind of line (FakeScoreLines.cpp;
    registered last, over the bar-object members each kind shares). */
void registerLineTypes (TypeRegistry& types);

/** The members every kind of bar object shares (position, offsets, layout,
    bar, type, Select, Delete), added to the type of that name. */
ObjectType& registerBarObjectMembers (TypeRegistry& types, const juce::String& name);

/** The bar's objects as Bar.NthBarObject counts them, in that order. */
std::vector<Value> barObjectsInOrder (Host& host, FakeBar& bar);

/** Gives every type whose kind extends BarObject in the host model the
    methods a bar object has that it does not model itself (voices, passes,
    neighbours, showing and layout; FakeBarItems.cpp), whatever model
    stands behind it. Called once every type is registered. */
void completeBarObjectTypes (TypeRegistry& types);

/** The bar's symbols, time signatures, barlines and key signatures of the
    walk's type ("" and "BarObject" take them all), appended to found. */
void walkNotation (Host& host, FakeBar& bar, const juce::String& type, std::vector<Value>& found);

/** Score.SaveAsAudio and Score.SaveAsCompressedAudio (part of
    registerScoreTypes). */
void registerAudioExportTypes (TypeRegistry& types);

/** The members an assistant's commands and reads use: a system passage,
    showing a part, selecting a text, the playback line's end, the system
    staff's flag, a staff's current key and a key's sharps (part of
    registerScoreTypes). */
void registerCommandTypes (TypeRegistry& types);
/** Open scores and what a plug-in needs to make a part score from a
    template: Sibelius.Open and the open-score list, saving in Sibelius's own
    format, new instruments, inserted bars, copy and paste, the score's
    fields, system texts, bar gaps (part of registerScoreTypes; registered
    last, since it extends the types registered before it). */
void registerScorePartTypes (TypeRegistry& types);

/** The name of a chord of these MIDI pitches, as a chord symbol shows it
    ("C", "Am7", "F#dim"; its root the lowest pitch that makes a chord the
    stand-in names: a major, minor, diminished or augmented triad, a
    suspended fourth, or one of those with a sixth or a seventh), or empty
    for pitches it names no chord of. */
juce::String chordNameOf (const std::vector<int>& pitches);

/** The MIDI pitches of a chord symbol's chord in close position from its
    root at or above middle C ("Am7": 69 72 76 79); empty for a symbol the
    stand-in does not read. The root and bass of a chord symbol by name
    ("Bb/D": 70 and 62), -1 for none. */
std::vector<int> chordPitchesOf (const juce::String& name);
std::pair<int, int> chordRootAndBass (const juce::String& name);

/** Registers the members that write music beyond notes and texts (tuplets,
    grace notes, articulations, lyrics, marks, comments, bar rests, page
    numbers, clearing and deleting bars; FakeBarWriting.cpp), those of the
    score, the selection and their lists (FakeScoreMethods.cpp), and those
    of the Sibelius object, files, folders and plug-ins beyond the rest
    (SibeliusMethods.cpp); part of registerScoreTypes. */
void registerWritingTypes (TypeRegistry& types);
/** The earlier versions of Sibelius a score is saved as (Score.SaveAsSibelius...,
    Sibelius.EarlierVersionNames): each one's name and the id
    Sibelius.EarlierVersionIdFromName gives it ("Sibelius 7.5", "7_5"). */
const std::vector<std::pair<juce::String, juce::String>>& earlierScoreVersions();
void registerScoreMethodTypes (TypeRegistry& types);
void registerSibeliusMethodTypes (TypeRegistry& types);

/** Score.CreateInstrument...(style [, change names [, full name [, short
    name]]]): a staff below the others, or above them, with that style,
    named as given when the names are to change (where Sibelius's score
    order would put it is not modelled). */
FakeStaff& createInstrument (FakeScore& score, const std::vector<Value>& args, bool atTop, const char* where);

/** Score.SaveAs with 'SIBL': writes a marker file at the full path, makes it
    the score's file and answers whether it was written. */
Value saveScoreAs (Host& host, FakeScore& score, const Value& path);

/** Selection.Delete's changes of structure: a system passage takes its bars
    out of every staff; with removeStaves, a passage of whole staves takes
    the staves out. Answers false for a passage of neither kind. */
bool deleteSelectedStructure (Host& host, FakeSelection& selection, bool removeStaves);
} // namespace manuscript
