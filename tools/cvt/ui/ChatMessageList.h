#pragma once

#include "tools/cvt/model/State.h"
#include "tools/cvt/ui/Constants.h"
#include "ui/gadget/GadgetButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace cvt
{
/** The conversation as chat bubbles in a vertical scroll view, rebuilt from
    the state tree on every change and scrolled to the newest message. It
    has its own text selection across bubbles (drag, double-click, Command+A)
    with Copy and Select All. Message thread. */
class ChatMessageList : public juce::Component,
                        private juce::ValueTree::Listener
{
public:
    static inline const juce::Colour kSelectionColour { 0x662e6bff };

    struct Bubble
    {
        juce::String role;
        juce::String text;
        juce::TextLayout layout;
        juce::Rectangle<float> bounds;
    };

    class Content : public juce::Component
    {
    public:
        struct Position
        {
            int bubble = 0;
            int index = 0;
            bool operator== (const Position& o) const { return bubble == o.bubble && index == o.index; }
            bool operator<(const Position& o) const { return bubble != o.bubble ? bubble < o.bubble : index < o.index; }
        };

        explicit Content (ChatMessageList& owner);

        std::vector<Bubble> bubbles;
        std::vector<std::unique_ptr<GadgetButton>> buttons;
        Position anchor, caret;
        bool dragging = false;

        bool hasSelection() const { return ! (anchor == caret); }
        // The component's own hit test (x, y) stays as JUCE's; this one
        // finds the text position under a point.
        using juce::Component::hitTest;
        Position hitTest (juce::Point<float> point) const;
        static int characterIndexAt (const Bubble& bubble, juce::Point<float> point);
        void selectWordAt (Position position);
        void selectAll();
        juce::String getSelectedText() const;
        void showPopupMenu();

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        bool keyPressed (const juce::KeyPress& key) override;

    private:
        void paintSelection (juce::Graphics& g, int bubbleIndex) const;
        std::pair<int, int> selectedRangeOf (int bubbleIndex) const;
        void copySelection() const;

        ChatMessageList& owner;
        bool popupPress = false;
    };

    ChatMessageList (State state, UiServices services = {});
    ~ChatMessageList() override;

    /** Called with the id of a pressed action button. */
    std::function<void (juce::String)> onAction;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Lays out every bubble and action button again; clears the selection. */
    void rebuild();

    static juce::String getActionLabel (const juce::String& id);
    static juce::Colour getBubbleColour (const juce::String& role);
    static juce::String getRoleLabel (const juce::String& role);

    Content& getContent() { return content; }
    juce::Viewport& getViewport() { return viewport; }

private:
    float addActionButtons (juce::ValueTree message, const juce::StringArray& ids, float x, float y);

    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    State state;
    juce::ValueTree stateTree;
    UiServices services;
    juce::Viewport viewport;
    Content content { *this };

    JUCE_DECLARE_WEAK_REFERENCEABLE (ChatMessageList)
    JUCE_DECLARE_NON_COPYABLE (ChatMessageList)
};
} // namespace cvt
