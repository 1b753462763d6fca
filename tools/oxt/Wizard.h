#pragma once

#include "engine/product/ToolShell.h"
#include "tools/oxt/model/OxtState.h"
#include "ui/gfx/MessageListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oxt
{
/** A page of the welcome window. */
class WizardPage
{
public:
    enum MessageType
    {
        Done = 0,
        Close = 1
    };

    using Listener = gfx::MessageListener<MessageType>;

    virtual ~WizardPage() = default;

    void setListener (Listener* l) { listener = l; }

protected:
    void report (MessageType type)
    {
        if (listener != nullptr)
            listener->onMessage (type);
    }

private:
    Listener* listener = nullptr;
};

/** The welcome page: how to enable Sibelius Connect, with "Close" and
    "Continue". Continue records in the tool state that the welcome was
    seen. */
class WzPageWelcome : public juce::Component,
                      public WizardPage
{
public:
    explicit WzPageWelcome (OxtState state);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::TextButton closeButton { "Close" };
    juce::TextButton continueButton { "Continue" };

    static juce::Rectangle<int> contentRegion() { return { 28, 28, 550, 340 }; }
    static juce::Rectangle<int> buttonsRegion();

    /** The welcome window's background, which the page paints under itself
        too: shown anywhere else (a picture of it, another host window) the
        page stood on nothing, its grey version text on whatever lay below. */
    static inline const juce::Colour background { 0xfff0f0f0 };

private:
    OxtState state;
    juce::Image logo, toolsBunch;
    bool focusTaken = false;
};

/** The welcome window: native title bar with only a close button, 600 x 400,
    showing its one page. Page messages and the title-bar close reach the
    listener on the next turn of the message loop, so that it may delete
    this window. */
class WizardWin : public juce::DocumentWindow,
                  public WizardPage::Listener
{
public:
    enum Mode
    {
        Welcome = 1
    };

    /** What the window reports: the page's own messages (0 done, 1 close). */
    using MessageType = WizardPage::MessageType;
    using Listener = gfx::MessageListener<MessageType>;

    WizardWin (OxtState state, Listener& listener);
    ~WizardWin() override;

    /** Stores the mode, sets the title and shows the page. */
    void setMode (Mode mode);
    Mode getMode() const { return mode; }

    void onMessage (const WizardPage::MessageType& type) override;
    void closeButtonPressed() override;

    WzPageWelcome& getWelcomePage() { return welcome; }

private:
    void post (MessageType type);

    Listener& listener;
    Mode mode = Welcome;
    WzPageWelcome welcome;
};

/** Shows the welcome window and runs the tool's continuation when it goes
    away, whichever way. */
class WizardManager : public WizardWin::Listener
{
public:
    enum MessageType
    {
        QuitApplication = 0
    };

    using Listener = gfx::MessageListener<MessageType>;

    WizardManager (OxtState& state, Listener& listener);
    ~WizardManager() override;

    /** Keeps the continuation and opens a new window (an earlier one is
        deleted), centred, visible and on top. */
    void showWizardWin (WizardWin::Mode mode, std::function<void()> continuation);

    /** 0: the window goes, the continuation runs. 1: the same, then the
        listener is told to quit the application. */
    void onMessage (const WizardWin::MessageType& type) override;

    WizardWin* getWizardWin() { return window.get(); }

private:
    void finish();

    OxtState& state;
    Listener& listener;
    std::function<void()> continuation;
    SecondaryWindow<WizardWin> window;
};
} // namespace oxt
