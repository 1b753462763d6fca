#pragma once

#include "tools/oxt/lanes/LaneElem.h"
#include "tools/oxt/model/Poser.h"
#include "ui/gui/BoundProperty.h"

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
class PlayFromBtnElem final : public LaneElem
{
public:
    PlayFromBtnElem (Ruler& ruler, Transport& transport);

    void paint (juce::Graphics& g) override;
    /** (x of the play-from mark, 21, 18, 18); tick 0 for a bar not in the score. */
    juce::Rectangle<float> viewBounds() const override;

    void showPreview (const Poser& poser);
    void hidePreview();
    bool isPreviewShown() const { return previewShown; }
    const Poser& getPreview() const { return preview; }

private:
    Ruler& ruler;
    Transport& transport;
    Poser preview { 0, 0 };
    bool previewShown = false;
    bool playing = false;
    Poser playFrom;
    gui::BoundProperty<juce::var> playStatus, playFromPoser; // the transport's, as the button shows them
};
} // namespace oxt::ruler
