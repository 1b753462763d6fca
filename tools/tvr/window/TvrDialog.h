#pragma once

#include "ui/gadget/GadgetButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tvr
{
/** The small window Tovrin asks its questions in: a title bar with only a
    close button, two lines of text and a button at each bottom corner.
    The close button and the left button ("Cancel") run onCancel. The tool
    adds it to the desktop and sizes it. Message thread. */
class TvrDialog : public juce::DocumentWindow
{
public:
    std::function<void()> onCancel;

    void closeButtonPressed() override;
    void paint (juce::Graphics& g) override;

    juce::Label& getFirstLabel() { return content.first; }
    juce::Label& getSecondLabel() { return content.second; }
    GadgetButton& getLeftButton() { return content.left; }
    GadgetButton& getRightButton() { return content.right; }

protected:
    TvrDialog (const juce::String& title, const juce::String& firstText, const juce::String& secondText, const juce::String& rightText);
    ~TvrDialog() override;

    /** What the right button does. */
    virtual void rightButtonClicked() = 0;

private:
    struct Content : juce::Component
    {
        void paint (juce::Graphics& g) override;
        void resized() override;

        juce::Label first, second;
        GadgetButton left, right;
    };

    Content content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvrDialog)
};

/** Asks before pending moves are dropped: "Cancel" or "Exit". */
class ConfirmExitDialog : public TvrDialog
{
public:
    ConfirmExitDialog();
    std::function<void()> onExit;

private:
    void rightButtonClicked() override;
};

/** Asks the user to quit Sibelius before the caches are written: "Cancel"
    or "Try Again". */
class RequestCloseSibeliusDialog : public TvrDialog
{
public:
    RequestCloseSibeliusDialog();
    std::function<void()> onTryAgain;

private:
    void rightButtonClicked() override;
};
} // namespace tvr
