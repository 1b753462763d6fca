/*
 * Builds the two standard one-button boxes and passes them to the virtual show methods, so the
 * implementing class decides how they appear.
 */
#include "platform/Presenter.h"

#include <juce_events/juce_events.h>

namespace platform
{
void IPresenter::alert (const juce::String& message, juce::Component* associated)
{
    BoxRequest request;
    request.icon = BoxIcon::info;
    request.title = alertTitle();
    request.message = message;
    request.buttons.add ("OK");
    request.associated = associated;
    showBlocking (request);
}

void IPresenter::warn (const juce::String& message)
{
    // The empty callback means the caller is not told when the box is closed.
    showAsync ({ BoxIcon::warning, alertTitle(), message, { "OK" } }, {});
}

juce::String alertTitle()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName() + " " + app->getApplicationVersion();
    return "Message";
}
} // namespace platform
