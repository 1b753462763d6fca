#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/lanes/LaneElem.h"
#include "tools/oxt/model/HitPoint.h"
#include "tools/oxt/window/HitPointForm.h"
#include "ui/gadget/SecondaryWindow.h"

#include <functional>
#include <memory>
#include <optional>

namespace oxt
{
class IOxtScore;
class IOxtTransport;
class IOxtHostActions;

/** One hit point's yellow label in the ruler's lower stripe. A click opens
    it with its form; an open label can be dragged. Owned by the labels
    container; the ruler's element list only refers to it. Message thread
    only. */
class HitPointLabelElem final : public LaneElem
{
public:
    enum MouseStatus
    {
        Idle = 0,
        Hovered = 1,
        Pressed = 2,
        Dragging = 3
    };

    static inline const juce::Colour kBgColor { 0xccfcee21 };
    static inline const juce::Colour kTextColor { 0xff333333 };
    static inline const juce::Colour kBorderColor { 0xff333333 };

    HitPointLabelElem (ILane& lane, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool, juce::Component& ruler);
    ~HitPointLabelElem();

    /** Called when a closed label is clicked; set by the container. */
    std::function<void (HitPointLabelElem&)> onClick;

    void setHitPoint (std::optional<HitPoint> hp) { hitPoint = std::move (hp); }
    const std::optional<HitPoint>& getHitPoint() const { return hitPoint; }

    /** Stores the status and repaints the ruler, only on a change. */
    void setMouseStatus (MouseStatus status);
    MouseStatus getMouseStatus() const { return mouseStatus; }

    /** The drag x while dragging; else the view x of the hit point (0
        without one; tick 0 for a bar not in the score). */
    float getViewX() const;
    void setDragX (float x) { dragX = x; }

    /** (x, 28, 100, 12), lifted to y 25 while open. */
    juce::Rectangle<float> viewBounds() const override;
    void paint (juce::Graphics& g) override;
    juce::String getDebugInfo() const override { return "HitPointLabelElem"; }

    bool isOpen() const { return isOpenFlag; }
    void open();
    void close();

    /** Opens a new form on the desktop under the label (nothing without a
        hit point). */
    void showHitPointForm();

    /** The open form, or null. */
    HitPointForm* getForm() const { return form.get(); }

    /** Takes the form away at once; it is deleted only once the call that
        asked for it (its own button or mouse callback) has returned. */
    void destroyForm();

private:
    OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool;
    juce::Component& ruler;
    std::optional<HitPoint> hitPoint;
    MouseStatus mouseStatus = Idle;
    bool isOpenFlag = false;
    float dragX = 0.0f;
    // Its callbacks reach this label: it goes first.
    gadget::SecondaryWindow<HitPointForm> form;
};
} // namespace oxt
