#pragma once

#include "tools/oxt/model/Curve2.h"
#include "tools/oxt/model/Score.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace oxt
{
class Transport;

/** The tempo in beats per minute at the play line, one decimal, beside a
    quarter note. It follows the play line's time and the tempo points.
    Message thread only. */
class TempoDisplay : public juce::Component,
                     public juce::ValueTree::Listener
{
public:
    static constexpr int preferredWidth = 60;
    static inline const juce::Colour textColour { 0xfff9b233 };

    TempoDisplay (Transport& transport, Score& score);
    ~TempoDisplay() override;

    /** "%.1f" of the tempo. */
    juce::String getText() const;

    void paint (juce::Graphics& g) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

private:
    void computeTempo();

    Transport& transport;
    float tempo = 0.0f;
    Curve2 tempoCurve;
    Score& score;
    std::unique_ptr<juce::Drawable> icon;
    // JUCE keeps listeners per handle: these two live as long as the display.
    juce::ValueTree transportTree, curveTree;
};
} // namespace oxt
