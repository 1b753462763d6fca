#include "tools/tvr/Tovrin.h"

#include "engine/product/PlgFileContents.h"
#include "platform/FileManager.h"
#include "resources/EmbeddedResources.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/window/TvrDialog.h"
#include "tools/tvr/window/TvrGadget.h"
#include "ui/gadget/GadgetState.h"
#include "ui/gadget/ReleaseLater.h"

namespace tvr
{
using gadget::releaseLater;

namespace
{
    constexpr int dialogWidth = 480;
    constexpr int dialogHeight = 200;

    void showDialog (juce::DocumentWindow& dialog)
    {
        dialog.addToDesktop();
        dialog.centreWithSize (dialogWidth, dialogHeight);
        dialog.setAlwaysOnTop (true);
        dialog.setVisible (true);
    }
} // namespace

Tovrin::Tovrin() = default;

Tovrin::~Tovrin()
{
    closeSibelius.reset();
    confirmExit.reset();
    gadget.reset();
}

juce::String Tovrin::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Tovrin.plg").get();
}

// The cover and the stand-alone icon are one picture.
shared::ProductMetadata::ImageData Tovrin::getCoverImageData() const
{
    if (const auto* r = resources::find ("images/tovrin-icon.png"))
        return { r->data, r->storedSize };
    return Product::getCoverImageData();
}

shared::ProductMetadata::ImageData Tovrin::getStandaloneIconData() const
{
    return getCoverImageData();
}

void Tovrin::onOpenInterface (bool, juce::String)
{
    createAndShowGadget();
}

void Tovrin::retrieveStateOnce()
{
    // The kit hands the tool its places after building it, so the state is
    // read at the first opening rather than in the constructor.
    if (stateRetrieved)
        return;
    stateRetrieved = true;

    retrieveStateFileInPlace (state.getTree(), stateFileName);
}

PloguePluginCatalogMgr& Tovrin::catalog()
{
    // Made at first use, once the kit has handed the tool its places and
    // its process runner.
    if (catalogue == nullptr)
        catalogue = std::make_unique<PloguePluginCatalogMgr> (PloguePathsSvc (getServices().places), getServices().runner());
    return *catalogue;
}

void Tovrin::createAndShowGadget()
{
    retrieveStateOnce();
    catalog().refresh();

    releaseLater (gadget);
    gadget = std::make_unique<TvrGadget> (state, catalogue.get());
    gadget->setName (getDisplayName());
    gadget->onClose = [this]
    { requestClose(); };
    gadget->onCancelAndExit = [this]
    { requestClose(); };
    gadget->onApplyChanges = [this]
    { applyChanges(); };
    gadget->onOpenEngineFolder = [this]
    { openPlogueEngineFolder(); };
    gadget->onReveal = [this] (const juce::File& item)
    { platform::fileManager::revealInFileManager (item, getServices().runner()); };
    showGadget (gadget.get(), GadgetState (state.getTree()));
}

void Tovrin::requestClose()
{
    if (gadget != nullptr && gadget->hasPendingChanges())
        showConfirmExitDialog();
    else
        closeGadget();
}

void Tovrin::closeGadget()
{
    releaseLater (closeSibelius);
    releaseLater (confirmExit);
    if (gadget != nullptr)
    {
        storeStateFile (state.getTree(), stateFileName);
        releaseLater (gadget);
    }
    if (requestShutdown)
        requestShutdown();
}

template <typename DialogType>
DialogType& Tovrin::openDialog (std::unique_ptr<DialogType>& slot)
{
    releaseLater (slot);
    slot = std::make_unique<DialogType>();
    auto& shown = *slot;
    shown.onCancel = [this, &slot, &shown]
    { closeDialogLater (slot, &shown, {}); };
    showDialog (shown);
    return shown;
}

template <typename DialogType>
void Tovrin::closeDialogLater (std::unique_ptr<DialogType>& slot, DialogType* shown, std::function<void()> then)
{
    // Posted, so that a dialog is never deleted inside its own button's
    // handler; a dialog replaced meanwhile is left to its replacement.
    juce::MessageManager::callAsync ([&slot, shown, then = std::move (then), alive = getLifetimeToken()]
                                     {
        if (alive.expired() || slot.get() != shown)
            return;
        releaseLater (slot);
        if (then)
            then(); });
}

void Tovrin::showConfirmExitDialog()
{
    auto& shown = openDialog (confirmExit);
    shown.onExit = [this, &shown]
    { closeDialogLater (confirmExit, &shown, [this]
                        { closeGadget(); }); };
}

void Tovrin::applyChanges()
{
    if (gadget == nullptr)
        return;
    if (gadget->getPendingRestorePaths().isEmpty() && gadget->getPendingBlacklistPaths().isEmpty())
    {
        gadget->setStatusMessage ("No pending changes.");
        return;
    }
    if (PloguePathsSvc::isSibeliusRunning (getServices().runner()))
        showRequestCloseSibeliusDialog();
    else
        performApplyChanges();
}

void Tovrin::showRequestCloseSibeliusDialog()
{
    auto& shown = openDialog (closeSibelius);
    shown.onTryAgain = [this, &shown]
    {
        if (! PloguePathsSvc::isSibeliusRunning (getServices().runner()))
            closeDialogLater (closeSibelius, &shown, [this]
                              { performApplyChanges(); });
    };
}

void Tovrin::performApplyChanges()
{
    if (gadget == nullptr || catalogue == nullptr)
        return;
    const auto restores = gadget->getPendingRestorePaths();
    const auto blacklist = gadget->getPendingBlacklistPaths();
    if (restores.isEmpty() && blacklist.isEmpty())
    {
        gadget->setStatusMessage ("No pending changes.");
        return;
    }

    juce::StringArray results;
    if (! restores.isEmpty())
    {
        catalogue->restorePlugins (restores);
        results.add (catalogue->getLastMessage());
    }
    if (! blacklist.isEmpty())
    {
        catalogue->applyBlacklist (blacklist);
        results.add (catalogue->getLastMessage());
    }
    gadget->setCatalog (catalogue.get());
    gadget->setStatusMessage (results.joinIntoString (" | "));
}

void Tovrin::openPlogueEngineFolder()
{
    const auto& paths = catalog().getPaths();
    if (paths.exists())
    {
        platform::fileManager::revealInFileManager (paths.engineFolder(), getServices().runner());
        if (gadget != nullptr)
            gadget->setStatusMessage ("Opened PlogueEngine folder in Explorer/Finder.");
    }
    else if (gadget != nullptr)
    {
        gadget->setStatusMessage ("PlogueEngine folder not found.");
    }
}
} // namespace tvr
