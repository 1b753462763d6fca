#include "tools/tvr/Tovrin.h"

#include "platform/FileManager.h"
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

// A listing under way stops at its next file, and is waited for. The dialogs
// go before the window they were shown over.
void Tovrin::onEnding()
{
    lister.endAll();
    closeSibelius.deleteNow();
    confirmExit.deleteNow();
}

// The cover and the stand-alone icon are one picture.
void Tovrin::onOpenInterface (const Summons&)
{
    createAndShowGadget();
}

PloguePluginCatalogMgr& Tovrin::catalog()
{
    // Made at first use, once the kit has handed the tool its places and
    // its clock.
    if (catalogue == nullptr)
        catalogue = std::make_unique<PloguePluginCatalogMgr> (PloguePathsSvc (getServices().places), [clock = getServices().timerClock()]
                                                              { return juce::Time (clock->wallClockMs()); });
    return *catalogue;
}

void Tovrin::createAndShowGadget()
{
    const auto& paths = catalog().getPaths();

    // The lists stay empty until the listing arrives.
    auto next = std::make_unique<TvrGadget> (state, nullptr);
    next->setName (getDisplayName());
    next->onClose = [this] { requestClose(); };
    next->onCancelAndExit = [this] { requestClose(); };
    next->onApplyChanges = [this] { applyChanges(); };
    next->onOpenEngineFolder = [this] { openPlogueEngineFolder(); };
    next->canReveal = &Tovrin::canReveal;
    next->onReveal = [this] (const juce::String& path) { reveal (path); };
    showWindow (std::move (next));

    // A store of many thousand rows and many backups must not hold the
    // window: the listing is read on a thread of its own. What it hands
    // back is dropped once a newer one is asked for, or the tool ends.
    lister.stopAll();
    listing = true;
    lister.run ([paths, lookup = catalogue->getBundleLookup(), list = makeListing] (const std::stop_token& stop)
                { return list (paths, lookup, stop); },
                [this] (PloguePluginCatalogMgr::Listing result) { listed (std::move (result)); },
                [this] (const juce::String& why) { listingFailed (why); });
}

void Tovrin::listed (PloguePluginCatalogMgr::Listing result)
{
    listing = false;
    catalogue->adopt (std::move (result));
    if (auto* current = getWindow())
    {
        current->setCatalog (catalogue.get());
        // What the listing set aside, and what a change would refuse, before any is tried.
        if (const auto found = findings(); ! found.isEmpty())
            current->setStatusMessage (found.joinIntoString ("\n"));
    }
}

void Tovrin::listingFailed (const juce::String& why)
{
    listing = false;
    if (auto* current = getWindow())
        current->setStatusMessage ("Could not list the PlogueEngine folder: " + why + ".");
}

juce::StringArray Tovrin::findings() const
{
    juce::StringArray found (catalogue->getNotices());
    found.addArray (catalogue->getRefusals());
    return found;
}

void Tovrin::requestClose()
{
    if (auto* current = getWindow(); current != nullptr && current->hasPendingChanges())
        showConfirmExitDialog();
    else
        closeGadget();
}

bool Tovrin::canReveal (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).exists();
}

void Tovrin::reveal (const juce::String& path)
{
    if (canReveal (path))
        platform::fileManager::revealInFileManager (juce::File (path), getServices().runner());
}

void Tovrin::closeGadget()
{
    closeSibelius.close();
    confirmExit.close();
    closeWindowAndEnd();
}

template <typename DialogType>
DialogType& Tovrin::openDialog (SecondaryWindow<DialogType>& slot)
{
    auto& shown = slot.showOnTop (std::make_unique<DialogType>(), dialogWidth, dialogHeight);
    shown.onCancel = [this, &slot]
    { closeDialog (slot, {}); };
    return shown;
}

template <typename DialogType>
void Tovrin::closeDialog (SecondaryWindow<DialogType>& slot, const std::function<void()>& then)
{
    // Called from the dialog's own button: the slot keeps it until that
    // handler has returned.
    slot.close();
    if (then)
        then();
}

void Tovrin::showConfirmExitDialog()
{
    auto& shown = openDialog (confirmExit);
    shown.onExit = [this]
    { closeDialog (confirmExit, [this]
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
    if (PloguePathsSvc::isSibeliusRunning())
        showRequestCloseSibeliusDialog();
    else
        performApplyChanges();
}

void Tovrin::showRequestCloseSibeliusDialog()
{
    auto& shown = openDialog (closeSibelius);
    shown.onTryAgain = [this]
    {
        if (! PloguePathsSvc::isSibeliusRunning())
            closeDialog (closeSibelius, [this]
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
    // As opening the window did, what a change would still refuse is said
    // beside the results, once.
    auto status = results.joinIntoString (" | ");
    for (const auto& refusal : catalogue->getRefusals())
        if (! status.contains (refusal))
            status << "\n" << refusal;
    current->setStatusMessage (status);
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
