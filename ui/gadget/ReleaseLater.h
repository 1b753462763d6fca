#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace gadget
{
/** Takes the window off the screen at once and deletes it once the handler
    that may be running inside it (its own close button, say) has returned;
    the pointer is empty at once, so a new window may take its place.
    Message thread. */
template <typename WindowType>
void releaseLater (std::unique_ptr<WindowType>& window)
{
    if (window == nullptr)
        return;
    window->setVisible (false);
    window->removeFromDesktop();
    std::shared_ptr<WindowType> closing (window.release());
    juce::MessageManager::callAsync ([closing] {});
}
} // namespace gadget
