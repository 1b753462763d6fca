#pragma once

#include "tools/oxt/lanes/LaneElem.h"
#include "tools/oxt/model/Poser.h"

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
class Transport;
}

namespace oxt::ruler
{
class Ruler;

/** The play-from mark's small play/stop button in the ruler's lower stripe,
    with the faint preview of where a click would move the mark. It follows
    the transport. Message thread only. */
class PlayFromBtnElem : public LaneElem,
                        private juce::ValueTree::Listener
{
public:
    PlayFromBtnElem (Ruler& ruler, Transport& transport);
    ~PlayFromBtnElem() override;

    void paint (juce::Graphics& g) override;
    /** (x of the play-from mark, 21, 18, 18); tick 0 for a bar not in the score. */
    juce::Rectangle<float> viewBounds() const override;

    void showPreview (const Poser& poser);
    void hidePreview();
    bool isPreviewShown() const { return previewShown; }
    const Poser& getPreview() const { return preview; }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    Ruler& ruler;
    Transport& transport;
    Poser preview { 0, 0 };
    bool previewShown = false;
    bool playing = false;
    Poser playFrom;
    juce::ValueTree listened; // JUCE keeps listeners per handle
};
} // namespace oxt::ruler
