/*
 * Draws the welcome page and carries its outcome out to the tool. A button reports to the window,
 * which posts the message to the manager on a later turn of the message loop; the manager then
 * deletes the window, runs the kept continuation and, for Close, asks its listener to quit.
 */
#include "tools/oxt/Wizard.h"

#include "engine/action/AppInfo.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Images.h"

namespace oxt
{
namespace
{
    juce::Image loadImage (std::string_view name)
    {
        return Images::fromResource (name);
    }

    constexpr const char* connectHowTo = "In order for this plugin to work, Sibelius Connect\nmust be enabled.\n"
                                         "To do this, please go to\n\nFile > Preferences > Input Devices.\n\n"
                                         "and tick the Sibelius Connect checkbox.\n(keep the default port: 1898)";
} // namespace

//==============================================================================
WzPageWelcome::WzPageWelcome (OxtState s)
    : state (s),
      logo (loadImage ("images/oxt-logo.png")),
      toolsBunch (loadImage ("images/oxt-tools-bunch.png"))
{
    addAndMakeVisible (closeButton);
    addAndMakeVisible (continueButton);
    closeButton.onClick = [this]
    { report (Close); };
    continueButton.onClick = [this]
    {
        // Recorded before reporting, so the state already holds it when the continuation runs.
        state.setWelcomeWizardFinished (true);
        report (Done);
    };
    setWantsKeyboardFocus (true);
    setOpaque (true);
}

juce::Rectangle<int> WzPageWelcome::buttonsRegion()
{
    const auto content = contentRegion();
    // The bottom 40 pixels of the content: 28 + 340 - 40 puts the row at y = 328.
    return { content.getX(), content.getBottom() - 40, content.getWidth(), 40 };
}

void WzPageWelcome::resized()
{
    const auto buttons = buttonsRegion();
    closeButton.setBounds (322, buttons.getY(), 116, buttons.getHeight());
    // The right edge, 462 + 116 = 578, meets that of the content region (28 + 550).
    continueButton.setBounds (462, buttons.getY(), 116, buttons.getHeight());
}

void WzPageWelcome::paint (juce::Graphics& g)
{
    // A component can take the keyboard focus only while showing, so the first paint on screen
    // does it; the flag stops later repaints from taking it again.
    if (! focusTaken && isShowing())
    {
        focusTaken = true;
        grabKeyboardFocus();
    }

    g.fillAll (background);
    g.drawImageAt (logo, 28, 28);
    g.drawImageAt (toolsBunch, 394, 96);

    g.setColour (juce::Colours::black);
    gfx::setFont (g, gfx::FontStyle::WizardTitle);
    g.drawFittedText ("Welcome!", { 28, 100, 180, 50 }, juce::Justification::topLeft, 1);

    juce::AttributedString message;
    message.setJustification (juce::Justification::topLeft);
    message.append ("Congratulations on acquiring " + appInfo::getAppShortName() + "!\n" + connectHowTo,
                    gfx::getFont (gfx::FontStyle::Prose),
                    juce::Colours::black);
    message.draw (g, juce::Rectangle<float> (30.0f, 152.0f, 398.0f, 112.0f));

    g.setColour (juce::Colour (0xff666666));
    gfx::setFont (g, gfx::FontStyle::Body);
    g.drawFittedText ("version " + appInfo::getAppVersionString(), { getWidth() - 110, 30, 90, 20 }, juce::Justification::topRight, 1);
}

//==============================================================================
WizardWin::WizardWin (OxtState state, Listener& l)
    : juce::DocumentWindow ({}, WzPageWelcome::background, juce::DocumentWindow::closeButton),
      listener (l),
      welcome (state)
{
    setUsingNativeTitleBar (true);
    welcome.setListener (this);
    // The page needs its size before setMode, which fits the window to it.
    welcome.setSize (600, 400);
}

WizardWin::~WizardWin()
{
    // The page is a member and dies before the base window does, so it is detached first.
    clearContentComponent();
}

void WizardWin::setMode (Mode newMode)
{
    mode = newMode;
    setName (appInfo::getAppNameWithVersion() + " | Welcome!");
    setContentNonOwned (&welcome, true);
}

void WizardWin::onMessage (const WizardPage::MessageType& type)
{
    if (type == WizardPage::Done || type == WizardPage::Close)
        post (type);
}

// The title-bar close counts as Done: the continuation runs and no quit is requested, but unlike
// Continue it does not mark the welcome as finished.
void WizardWin::closeButtonPressed() { post (WizardPage::Done); }

void WizardWin::post (MessageType type)
{
    // The listener deletes this window: never from inside its own button's click.
    juce::MessageManager::callAsync ([self = juce::Component::SafePointer<WizardWin> (this), type]
                                     {
        // The pointer is null if the window went before this ran, so a second queued message is
        // dropped. The call may delete the window; nothing may touch it afterwards.
        if (self != nullptr)
            self->listener.onMessage (type); });
}

//==============================================================================
WizardManager::WizardManager (OxtState& s, Listener& l)
    : state (s), listener (l)
{
}

WizardManager::~WizardManager() = default;

void WizardManager::showWizardWin (WizardWin::Mode mode, std::function<void()> next)
{
    // Replaces a continuation still waiting from an earlier window, which then never runs.
    continuation = std::move (next);
    window.deleteNow();
    auto shown = std::make_unique<WizardWin> (state, *this);
    shown->setMode (mode);
    window.showOnTop (std::move (shown), 600, 400);
}

void WizardManager::finish()
{
    window.deleteNow();
    // The member is emptied before the call, so the continuation runs once and may itself show
    // another wizard without its new continuation being wiped.
    if (auto next = std::exchange (continuation, nullptr))
        next();
}

void WizardManager::onMessage (const WizardWin::MessageType& type)
{
    switch (type)
    {
        case WizardPage::Done:
            finish();
            break;
        case WizardPage::Close:
            finish();
            // Comes after finish, so the continuation has already run when the quit is requested.
            listener.onMessage (QuitApplication);
            break;
        default:
            break;
    }
}
} // namespace oxt
