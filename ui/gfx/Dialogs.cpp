#include "ui/gfx/Dialogs.h"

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

    juce::NativeMessageBox::showAsync (options, [done = std::move (done)] (int result) {
        if (done)
            done (result);
    });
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
