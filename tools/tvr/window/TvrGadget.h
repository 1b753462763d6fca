#pragma once

#include "tools/tvr/window/PluginListWidget.h"
#include "tools/tvr/window/State.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/widgets/CheckBox.h"

#include <functional>
#include <memory>
#include <set>

namespace tvr
{
class PloguePluginCatalogMgr;

/** Tovrin's window: the catalogue's plug-ins in two lists, available and
    blacklisted, with a search box above them and arrows between them.
    Moves between the lists are only pending until the tool applies them;
    a status line between the bottom buttons shows what the tool reports.
    Message thread. */
class TvrGadget : public Gadget2,
                  public juce::TextEditor::Listener
{
public:
    /** The catalogue is not owned and may be null (empty lists). */
    TvrGadget (State state, PloguePluginCatalogMgr* catalogue);
    ~TvrGadget() override;

    std::function<void()> onApplyChanges, onOpenEngineFolder, onCancelAndExit;

    /** Whether a row's "Reveal" can show its path, and what it does when
        pressed: the tool's (PluginListWidget). */
    std::function<bool (const juce::String& path)> canReveal;
    std::function<void (const juce::String& path)> onReveal;

    /** Drops every pending move and shows the catalogue's plug-ins anew. */
    void setCatalog (PloguePluginCatalogMgr* catalogue);

    void setStatusMessage (const juce::String& text);
    juce::String getStatusMessage() const { return statusLine.getText(); }

    bool hasPendingChanges() const { return ! pendingBlacklist.empty() || ! pendingRestore.empty(); }
    /** The pending keys in ascending order. */
    juce::StringArray getPendingBlacklistPaths() const;
    juce::StringArray getPendingRestorePaths() const;

    /** Sorts the catalogue's plug-ins that match the search into the lists. */
    void rebuildLists();
    /** Moves the checked available rows to the blacklist, pending. */
    void transferToBlacklist();
    /** Moves the checked blacklisted rows back, pending. */
    void transferToAvailable();

    void textEditorTextChanged (juce::TextEditor&) override;

    void paintOverlays (juce::Graphics& g) override;
    void afterResized() override;

    /** Couples a select-all box with its list, both ways. */
    void bindSelectAll (ui::CheckBox& box, PluginListWidget& list);

    juce::TextEditor& getSearchBox() { return searchBox; }
    PluginListWidget& getAvailableList() { return availableList; }
    PluginListWidget& getBlacklistedList() { return blacklistedList; }
    ui::CheckBox& getAvailableSelectAll() { return availableAll; }
    ui::CheckBox& getBlacklistedSelectAll() { return blacklistedAll; }
    GadgetButton& getEngineFolderButton() { return engineFolderButton; }
    GadgetButton& getCancelButton() { return cancelButton; }
    GadgetButton& getApplyButton() { return applyButton; }
    GadgetButton& getToBlacklistButton() { return toBlacklistButton; }
    GadgetButton& getToAvailableButton() { return toAvailableButton; }
    juce::Label& getStatusLine() { return statusLine; }

    /** "AVAILABLE (n)" and "BLACKLISTED / DON'T SCAN (n)", n the rows shown. */
    juce::String getAvailableTitle() const;
    juce::String getBlacklistedTitle() const;

private:
    void setUpSearchBox();
    void setUpButtons();
    void transfer (PluginListWidget& from, std::set<juce::String>& removeFrom, std::set<juce::String>& addTo);

    State state;
    PloguePluginCatalogMgr* catalogue = nullptr;
    juce::TextEditor searchBox;
    GadgetButton engineFolderButton, cancelButton, applyButton, toBlacklistButton, toAvailableButton;
    ui::CheckBox availableAll, blacklistedAll;
    PluginListWidget availableList, blacklistedList;
    juce::Label statusLine;
    std::set<juce::String> pendingBlacklist, pendingRestore;
    std::unique_ptr<juce::Drawable> titleImage;
    juce::Rectangle<int> searchTitleBounds, availableTitleBounds, blacklistedTitleBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvrGadget)
};
} // namespace tvr
