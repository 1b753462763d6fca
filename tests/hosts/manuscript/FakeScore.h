#pragma once

#include "tests/hosts/manuscript/FakeMusic.h"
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
    std::weak_ptr<FakeBar> bar;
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

    /** A chord symbol at the position; the test fills in the rest. */
    FakeGuitarFrame& addGuitarFrame (int position);

    // The music: note-rests by position, and key signatures (kept in the
    // system staff's bars, since a key change holds for every staff).
    std::vector<std::shared_ptr<FakeNoteRest>> noteRests;
    std::vector<std::shared_ptr<FakeKeySignature>> keySignatures;

    /** A chord of the named notes ("Bb3", "D4"; none for a rest) at the
        position, kept in position order. */
    FakeNoteRest& addNoteRest (int position, const juce::StringArray& noteNames);

    /** A graphic at the position, as if a user had placed one. */
    FakeGraphic& addGraphic (int position, const juce::String& file = {});
};

/** A staff of the score, holding its bars in order. */
class FakeStaff : public HostModel
{
public:
    int staffNum = 0;
    std::vector<std::shared_ptr<FakeBar>> bars;
    std::shared_ptr<FakeInstrumentType> initialInstrumentType = std::make_shared<FakeInstrumentType>();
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
    std::shared_ptr<FakeKeySignature> initialKey = std::make_shared<FakeKeySignature> ("C", true);
    FakePlayback playback;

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

/** Registers the types "Score", "Selection", "Staff", "Bar", "GuitarFrame",
    "Note" and "Graphic" and their members. */
void registerScoreTypes (TypeRegistry& types);
} // namespace manuscript
