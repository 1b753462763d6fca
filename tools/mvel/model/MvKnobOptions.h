#pragma once

#include "music/Interval.h"
#include "tools/mvel/model/MvState.h"

#include <optional>

namespace mvel
{
/** The fifteen positions of the circle-of-keys knob, laid out clockwise from
    the top like the circle of fifths: keys in Key mode, interval degrees in
    Interval mode (up on the right, down on the left). Pure functions. */
struct MvKnobOptions
{
    static constexpr int numOptions = 15;

    /** The option a drag point picks, from its offset to the knob's centre
        (screen y grows downward): none within 10 px of the centre, else the
        nearest option, halves rounding up and the top wrapping to 0. */
    static std::optional<int> optionForOffset (int dx, int dy);

    /** C G D A E B F# C# Cb Gb Db Ab Eb Bb F; the empty name outside 0..14. */
    static std::string keyNameOf (int index);

    /** The key of an option with that type; C major outside 0..14. */
    static mv::Key keyOf (int index, mv::Key::Type type);

    /** +1 .. +7 at 1..7, -7 .. -1 at 8..14; none at 0 and outside. */
    static std::optional<music::Interval::Degree> degreeOf (int index);

    /** The option's label: its degree ("." at 0) in Interval mode, its key
        name (with "m" for minor) in Key mode. */
    static juce::String labelOf (int index, MvState::TransposingMode mode, mv::Key::Type type);

    /** Writes what a drag to the option picks into the state: in Key mode
        the key with the knob's key type; in Interval mode the degree's
        interval, carrying the quality of the last pressed interval, or no
        interval at option 0. */
    static void select (MvState state, int index);

    /** The option the state points at, or none when it names nothing on the
        knob (such as G#, or an interval without a match), so the handle stays. */
    static std::optional<int> selectedIn (const MvState& state);

    /** Whether the option shows the passage's key: Key mode, and the option's
        key name is the source key's (the type is not compared). */
    static bool isSourceKey (const MvState& state, int index);
};

/** The knob's memory of drag events: applying while dragging starts only
    with the second drag event, and only when it lands on another option
    than the previous one. The memory lives as long as the knob. */
class MvDragMemory
{
public:
    /** Records a drag event at the option; true when the knob should repaint
        (and apply, when "Auto" is on). */
    bool onDrag (int index);

private:
    int previous = 0;
    bool dragged = false;
};

/** The interval quality buttons, top to bottom. */
struct MvQualityButtons
{
    static constexpr music::Interval::Type rows[5] { music::Interval::Aug, music::Interval::Maj, music::Interval::Per, music::Interval::Min, music::Interval::Dim };

    /** Whether a quality button is enabled: only with a selected interval in
        Interval mode; Perfect on perfect-based degrees, Maj and min on the
        others, Aug and Dim always. */
    static bool isEnabled (const MvState& state, music::Interval::Type quality);

    /** Whether the button shows pressed: its quality is the interval's. */
    static bool isPressed (const MvState& state, music::Interval::Type quality);

    /** A press: the selected interval takes the quality (fitted to its
        degree), and becomes the last pressed interval. Nothing without one. */
    static void press (MvState state, music::Interval::Type quality);
};
} // namespace mvel
