#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace gui
{
class ComboOption;

/** What the simple combo's list window and its rows may ask of their combo. */
class ICombo
{
public:
    virtual ~ICombo() = default;

    /** Selects the option with the id and reports it. */
    virtual void setSelectedId (juce::String id) = 0;

    /** The combo's options, in the order added. */
    virtual std::vector<std::unique_ptr<ComboOption>>& getOptions() = 0;

    /** Takes the list window off the screen. */
    virtual void closePopUp() = 0;
};
} // namespace gui
