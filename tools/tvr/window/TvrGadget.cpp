/*
 * Shows a plug-in catalogue as two lists and keeps the user's moves between them as two sets of
 * keys, without changing the catalogue. Typing in the search box, a transfer and a new catalogue
 * all end in rebuildLists, which places the matching plug-ins by their own flag and the pending
 * sets, then stores the search text. Applying, leaving and opening the folder only run the owner's
 * callbacks, and the owner can read the pending keys through the getters.
 */
#include "tools/tvr/window/TvrGadget.h"

#include "resources/EmbeddedResources.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/window/Constants.h"
#include "ui/gfx/FontStyle.h"

namespace tvr
{
namespace
{
    // Null when the resource is empty or JUCE cannot read it as an image; paintOverlays then
    // leaves the title out.
    std::unique_ptr<juce::Drawable> loadTitleImage()
    {
        const auto bytes = resources::load ("images/tovrin-title.svg");
        if (bytes.empty())
            return {};
        return juce::Drawable::createFromImageData (bytes.data(), bytes.size());
    }

    // A filled 12 x 12 triangle centred in the button, pointing right or left.
    void paintArrow (juce::Graphics& g, const juce::Component& button, bool pointsRight)
    {
        // In a 40 x 40 button x and y are both 14, so the right arrow has its corners at (14, 14),
        // (26, 20) and (14, 26).
        const float x = (float) (button.getWidth() - 12) / 2.0f;
        const float y = (float) (button.getHeight() - 12) / 2.0f;
        juce::Path p;
        if (pointsRight)
            p.addTriangle (x, y, x + 12.0f, y + 6.0f, x, y + 12.0f);
        else
            p.addTriangle (x, y + 6.0f, x + 12.0f, y, x + 12.0f, y + 12.0f);
        g.setColour (Constants::kOverlayColor);
        g.fillPath (p);
    }

    juce::StringArray ascending (const std::set<juce::String>& keys)
    {
        juce::StringArray out;
        for (const auto& k : keys)
            out.add (k);
        return out;
    }
} // namespace

// The base and the state member work on the same tree, since a copied ValueTree refers to the same
// data.
TvrGadget::TvrGadget (State s, PloguePluginCatalogMgr* c)
    : Gadget2 (GadgetState (s.getTree())), state (s), titleImage (loadTitleImage())
{
    setBodyWidth (775);
    setBodyHeight (560);
    setHeadVisible (false);
    setGradient (Constants::kMainColor, Constants::kMainColorDark);
    setOverlayColor (Constants::kOverlayColor);

    setUpSearchBox();
    setUpButtons();

    availableList.setListKind (PluginListKind::Available);
    blacklistedList.setListKind (PluginListKind::Blacklisted);
    bindSelectAll (availableAll, availableList);
    bindSelectAll (blacklistedAll, blacklistedList);
    for (auto* list : { &availableList, &blacklistedList })
    {
        // The owner's canReveal is looked up at each call, so it can be set after construction;
        // until then no path counts as revealable.
        list->canReveal = [this] (const juce::String& path) { return canReveal != nullptr && canReveal (path); };
        list->onReveal = [this] (const juce::String& path)
        {
            if (onReveal)
                onReveal (path);
        };
    }

    statusLine.setColour (juce::Label::textColourId, Constants::kOverlayColor.withAlpha (0.85f));
    statusLine.setJustificationType (juce::Justification::centred);
    statusLine.setMinimumHorizontalScale (0.75f);
    // Two lines: a result with each plug-in's error is drawn smaller, never cut.
    statusLine.setFont (gfx::getFontOfHeight (gfx::FontStyle::Body, 12.0f));

    for (auto* child : std::initializer_list<juce::Component*> { &searchBox, &availableAll, &availableList, &toBlacklistButton, &toAvailableButton, &blacklistedAll, &blacklistedList, &engineFolderButton, &cancelButton, &applyButton, &statusLine })
        addAndMakeVisible (child);

    // The stored text must be in the box before setCatalog runs: rebuildLists filters by the box
    // and writes its text back, so an empty box would overwrite the stored search. False sends no
    // change message.
    if (state.hasSearch())
        searchBox.setText (state.getSearch(), false);

    afterResized();
    if (c != nullptr)
        setCatalog (c);
}

void TvrGadget::setUpSearchBox()
{
    // Dark like the lists below it, so the light placeholder can be read.
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1a0a12));
    searchBox.setColour (juce::TextEditor::textColourId, Constants::kOverlayColor);
    searchBox.setColour (juce::TextEditor::outlineColourId, Constants::kOverlayColor.withAlpha (0.4f));
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, Constants::kOverlayColor.withAlpha (0.7f));
    searchBox.setColour (juce::CaretComponent::caretColourId, Constants::kOverlayColor);
    searchBox.setTextToShowWhenEmpty ("Search...", Constants::kOverlayColor.withAlpha (0.4f));
    searchBox.addListener (this);
}

