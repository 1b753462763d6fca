#include "tools/tvr/Tovrin.h"

#include "platform/FileManager.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/window/TvrDialog.h"

namespace tvr
{
namespace
{
    constexpr int dialogWidth = 480;
    constexpr int dialogHeight = 200;
} // namespace

Tovrin::Tovrin() : ToolShell (stateFileName) {}

// The dialogs go with their slots, before the shell deletes the window; the
// state is not saved here.
Tovrin::~Tovrin() = default;

// The cover and the stand-alone icon are one picture.
void Tovrin::onOpenInterface (const Summons&)
{
    createAndShowGadget();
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
    readStateOnce();
    catalog().refresh();

    auto next = std::make_unique<TvrGadget> (state, catalogue.get());
    next->setName (getDisplayName());
    next->onClose = [this] { requestClose(); };
    next->onCancelAndExit = [this] { requestClose(); };
    next->onApplyChanges = [this] { applyChanges(); };
    next->onOpenEngineFolder = [this] { openPlogueEngineFolder(); };
    next->onReveal = [this] (const juce::File& item)
    { platform::fileManager::revealInFileManager (item, getServices().runner()); };
    // What opening set aside, and what a change would refuse, before any is tried.
    juce::StringArray findings (catalogue->getNotices());
    findings.addArray (catalogue->getRefusals());
    if (! findings.isEmpty())
        next->setStatusMessage (findings.joinIntoString ("\n"));
    showWindow (std::move (next));
}

void Tovrin::requestClose()
{
    if (auto* current = getWindow(); current != nullptr && current->hasPendingChanges())
        showConfirmExitDialog();
    else
        closeGadget();
}

void Tovrin::closeGadget()
{
    closeSibelius.close();
    confirmExit.close();
    closeWindow();
    if (requestShutdown)
        requestShutdown();
}

template <typename DialogType>
DialogType& Tovrin::openDialog (SecondaryWindow<DialogType>& slot)
{
    auto& shown = slot.show (std::make_unique<DialogType>(), [] (DialogType& dialog)
                             {
        dialog.addToDesktop();
        dialog.centreWithSize (dialogWidth, dialogHeight); });
    shown.onCancel = [this, &slot, &shown]
    { closeDialogLater (slot, &shown, {}); };
    return shown;
}

template <typename DialogType>
void Tovrin::closeDialogLater (SecondaryWindow<DialogType>& slot, DialogType* shown, std::function<void()> then)
{
    // Posted, so that a dialog is never deleted inside its own button's
    // handler; a dialog replaced meanwhile is left to its replacement.
    juce::MessageManager::callAsync (whileAlive ([&slot, shown, then = std::move (then)]
                                                 {
        if (slot.get() != shown)
            return;
        slot.close();
        if (then)
            then(); }));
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
    auto* current = getWindow();
    if (current == nullptr)
        return;
    if (current->getPendingRestorePaths().isEmpty() && current->getPendingBlacklistPaths().isEmpty())
    {
        current->setStatusMessage ("No pending changes.");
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
    auto* current = getWindow();
    if (current == nullptr || catalogue == nullptr)
        return;
    const auto restores = current->getPendingRestorePaths();
    const auto blacklist = current->getPendingBlacklistPaths();
    if (restores.isEmpty() && blacklist.isEmpty())
    {
        current->setStatusMessage ("No pending changes.");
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
    current->setCatalog (catalogue.get());
    current->setStatusMessage (results.joinIntoString (" | "));
}

void Tovrin::openPlogueEngineFolder()
{
    auto* current = getWindow();
    const auto& paths = catalog().getPaths();
    if (paths.exists())
    {
        platform::fileManager::revealInFileManager (paths.engineFolder(), getServices().runner());
        if (current != nullptr)
            current->setStatusMessage ("Opened PlogueEngine folder in Explorer/Finder.");
    }
    else if (current != nullptr)
    {
        current->setStatusMessage ("PlogueEngine folder not found.");
    }
}
} // namespace tvr
