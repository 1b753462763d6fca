#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string_view>

// The editor toolbars' own pictures, embedded under "oxt/toolbar/".
namespace oxt::toolbarPictures
{
/** The embedded SVG or PNG as a drawable; null when missing or unreadable. */
std::unique_ptr<juce::Drawable> loadDrawable (std::string_view name);

/** The embedded PNG as an image; invalid when missing or unreadable. */
juce::Image loadImage (std::string_view name);
} // namespace oxt::toolbarPictures

// The key editor window's buttons' pictures, embedded under "oxt/window/".
namespace oxt::windowPictures
{
/** The embedded SVG as a drawable; null when missing or unreadable. */
std::unique_ptr<juce::Drawable> loadDrawable (std::string_view name);

/** The embedded PNG, kept in JUCE's image cache; invalid when missing or
    unreadable. */
juce::Image loadImage (std::string_view name);
} // namespace oxt::windowPictures