// The buttons' looks and what each click asks of the owner.
void TvrGadget::setUpButtons()
{
    engineFolderButton.text = "PlogueEngine Folder";
    engineFolderButton.backgroundColour = Constants::kSelectionColor;
    engineFolderButton.textColour = juce::Colours::white;
    engineFolderButton.cornerRadius = 11.0f;
    engineFolderButton.onClick = [this]
    {
        if (onOpenEngineFolder)
            onOpenEngineFolder();
    };
    cancelButton.text = "Cancel and Exit";
    cancelButton.onClick = [this]
    {
        if (onCancelAndExit)
            onCancelAndExit();
    };
    applyButton.text = "Apply Changes";
    applyButton.onClick = [this]
    {
        if (onApplyChanges)
            onApplyChanges();
    };

    toBlacklistButton.text = {};
    toBlacklistButton.onPaintDecorations = [this] (juce::Graphics& g)
    { paintArrow (g, toBlacklistButton, true); };
    toBlacklistButton.onClick = [this]
    { transferToBlacklist(); };
    toAvailableButton.text = {};
    toAvailableButton.onPaintDecorations = [this] (juce::Graphics& g)
    { paintArrow (g, toAvailableButton, false); };
    toAvailableButton.onClick = [this]
    { transferToAvailable(); };
}

TvrGadget::~TvrGadget()
{
    searchBox.removeListener (this);
}

void TvrGadget::setCatalog (PloguePluginCatalogMgr* c)
{
    // The pending keys go before the rebuild, which would otherwise place the new catalogue's
    // plug-ins by moves made in the old one.
    catalogue = c;
    pendingBlacklist.clear();
    pendingRestore.clear();
    rebuildLists();
}

void TvrGadget::setStatusMessage (const juce::String& text)
{
    statusLine.setText (text, juce::dontSendNotification);
    // The whole text on hover, however small the line had to draw it.
    statusLine.setTooltip (text);
}

juce::StringArray TvrGadget::getPendingBlacklistPaths() const
{
    return ascending (pendingBlacklist);
}

juce::StringArray TvrGadget::getPendingRestorePaths() const
{
    return ascending (pendingRestore);
}

void TvrGadget::rebuildLists()
{
    // Without a catalogue the rows stay as they are and the stored search text is not overwritten.
    if (catalogue == nullptr)
        return;

    const auto search = searchBox.getText();
    juce::Array<PluginInfo> available, blacklisted;
    std::set<juce::String> availablePending, blacklistedPending;
    for (const auto& p : catalogue->filtered (search, PluginFilterTab::All))
    {
        // A pending restore wins, then a pending blacklisting, then the plug-in's own flag. A
        // blacklisted plug-in whose key is in pendingRestore gives false here, so it lands in the
        // available list and, as its flag differs from its place, in availablePending.
        const bool toBlacklist = pendingRestore.count (p.key) == 0
                                 && (pendingBlacklist.count (p.key) != 0 || p.blacklisted);
        if (toBlacklist)
        {
            blacklisted.add (p);
            if (! p.blacklisted)
                blacklistedPending.insert (p.key);
        }
        else
        {
            available.add (p);
            if (p.blacklisted)
                availablePending.insert (p.key);
        }
    }
    // The sets passed here cover only the rows shown; moves hidden by the search stay in the
    // member sets and are still returned by the getters.
    availableList.setRows (available, availablePending);
    blacklistedList.setRows (blacklisted, blacklistedPending);
    // The titles with the row counts are painted by the gadget, not by the lists, so it must
    // repaint when the rows change.
    repaint();
    state.setSearch (search);
}

// Puts each selected key into one pending set and takes it out of the other, so a key is never in
// both. The selection is cleared only after the loop has read it, and the rebuild comes last
// because it places rows by the sets changed here.
void TvrGadget::transfer (PluginListWidget& from, std::set<juce::String>& removeFrom, std::set<juce::String>& addTo)
{
    for (const auto& key : from.getSelectedPaths())
    {
        removeFrom.erase (key);
        addTo.insert (key);
    }
    from.clearSelection();
    rebuildLists();
}

