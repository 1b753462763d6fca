#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The kit's welcome window, shown when the kit is started by hand: where
    the tools are, and buttons to reinstall, close and uninstall. */
class KitHubWindow : public juce::DocumentWindow
{
public:
    KitHubWindow (std::function<void()> onReinstall, std::function<void()> onUninstall, std::function<void()> onClose);

    void closeButtonPressed() override;

    /** The content's layout, for a content of the given size and a picture
        of the given bounds (an empty picture size means no picture). */
    struct Layout
    {
        juce::Rectangle<int> picture, title, text, reinstall, ok, uninstall;
    };
    static Layout computeLayout (int width, int height, juce::Rectangle<float> pictureBounds);

private:
    std::function<void()> onClose;
};
