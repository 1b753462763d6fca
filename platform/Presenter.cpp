#include "platform/Presenter.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>

namespace platform
{
int IPresenter::ask (const BoxRequest& request)
{
    auto answer = std::make_shared<std::optional<int>>();
    showAsync (request, [answer] (int chosen) { *answer = chosen; });

    // The question is modal for its caller: wait in a nested loop.
    auto* mm = juce::MessageManager::getInstance();
    while (! answer->has_value() && ! mm->hasStopMessageBeenSent())
        mm->runDispatchLoopUntil (20);
    return answer->value_or (-1);
}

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
    showAsync ({ BoxIcon::warning, alertTitle(), message, { "OK" } }, {});
}

juce::String alertTitle()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName() + " " + app->getApplicationVersion();
    return "Message";
}
} // namespace platform
