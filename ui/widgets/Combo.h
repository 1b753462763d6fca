#pragma once

#include "ui/widgets/ComboItem.h"
#include "ui/widgets/ComboPopUpMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ui
{
/** The kit's drop-down list. It shows the selected item's text in a small
    rounded box; while the off item is shown the box takes its off look. A
    press opens the list in a window of its own below the box; a pick
    reports the item's id through onChange and closes the list, and so does
    a second press on the box or a press anywhere else in the application.
    The combo never changes what it shows by itself: the owner calls
    setSelectedIdLocally. Message thread only. */
class Combo : public juce::Component
{
public:
    Combo();
    ~Combo() override;

    /** Receives the id of a picked item that differs from the shown one. */
    std::function<void (juce::String)> onChange;

    /** Appends an item; no duplicate check, no repaint. */
    void addItem (juce::String id, juce::String text);
    /** The items in the order they were added. */
    const std::vector<ComboItem>& getItems() const { return items; }

    /** Shows the item with the id and repaints; calls nothing. */
    void setSelectedIdLocally (juce::String id);
    const juce::String& getSelectedId() const { return selectedId; }

    /** The id whose item gives the box its off look. */
    void setOffValueId (juce::String id);

    // The four colours; none repaints.
    void setBgColor (juce::Colour colour);
    void setBgColorOff (juce::Colour colour);
    void setBorderColor (juce::Colour colour);
    void setTextColor (juce::Colour colour);
    juce::Colour getTextColor() const { return textColour; }

    /** Opens a new list below the box and starts hearing every press. */
    void showPopUpMenu();

    /** A press anywhere in the application while the list is open. */
    void handleOutsideMouseDown (const juce::MouseEvent& e);

    /** The open list, or null. */
    ComboPopUpMenu* getPopUp() const { return popUp.get(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    /** Hears every press of the application while the list is open. */
    class ComboOutsideClickListener : public juce::MouseListener
    {
    public:
        explicit ComboOutsideClickListener (Combo& owner) : combo (owner) {}
        void mouseDown (const juce::MouseEvent& e) override { combo.handleOutsideMouseDown (e); }

    private:
        Combo& combo;
    };

    void closeList();
    void dropList();
    void itemChosen (const ComboItem& item);

    std::vector<ComboItem> items;
    juce::String offId;
    juce::String selectedId;
    juce::Colour background { 0xff666666 };
    juce::Colour backgroundOff { 0xff888888 };
    juce::Colour border { 0xff000000 };
    juce::Colour textColour { 0xffffffff };
    std::unique_ptr<ComboOutsideClickListener> outsideClickListener;
    std::unique_ptr<ComboPopUpMenu> popUp;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Combo)
};
} // namespace ui
