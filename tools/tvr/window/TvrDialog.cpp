/*
 * Builds a small question window from two labels and two buttons held in one content component.
 * The close button and the left button both end in onCancel, while the right button goes through a
 * virtual call that each concrete dialog turns into its own callback. A callback left empty makes
 * its button do nothing.
 */
#include "tools/tvr/window/TvrDialog.h"

#include "tools/tvr/window/Constants.h"

namespace tvr
{
TvrDialog::TvrDialog (const juce::String& title, const juce::String& firstText, const juce::String& secondText, const juce::String& rightText)
    : juce::DocumentWindow (title, juce::Colours::lightgrey, juce::DocumentWindow::closeButton, false)
{
    setUsingNativeTitleBar (true);

    content.first.setText (firstText, juce::dontSendNotification);
    content.first.setColour (juce::Label::textColourId, Constants::kOverlayColor);
    content.first.setJustificationType (juce::Justification::centred);
    content.second.setText (secondText, juce::dontSendNotification);
    content.second.setColour (juce::Label::textColourId, Constants::kOverlayColor.withAlpha (0.9f));
    content.second.setJustificationType (juce::Justification::centred);
    content.second.setMinimumHorizontalScale (0.7f);
    content.left.text = "Cancel";
    content.left.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    content.right.text = rightText;
    content.right.onClick = [this]
    { rightButtonClicked(); };
    for (auto* c : std::initializer_list<juce::Component*> { &content.first, &content.second, &content.left, &content.right })
        content.addAndMakeVisible (c);

    // The content is a member, so the window must not delete it; false keeps the window from
    // resizing itself to the content.
    setContentNonOwned (&content, false);
}

TvrDialog::~TvrDialog()
{
    // Members die before the base class does, so the window lets go of the content while it still
    // exists.
    clearContentComponent();
}

void TvrDialog::closeButtonPressed()
{
    if (onCancel)
        onCancel();
}

void TvrDialog::paint (juce::Graphics& g)
{
    g.fillAll (Constants::kMainColorDark);
}

void TvrDialog::Content::paint (juce::Graphics& g)
{
    g.fillAll (Constants::kMainColorDark);
}

void TvrDialog::Content::resized()
{
    // In a 400 x 200 content the labels take y 16 to 44 and 52 to 100, and the buttons y 144 to
    // 184. Full heights need at least 156 pixels.
    auto area = getLocalBounds().reduced (16);
    first.setBounds (area.removeFromTop (28));
    area.removeFromTop (8);
    second.setBounds (area.removeFromTop (48));
    auto buttons = area.removeFromBottom (40);
    left.setBounds (buttons.removeFromLeft (110));
    right.setBounds (buttons.removeFromRight (110));
}

ConfirmExitDialog::ConfirmExitDialog()
    : TvrDialog ("Confirm Exit", "You have unsaved changes.", "Discard pending blacklist/restore changes and exit?", "Exit")
{
}

void ConfirmExitDialog::rightButtonClicked()
{
    if (onExit)
        onExit();
}

RequestCloseSibeliusDialog::RequestCloseSibeliusDialog()
    : TvrDialog ("Close Sibelius", "Sibelius Is running.", "Please close Sibelius before applying changes to the configuration files.", "Try Again")
{
}

void RequestCloseSibeliusDialog::rightButtonClicked()
{
    if (onTryAgain)
        onTryAgain();
}
} // namespace tvr
