#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxt
{
/** What the key editor window and its hub ask of the editor they hold. */
class IKeyEditor : public juce::Component
{
public:
    virtual void refreshPreferences() = 0;
    virtual void showVelCon() = 0;
    virtual void setCommandNoteWorkingMode (bool on) = 0;
    virtual int getRulerLeft() = 0;
    virtual int calcInitialWidth (int height) = 0;
};
} // namespace oxt
