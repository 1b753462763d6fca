#pragma once

#include "tools/oxt/model/Poser.h"
#include "tools/oxt/model/ReachShape.h"

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** A CURVEPOINT of the tempo curve: a tempo (val, beats per minute) at a
    position (barId, pos), with its kind and, for score tempo marks, the
    mark's motion, span, label and whether it plays. Enumerations are stored
    by their texts; a text outside a list reads as value 0. */
class CurvePoint
{
public:
    /** "N" a point the tool draws, "M" a tempo mark of the score, "P" a tempo
        the host sampled inside a played tempo line. */
    enum class Type
    {
        Node = 0,
        Mark = 1,
        Probe = 2
    };

    /** "" none, "P" a tempo text at one position, "S" a tempo line over a span. */
    enum class MotionType
    {
        None = 0,
        Position = 1,
        Span = 2
    };

    /** "P" the mark plays on the first pass, "M" it does not. */
    enum class Muted
    {
        Played = 0,
        Muted = 1
    };

    explicit CurvePoint (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }
    bool isValid() const { return tree.isValid(); }

    /** (barId, pos), 0 when absent. */
    Poser getPoser() const;
    int getBarId() const;
    int getPos() const;

    /** Ticks a tempo line spans (marks only), 0 when absent. */
    int getSpanDuration() const;

    /** Beats per minute, 0 when absent. */
    float getVal() const;
    /** The type, reach shape and label read from their texts. */
    Type getType() const;
    ReachShape getReachShape() const;
    juce::String getLabel() const;

    /** The end of a mark's span; clear when absent or malformed. */
    Poser getSpanToPoser() const;

    /** Every point plays unless its muted text is "M". */
    bool plays() const;

    /** Each stores the text after a round trip through its enumeration, so
        that only list texts are stored. */
    void setTypeFromString (const juce::String& text);
    void setReachShapeFromString (const juce::String& text);
    void setMotionTypeFromString (const juce::String& text);
    void setMutedFromString (const juce::String& text);
    void setReachShape (ReachShape shape);
    void setSpanDuration (int ticks);
    void setSpanToPoser (const Poser& poser);
    void setLabel (const juce::String& label);

    /** Text forms: a text outside the list reads as value 0; a value outside
        the list writes the empty text. */
    static Type Type_fromString (const juce::String& text);
    static juce::String Type_toString (Type type);
    static ReachShape ReachShape_fromString (const juce::String& text);
    static juce::String ReachShape_toString (ReachShape shape);
    static MotionType MotionType_fromString (const juce::String& text);
    static juce::String MotionType_toString (MotionType type);
    static Muted Muted_fromString (const juce::String& text);
    static juce::String Muted_toString (Muted muted);

private:
    juce::ValueTree tree;
};
} // namespace oxt
