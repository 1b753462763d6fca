#pragma once

#include "engine/product/ToolShell.h"
#include "platform/BackgroundJobs.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/window/State.h"
#include "tools/tvr/window/TvrGadget.h"

#include <functional>
#include <memory>

namespace tvr
{
class ConfirmExitDialog;
class RequestCloseSibeliusDialog;

/** The Tovrin tool: moves audio plug-ins between available and
    blacklisted for the plug-in engine Sibelius uses, by rewriting the
    engine's caches while Sibelius is closed. Its host plug-in only summons
    it; it sends no host actions. Message thread. */
class Tovrin : public ToolShell<State, TvrGadget>
{
public:
    static constexpr ToolFacts facts { .code = "TVR",
                                       .internalName = "Tovrin",
                                       .displayName = "Tovrin",
                                       .hosts = { .sibelius = true, .standAlone = true },
                                       // Applying needs Sibelius closed, so the tool stays when it quits.
                                       .outlivesHost = true,
                                       .windowKeepsKit = true,
                                       .cover = "images/tovrin-icon.png",
                                       .standaloneIcon = "images/tovrin-icon.png" };
    static constexpr const char* stateFileName = "Tovrin.xml";

    Tovrin();
    /** Deletes the dialogs and the window without saving the state. */
    ~Tovrin() override;

    const ToolFacts& getFacts() const override { return facts; }

    /** Opens a fresh window; the summons is not read. */
    void onOpenInterface (const Summons& summons) override;

    /** Shows a new window, replacing one still open (whose pending moves
        are lost), and lists the engine folder off the message thread: the
        window shows the listing when it arrives, or why it could not be
        made. A listing still under way is stopped: a newer one, or the
        tool's end, stops it at its next file or unit. */
    void createAndShowGadget();

    /** How a listing is made, on the listing's thread. */
    PloguePluginCatalogMgr::Lister makeListing = PloguePluginCatalogMgr::listEngineFolder;

    /** Whether the window waits for a listing. */
    bool isListing() const { return listing; }

    /** Deletes the dialogs and the window (saving the state when there was
        a window) and asks the kit to end the tool. */
    void closeGadget();

    /** Asks before pending moves are dropped. */
    void showConfirmExitDialog();

    /** Applies the window's pending moves, or asks first to quit Sibelius
        when it runs. */
    void applyChanges();

    /** Waits for Sibelius to be quit, then applies. */
    void showRequestCloseSibeliusDialog();

    /** Writes the pending restores, then the pending blacklist entries, and
        shows the window the files as they are now. */
    void performApplyChanges();

    /** Shows the engine folder in the file manager, when it exists. */
    void openPlogueEngineFolder();

    /** Whether a row's path can be revealed: an absolute path of an
        existing file or folder. */
    static bool canReveal (const juce::String& path);
    /** Shows the folder that holds the row's file. */
    void reveal (const juce::String& path);

    TvrGadget* getGadget() const { return getWindow(); }
    ConfirmExitDialog* getConfirmExitDialog() const { return confirmExit.get(); }
    RequestCloseSibeliusDialog* getRequestCloseSibeliusDialog() const { return closeSibelius.get(); }

private:
    void onEnding() override;
    PloguePluginCatalogMgr& catalog();
    void requestClose();
    /** Shows a new dialog in the slot, replacing the one shown; its close
        button and "Cancel" close it. */
    template <typename DialogType>
    DialogType& openDialog (SecondaryWindow<DialogType>& slot);
    /** Closes the slot's dialog (deleted once its handler has returned),
        then runs then. */
    template <typename DialogType>
    void closeDialog (SecondaryWindow<DialogType>& slot, const std::function<void()>& then);

    /** Shows the listing. */
    void listed (PloguePluginCatalogMgr::Listing result);

    /** Says why the listing could not be made. */
    void listingFailed (const juce::String& why);

    /** What the catalogue found that the user is to be told: what it set
        aside and what a change would refuse, one a line. */
    juce::StringArray findings() const;

    std::unique_ptr<PloguePluginCatalogMgr> catalogue;
    SecondaryWindow<ConfirmExitDialog> confirmExit;
    SecondaryWindow<RequestCloseSibeliusDialog> closeSibelius;
    bool listing = false;
    // Last, so that it is the first to go: its job holds nothing of the
    // tool's, and what it hands back finds the tool gone.
    platform::BackgroundJobs lister { "Tovrin listing" };
};
} // namespace tvr
