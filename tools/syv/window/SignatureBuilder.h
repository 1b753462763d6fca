#pragma once

#include "tools/syv/model/State.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace syv
{
/** One accidental standing on the staff, with a remove button shown while
    the mouse is over it. It only frames the slot: the view paints the
    accidental itself. */
class SlotWidget : public juce::Component
{
public:
    class RemoveButton : public juce::Component
    {
    public:
        std::function<void()> onClick;
        bool isHovered() const { return hovered; }

        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;

    private:
        bool hovered = false;
    };

    SlotWidget (SignatureSlot slot, std::function<void (SignatureSlot)> onRemove);

    SignatureSlot getSlot() const { return slot; }
    RemoveButton& getRemoveButton() { return removeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    SignatureSlot slot;
    std::function<void (SignatureSlot)> onRemove;
    RemoveButton removeButton;
};

/** A small treble staff showing the signature's accidentals in slot order;
    chips dropped on it append an accidental whose letter and height come
    from the drop's height. It keeps nothing of its own: the slot list and
    the dys live in the layout tree, and it redraws from that tree. */
class SignatureView : public juce::Component,
                      public juce::DragAndDropTarget,
                      private juce::ValueTree::Listener
{
public:
    static constexpr int kLineSpacing = 12;
    static constexpr int kLineThickness = 2;
    static constexpr int kLines = 5;
    static constexpr int kStaffHeight = 48;
    static constexpr int kClefX = 20;
    static constexpr int kClefDy = -12;
    static constexpr float kClefFontHeight = 96.0f;
    static constexpr int kFirstSlotX = 80;
    static constexpr int kSlotStep = 2 * kLineSpacing + kLineSpacing / 2;
    static inline const juce::Colour kStaffColor { 0xff111111 };

    explicit SignatureView (SignatureLayout layout);
    ~SignatureView() override;

    void syncFromState();
    void insertNewSlot (Accidental::Type type, int diatonic);
    void removeSlot (SignatureSlot slot);

    int getStaffTop() const { return (getHeight() - kStaffHeight) / 2; }
    /** The diatonic number a drop at this height means (41 on the middle line). */
    int diatonicForY (int y) const;

    int getNumSlotWidgets() const { return (int) slotWidgets.size(); }
    SlotWidget& getSlotWidget (int i) { return *slotWidgets[(size_t) i]; }
    bool isPreviewActive() const { return previewActive; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

private:
    void paintClef (juce::Graphics& g, int top);
    void paintAccidentals (juce::Graphics& g, int top);
    void paintDragPreview (juce::Graphics& g, int top);
    void updateDragPreview (const SourceDetails& details);
    void addSlotWidget (SignatureSlot slot);
    void placeSlotWidgets();

    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { syncFromState(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { syncFromState(); }
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    SignatureLayout layout;
    Signature signature;
    juce::ValueTree listened; // JUCE keeps listeners on this handle, not on the shared data
    std::vector<std::unique_ptr<SlotWidget>> slotWidgets;
    bool previewActive = false;
    Accidental::Type previewType = Accidental::Sharp;
    int previewDiatonic = 41;
};

/** One accidental to drag onto the staff. */
class AccidentalChip : public juce::Component
{
public:
    explicit AccidentalChip (juce::DragAndDropContainer& container);

    void setAccidentalType (Accidental::Type t);
    Accidental::Type getAccidentalType() const { return type; }

    void paint (juce::Graphics& g) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    juce::DragAndDropContainer& container;
    Accidental::Type type = Accidental::Sharp;
};

/** The row of chips under the staff. */
class AccidentalToolbar : public juce::Component
{
public:
    static inline const juce::Colour kBackground { 0xff1a4c81 };

    explicit AccidentalToolbar (juce::DragAndDropContainer& container);

    void buildChips();
    int getNumChips() const { return (int) chips.size(); }
    AccidentalChip& getChip (int i) { return *chips[(size_t) i]; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::DragAndDropContainer& container;
    std::vector<std::unique_ptr<AccidentalChip>> chips;
};

/** The staff and its chips; the chips' drags run inside it. */
class SignatureBuilder : public juce::Component,
                         public juce::DragAndDropContainer
{
public:
    explicit SignatureBuilder (SignatureLayout layout);

    SignatureView& getView() { return view; }
    AccidentalToolbar& getToolbar() { return toolbar; }

    void resized() override;

private:
    SignatureView view;
    AccidentalToolbar toolbar;
};
} // namespace syv
