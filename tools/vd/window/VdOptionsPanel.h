#pragma once

#include "tools/vd/model/VdState.h"
#include "ui/widgets/Combo.h"

namespace vd
{
/** The options drawer: format, bit depth or bit rate, and sample rate,
    each a combo writing the tool state. Message thread. */
class VdOptionsPanel : public juce::Component,
                       private juce::ValueTree::Listener
{
public:
    explicit VdOptionsPanel (VdState state);
    ~VdOptionsPanel() override;

    void syncFromState();
    /** MP3 shows the bit rate under "BIT RATE"; the rest the bit depth. */
    void adaptFormToFormat();

    /** The second row's caption. */
    juce::String getSecondCaption() const { return secondCaption; }

    ui::Combo& getFormatCombo() { return format; }
    ui::Combo& getBitDepthCombo() { return bitDepth; }
    ui::Combo& getBitRateCombo() { return bitRate; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;

    VdState state;
    juce::ValueTree tree;
    ui::Combo format, bitDepth, bitRate, sampleRate;
    juce::String secondCaption;
};
} // namespace vd
