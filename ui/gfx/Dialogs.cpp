#include "ui/gfx/Dialogs.h"

#include <memory>
#include <optional>

namespace gfx
{
namespace
{
juce::MessageBoxIconType iconType (platform::BoxIcon icon)
{
    switch (icon)
    {
        case platform::BoxIcon::info: return juce::MessageBoxIconType::InfoIcon;
        case platform::BoxIcon::warning: return juce::MessageBoxIconType::WarningIcon;
        case platform::BoxIcon::question: return juce::MessageBoxIconType::QuestionIcon;
    }
    return juce::MessageBoxIconType::NoIcon;
}

// JUCE's box answers with the value its look gives each button: the only one
// 0; of two, the first 1 and the second 0; of three, the first 1, the second
// 2 and the third 0. The kit's callers get the button's place in the request.
int chosenButton (int answer, int buttons)
{
    switch (buttons)
    {
        case 2: return answer == 1 ? 0 : answer == 0 ? 1 : -1;
        case 3: return answer == 1 ? 0 : answer == 2 ? 1 : answer == 0 ? 2 : -1;
        default: return answer == 0 ? 0 : -1;
    }
}
} // namespace

void KitBoxes::showBlocking (const platform::BoxRequest& request)
{
    juce::NativeMessageBox::showMessageBox (iconType (request.icon), request.title, request.message, request.associated);
}

void KitBoxes::showAsync (const platform::BoxRequest& request, std::function<void (int)> done)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (iconType (request.icon))
                       .withTitle (request.title)
                       .withMessage (request.message)
                       .withAssociatedComponent (request.associated);
    for (const auto& button : request.buttons)
        options = options.withButton (button);

    juce::NativeMessageBox::showAsync (options, [done = std::move (done), buttons = options.getNumButtons()] (int result) {
        if (done)
            done (chosenButton (result, buttons));
    });
}

int KitBoxes::ask (const platform::BoxRequest& request)
{
    auto answer = std::make_shared<std::optional<int>>();
    showAsync (request, [answer] (int chosen) { *answer = chosen; });

    // The box just shown is the modal component on top: its loop returns once
    // the box is dismissed, after the callbacks that hand the answer over, or
    // once the kit is asked to quit.
    auto* modal = juce::ModalComponentManager::getInstance();
    while (! answer->has_value() && modal->getNumModalComponents() > 0
           && ! juce::MessageManager::getInstance()->hasStopMessageBeenSent())
        modal->runEventLoopForCurrentComponent();
    return answer->value_or (-1);
}

void alert (platform::IPresenter& presenter, juce::String message, juce::Component* associated)
{
    presenter.alert (message, associated);
}

void confirm (platform::IPresenter& presenter, juce::String message, std::function<void()> callback,
              juce::Component* associated)
{
    platform::BoxRequest request;
    request.icon = platform::BoxIcon::warning;
    request.title = "Confirm";
    request.message = message;
    request.buttons.add ("Cancel");
    request.buttons.add ("Yes");
    request.associated = associated;

    presenter.showAsync (request, [callback = std::move (callback)] (int result) {
        if (result == 1 && callback)
            callback();
    });
}
} // namespace gfx
