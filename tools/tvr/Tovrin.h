#pragma once

#include "engine/product/ToolShell.h"
#include "tools/tvr/window/State.h"
#include "tools/tvr/window/TvrGadget.h"

#include <functional>
#include <memory>

namespace tvr
{
class PloguePluginCatalogMgr;
class ConfirmExitDialog;
class RequestCloseSibeliusDialog;

/** The Tovrin tool: moves audio plug-ins between available and
    blacklisted for the plug-in engine Sibelius uses, by rewriting the
    engine's caches while Sibelius is closed. Its host plug-in only summons
    it; it sends no host actions. Message thread. */
class Tovrin : public ToolShell<State, TvrGadget>
{
public:
    static constexpr const char* productCode = "TVR";
    static constexpr const char* stateFileName = "Tovrin.xml";

    Tovrin();
    /** Deletes the dialogs and the window without saving the state. */
    ~Tovrin() override;

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Tovrin"; }
    juce::String getDisplayName() const override { return "Tovrin"; }
    shared::ProductMetadata::ImageData getCoverImageData() const override;
    shared::ProductMetadata::ImageData getStandaloneIconData() const override;
    bool supportsSibelius() const override { return true; }
    bool supportsMuseScore() const override { return false; }
    bool supportsStandAlone() const override { return true; }
    /** Applying needs Sibelius closed, so the tool stays when it quits. */
    bool outlivesSummonerHost() const override { return true; }
    bool isInterfaceOpen() const override { return getWindow() != nullptr; }

    /** Ignores both arguments and opens a fresh window. */
    void onOpenInterface (bool firstOpen, juce::String payload) override;

    /** Refreshes the catalogue and shows a new window over it, replacing
        one still open (whose pending moves are lost). */
    void createAndShowGadget();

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

    TvrGadget* getGadget() const { return getWindow(); }
    ConfirmExitDialog* getConfirmExitDialog() const { return confirmExit.get(); }
    RequestCloseSibeliusDialog* getRequestCloseSibeliusDialog() const { return closeSibelius.get(); }
    /** Null until the first window opens. */
    PloguePluginCatalogMgr* getCatalog() const { return catalogue.get(); }

private:
    PloguePluginCatalogMgr& catalog();
    void requestClose();
    /** Shows a new dialog in the slot, replacing the one shown; its close
        button and "Cancel" close it. */
    template <typename DialogType>
    DialogType& openDialog (SecondaryWindow<DialogType>& slot);
    /** Posts: closes the dialog, if still the slot's, then runs then. */
    template <typename DialogType>
    void closeDialogLater (SecondaryWindow<DialogType>& slot, DialogType* shown, std::function<void()> then);

    std::unique_ptr<PloguePluginCatalogMgr> catalogue;
    SecondaryWindow<ConfirmExitDialog> confirmExit;
    SecondaryWindow<RequestCloseSibeliusDialog> closeSibelius;
};
} // namespace tvr
