#include "engine/KitDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace engine
{
namespace
{
class AlertWindowDialogs final : public KitDialogs
{
public:
    void alert (const juce::String& title, const juce::String& message) override
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    }

    int ask (const juce::String& title, const juce::String& message, const juce::StringArray& buttons) override
    {
        juce::AlertWindow window (title, message, juce::MessageBoxIconType::QuestionIcon);
        // Return codes start at 1: 0 is what the window gives when closed.
        for (int i = 0; i < buttons.size(); ++i)
            window.addButton (buttons[i], i + 1);
        const int result = window.runModalLoop();
        return result >= 1 && result <= buttons.size() ? result - 1 : -1;
    }
};

KitDialogs* current = nullptr;
} // namespace

KitDialogs& kitDialogs()
{
    static AlertWindowDialogs defaults;
    return current != nullptr ? *current : defaults;
}

void setKitDialogs (KitDialogs* dialogs)
{
    current = dialogs;
}
} // namespace engine
