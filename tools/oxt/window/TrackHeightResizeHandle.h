#pragma once

#include "tools/oxt/model/Track.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oxt
{
/** The strip along the bottom of a track header that sets the row's height
    by dragging, in steps of 20 pixels and never below 120. A drag always
    stores a fixed height; it never sets a row back to automatic. Message
    thread only. */
class TrackHeightResizeHandle : public juce::Component
{
public:
    explicit TrackHeightResizeHandle (Track track);

    /** Called on every press, before the drag starts. */
    std::function<void()> onPressed;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    /** A drag's height: raw truncated toward zero to a multiple of 20,
        raised to 120. */
    static int snapHeight (int raw);

private:
    /** The stored height, raised to 120, when the handle has no parent. */
    int storedHeight();
    void storeHeight (int height);

    Track track;
    int dragStartHeight = 0;
    int dragStartScreenY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackHeightResizeHandle)
};
} // namespace oxt
