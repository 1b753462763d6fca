#pragma once

#include "ui/widgets/IScrollBar.h"
#include "ui/widgets/ScrollBarButton.h"
#include "ui/widgets/ScrollBarThumb.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
/** The kit's scroll bar: 20 px across, an arrow button at each end and a
    draggable thumb between. It never moves itself: a drag or an arrow only
    reports the position it asks for through onScroll; the owner passes it
    to its ScrollMgr, whose callback writes scrollPos and the sizes back.
    Message thread only. */
class ScrollBar : public IScrollBar,
                  public juce::Component,
                  public juce::ValueTree::Listener
{
public:
    ScrollBar();
    ~ScrollBar() override;

    /** Called with each requested position. */
    std::function<void (float)> onScroll;

    /** Called beside onScroll, for an owner that binds the position. */
    std::function<void (float)> onScrollPosChanged;

    float contentSize = 1.0f;
    float viewPortSize = 1.0f;
    /** The factor on the arrow step of 25. */
    float stepScale = 1.0f;
    float scrollPos = 0.0f;
    float minScrollPos = 0.0f;
    float maxScrollPos = 100.0f;

    /** The thickness of the bar and the length of each arrow button. */
    static constexpr int buttonSize = 20;
    static constexpr float arrowStep = 25.0f;

    /** Turns the bar and its arrows; a horizontal bar lays out along x. */
    void setIsVertical (bool vertical);
    virtual bool getIsVertical() const { return isVertical; }

    /** Store the size, set maxScrollPos to content less viewport, place the
        thumb and repaint. */
    void setContentSize (float size);
    void setViewPortSize (float size);

    /** Follows a property: when it changes, scrollPos = getter(). */
    void bindScrollPos (juce::ValueTree tree, juce::Identifier id, std::function<float()> getter);

    /** Places the thumb after the owner writes the public members. */
    void placeThumb();

    /** The track's length (the bar less its two buttons) and the thumb's
        length along it, in pixels. */
    int getTrackLength() const;
    float getThumbLength() const;

    /** The position the arrows ask for. */
    float stepRequest (float direction) const;

    ScrollBarButton& getStartButton() { return startButton; }
    ScrollBarButton& getEndButton() { return endButton; }
    ScrollBarThumb& getThumb() { return thumb; }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    float clampPosition (float position) const;
    void stepTowardsStart();
    void stepTowardsEnd();

    ScrollBarButton endButton { ScrollBarButton::towardsEnd };
    ScrollBarButton startButton { ScrollBarButton::towardsStart };
    ScrollBarThumb thumb;
    float dragAnchor = 0.0f;
    bool isVertical = true;
    juce::ValueTree boundTree;
    juce::Identifier boundId;
    std::function<float()> positionGetter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollBar)
};
} // namespace ui
