/*
 * Carries a tool's trees to and from disk and puts its window on screen. Both file directions hand
 * the same kind of check to the text layer and report a refusal through the tool's services, so
 * callers get no result back.
 */
#include "engine/product/ShellHelpers.h"

#include "engine/product/Product.h"
#include "engine/text/TextUtils.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetState.h"
#include "ui/gadget/StandardWindow.h"

namespace
{
// Where a window goes: its saved corner, else the middle of the screen.
void placeFromState (juce::Component& window, const GadgetState& state)
{
    if (const auto corner = state.getPosition())
        window.setTopLeftPosition (*corner);
    else
        window.centreWithSize (window.getWidth(), window.getHeight());
}

void showOnTop (juce::Component& window)
{
    // On the desktop first: toFront can raise a native window only once there is one.
    window.addToDesktop (0);
    window.setAlwaysOnTop (true);
    window.toFront (true);
    window.setVisible (true);
}
} // namespace

void ShellHelpers::store (Product& tool, const juce::File& file, const juce::ValueTree& tree, const text::StateCheck& check, bool skipInvalid)
{
    if (skipInvalid && ! tree.isValid())
        return;
    // A state its reader would refuse stays unwritten: the user is told,
    // and the file of the last time stays readable.
    const auto written = text::writeStateFile (file, tree, check);
    // A failed write without diagnostics passes silently.
    if (! written.ok() && ! written.getDiagnostics().empty())
        tool.getServices().reportProblem (lang::Diagnostic::of ("The tool's settings were not saved, since they could not be read back:\n\n"
                                                                + written.errorText()));
}

void ShellHelpers::retrieve (Product& tool, juce::ValueTree& tree, const juce::File& file, const text::StateCheck& check)
{
    const auto read = text::readStateFile (file, check, *tool.getServices().timerClock());
    // This points the caller's handle at the new tree and copies nothing into the old one, so a
    // caller filling a shared tree passes a local one and copies from it.
    if (read->tree.isValid())
        tree = read->tree;
    else if (! read.getDiagnostics().empty())
        tool.getServices().reportProblem (lang::Diagnostic::of (text::stateFileMovedAsideMessage (read)));
}

void ShellHelpers::showGadget (Gadget2& gadget, const GadgetState& state)
{
    if (state.isMaximized())
        gadget.maximize();
    else
        placeFromState (gadget, state);
    showOnTop (gadget);
}

void ShellHelpers::showStandardWindow (StandardWindow& window, const GadgetState& state)
{
    placeFromState (window, state);
    // Handed over after the placing, so the window does not yet hold this state while it is being
    // positioned.
    window.setGadgetState (state);
    showOnTop (window);
}
