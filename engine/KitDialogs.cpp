#include "engine/KitDialogs.h"

#include "ui/gfx/Dialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace engine
{
namespace
{
// The kit's own boxes: everything goes through the one dialog presenter of
// the interface toolkit, so its look and its test answerers apply here too.
class PresenterDialogs final : public KitDialogs
{
public:
    void alert (const juce::String& title, const juce::String& message) override
    {
        gfx::getDialogPresenter().showAsync (request (juce::MessageBoxIconType::WarningIcon, title, message, { "OK" }), [] (int) {});
    }

    int ask (const juce::String& title, const juce::String& message, const juce::StringArray& buttons) override
    {
        auto answer = std::make_shared<std::optional<int>>();
        gfx::getDialogPresenter().showAsync (request (juce::MessageBoxIconType::QuestionIcon, title, message, buttons),
                                             [answer] (int chosen) { *answer = chosen; });

        // The question is modal for its caller: wait in a nested loop.
        auto* mm = juce::MessageManager::getInstance();
        while (! answer->has_value() && ! mm->hasStopMessageBeenSent())
            mm->runDispatchLoopUntil (20);
        return answer->value_or (-1);
    }

private:
    static gfx::DialogRequest request (juce::MessageBoxIconType icon, const juce::String& title,
                                       const juce::String& message, const juce::StringArray& buttons)
    {
        gfx::DialogRequest r;
        r.icon = icon;
        r.title = title;
        r.message = message;
        r.buttons = buttons;
        return r;
    }
};

KitDialogs* current = nullptr;
} // namespace

KitDialogs& kitDialogs()
{
    static PresenterDialogs defaults;
    return current != nullptr ? *current : defaults;
}

void setKitDialogs (KitDialogs* dialogs)
{
    current = dialogs;
}
} // namespace engine
