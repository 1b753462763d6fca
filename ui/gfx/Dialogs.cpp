#include "ui/gfx/Dialogs.h"

namespace gfx
{
namespace
{
class NativeDialogPresenter final : public IDialogPresenter
{
public:
    void showBlocking (const DialogRequest& request) override
    {
        juce::NativeMessageBox::showMessageBox (request.icon, request.title, request.message, request.associated);
    }

    void showAsync (const DialogRequest& request, std::function<void (int)> done) override
    {
        auto options = juce::MessageBoxOptions()
                           .withIconType (request.icon)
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
};

NativeDialogPresenter nativePresenter;
IDialogPresenter* installedPresenter = nullptr;

juce::String alertTitle()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName() + " " + app->getApplicationVersion();
    return "Message";
}
} // namespace

void setDialogPresenter (IDialogPresenter* presenter)
{
    installedPresenter = presenter;
}

IDialogPresenter& getDialogPresenter()
{
    return installedPresenter != nullptr ? *installedPresenter : nativePresenter;
}

void alert (juce::String message, juce::Component* associated)
{
    DialogRequest request;
    request.icon = juce::MessageBoxIconType::InfoIcon;
    request.title = alertTitle();
    request.message = message;
    request.buttons.add ("OK");
    request.associated = associated;
    getDialogPresenter().showBlocking (request);
}

void confirm (juce::String message, std::function<void()> callback, juce::Component* associated)
{
    DialogRequest request;
    request.icon = juce::MessageBoxIconType::WarningIcon;
    request.title = "Confirm";
    request.message = message;
    request.buttons.add ("Cancel");
    request.buttons.add ("Yes");
    request.associated = associated;

    getDialogPresenter().showAsync (request, [callback = std::move (callback)] (int result) {
        if (result == 1 && callback)
            callback();
    });
}
} // namespace gfx