void TvrGadget::transferToBlacklist()
{
    transfer (availableList, pendingRestore, pendingBlacklist);
}

void TvrGadget::transferToAvailable()
{
    transfer (blacklistedList, pendingBlacklist, pendingRestore);
}

void TvrGadget::textEditorTextChanged (juce::TextEditor&)
{
    rebuildLists();
}

juce::String TvrGadget::getAvailableTitle() const
{
    return "AVAILABLE (" + juce::String (availableList.getRows().size()) + ")";
}

juce::String TvrGadget::getBlacklistedTitle() const
{
    return "BLACKLISTED / DON'T SCAN (" + juce::String (blacklistedList.getRows().size()) + ")";
}

void TvrGadget::paintOverlays (juce::Graphics& g)
{
    const auto area = getBodyClientArea();
    g.setColour (getOverlayColor());
    if (titleImage != nullptr)
    {
        const auto size = titleImage->getDrawableBounds();
        // The image keeps its own size, 10 pixels in from the right and top edges.
        const juce::Rectangle<float> place (area.getRight() - 10.0f - size.getWidth(), area.getY() + 10.0f, size.getWidth(), size.getHeight());
        titleImage->drawWithin (g, place, juce::RectanglePlacement::centred, 1.0f);
    }

    g.setColour (getOverlayColor());
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.drawText ("Search:", searchTitleBounds, juce::Justification::centredLeft, true);
    g.drawText (getAvailableTitle(), availableTitleBounds, juce::Justification::centredLeft, true);
    g.drawText (getBlacklistedTitle(), blacklistedTitleBounds, juce::Justification::centredLeft, true);
}

void TvrGadget::afterResized()
{
    const auto area = getBodyClientArea();
    const int X = juce::roundToInt (area.getX());
    const int Y = juce::roundToInt (area.getY());
    const int W = juce::roundToInt (area.getWidth());
    const int H = juce::roundToInt (area.getHeight());
    // C is the width of one list: the 80 pixels kept back are two outer margins of 10, the arrow
    // column of 40 and a gap of 10 on each side of it. A width of 775 gives 347, with the lists at
    // 10 to 357 and 417 to 764.
    const int C = (W - 80) / 2;
    // M centres the pair of arrows on the lists: 255 is the 167 the list height leaves out plus
    // the pair's 88 (40 + 8 + 40). A height of 560 gives 152, so the arrows start at 271 and 319
    // beside lists from 119 to 512.
    const int M = (H - 255) / 2;

    searchTitleBounds = { X + 10, Y + 36, 200, 18 };
    searchBox.setBounds (X + 10, Y + 56, 200, 28);
    availableTitleBounds = { X + 41, Y + 94, C - 31, 20 };
    availableAll.setBounds (X + 19, Y + 98, 12, 12);
    availableList.setBounds (X + 10, Y + 119, C, H - 167);
    toBlacklistButton.setBounds (X + C + 20, Y + M + 119, 40, 40);
    toAvailableButton.setBounds (X + C + 20, Y + M + 167, 40, 40);
    blacklistedTitleBounds = { X + C + 101, Y + 94, C - 31, 20 };
    blacklistedAll.setBounds (X + C + 79, Y + 98, 12, 12);
    blacklistedList.setBounds (X + C + 70, Y + 119, C, H - 167);
    engineFolderButton.setBounds (X + 10, Y + H - 35, 150, 22);
    applyButton.setBounds (X + W - 140, Y + H - 38, 130, 28);
    cancelButton.setBounds (applyButton.getX() - 148, Y + H - 38, 140, 28);
    // The status line takes the bottom row's free middle, between the
    // engine folder button and "Cancel and Exit".
    statusLine.setBounds (X + 170, Y + H - 38, juce::jmax (0, cancelButton.getX() - 10 - (X + 170)), 28);
}

void TvrGadget::bindSelectAll (ui::CheckBox& box, PluginListWidget& list)
{
    // A wanted state other than checked clears the selection. Both callbacks hold references, so
    // the box and the list must outlive each other's use of them; here both are members of the
    // gadget.
    box.onStateChange = [&list] (ui::CheckBox::State wanted)
    { list.setAllSelected (wanted == ui::CheckBox::checked); };
    list.onSelectionChanged = [&box, &list]
    {
        box.setState (list.getSelectAllState());
        box.repaint();
    };
}
} // namespace tvr
