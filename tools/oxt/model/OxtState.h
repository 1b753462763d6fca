#pragma once

#include "tools/oxt/model/CameraState.h"
#include "tools/oxt/model/ReachShape.h"

namespace oxt
{
/** A tempo-tray snap setting: SNAPPING {enabled, ticks}. Its text form is
    "off" for ticks 0, else the ticks in decimal (1024 to a whole note). */
class Snapping
{
public:
    explicit Snapping (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    bool isEnabled() const;
    void setEnabled (bool enabled);
    int getTicks() const;
    void setTicks (int ticks);

    /** "off" disables with ticks 0; any other text enables with its
        integer value (0 for a text that is no number). */
    void utilSetTicksWithOff (const juce::String& text);
    juce::String utilGetTicksWithOff() const;

private:
    juce::ValueTree tree;
};

/** The tempo lane's BPM view range; always lower >= 0 and upper - lower >= 20. */
class TempoBpmViewRange
{
public:
    static constexpr int minimumSpan = 20;

    TempoBpmViewRange (int lower, int upper);

    /** Two integers joined by ","; any other text reads as 0 to 20. */
    static TempoBpmViewRange fromString (const juce::String& text);
    juce::String toString() const;

    int getLower() const { return lower; }
    int getUpper() const { return upper; }

private:
    int lower = 0;
    int upper = minimumSpan;
};

/** TEMPO_STATE: the tempo tray's settings. Building the wrapper fills each
    absent setting with its default (hidden, snap 64 ticks, 0 to 200 BPM,
    jump, chomp on, lever at the top) and never changes a present one. */
class OxtTempoState
{
public:
    enum Show
    {
        Hidden = 0,
        Shown = 1
    };

    enum TogglePosition
    {
        Top = 1,
        Middle = 2,
        Bottom = 3
    };

    explicit OxtTempoState (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    static juce::String Show_toString (Show show);
    static Show Show_fromString (const juce::String& text);
    static juce::String ReachShape_toString (ReachShape shape);
    /** "R" is Ramp; any other text Jump. */
    static ReachShape ReachShape_fromString (const juce::String& text);

    Show getShow() const;
    void setShow (Show show);

    ReachShape getNodeReachShape() const;
    void setNodeReachShape (ReachShape shape);

    bool getChompMode() const;
    void setChompMode (bool chomp);

    /** 1 "T", 2 "M", 3 "B"; any other value writes the empty text, which
        (like any other text) reads back as 1. */
    void setToggleSizePosition (int position);
    int getToggleSizePosition() const;

    TempoBpmViewRange getBpmViewRange() const;
    void setBpmViewRange (TempoBpmViewRange range);
    void utilSetLowerBpm (int lower);
    void utilSetUpperBpm (int upper);

    /** The SNAPPING child, appended (without defaults) when missing. */
    Snapping getSnapping();

private:
    juce::ValueTree tree;
};

/** ARRANGEMENT_STATE: the camera and snap settings of an arrangement view. */
class ArrangementState
{
public:
    explicit ArrangementState (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    CameraState getOrCreateCameraState();
    juce::ValueTree getOrCreateSnapSettings();

private:
    juce::ValueTree tree;
};

/** OXT_STATE, the root of "oxt-state.xml": what the tool keeps for every
    score. Copies share the tree. */
class OxtState
{
public:
    /** An empty OXT_STATE. */
    OxtState();
    explicit OxtState (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }
    /** The same tree, by the name the tool shell reads its state through. */
    juce::ValueTree getTree() const { return tree; }

    /** Absent reads as false. */
    bool isWelcomeWizardFinished() const;
    void setWelcomeWizardFinished (bool finished);

    /** The child of that type, appended when missing. */
    ArrangementState getOrCreateArrangementState();
    OxtTempoState getOrCreateTempoState();

private:
    juce::ValueTree tree;
};
} // namespace oxt

namespace juce
{
/** A reach shape held in a tree property by its text, "J" or "R". */
template <>
struct VariantConverter<oxt::ReachShape>
{
    static oxt::ReachShape fromVar (const var& v) { return oxt::OxtTempoState::ReachShape_fromString (v.toString()); }
    static var toVar (oxt::ReachShape shape) { return oxt::OxtTempoState::ReachShape_toString (shape); }
};
} // namespace juce
