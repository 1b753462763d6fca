/*
 * Keeps clips in numbered slots and brings them back, with a small picture of each. A store checks
 * the memory budget and writes the clip's text and direction into the slot's tree item; the
 * picture then follows from the tree's change callback, not from the store itself. A load reads
 * the item and hands clip and direction to the callback passed down through the constructors, so
 * the current clip is not changed here directly. A slot has to observe its item before writing to
 * it, or its picture would miss the change.
 */
#include "tools/zlt/ui/ClipLibraryDrawer.h"

#include "tools/zlt/ui/Constants.h"
#include "tools/zlt/ui/ZltMidiClipPreviewRenderer.h"
#include "ui/gfx/FontStyle.h"

namespace zlt
{
namespace
{
juce::Colour chipFill (TransferMode mode)
{
    return mode == TransferMode::Import ? Constants::kImportChipFill : Constants::kExportChipFill;
}
} // namespace

//==============================================================================
void LibraryChipContainer::setContent (const juce::var& clip, TransferMode clipMode)
{
    content = clip;
    mode = clipMode;
    // The preview is drawn from both members, so they are assigned before it is rebuilt.
    rebuildPreview();
    repaint();
}

void LibraryChipContainer::clearContent()
{
    content = juce::var();
    mode = {};
    preview = {};
    previewValid = false;
    repaint();
}

// Renders at the component's present size, which is why a resize runs it again. The old image is
// dropped first, and content that is not an object leaves the preview invalid, which paint() shows
// as plain black.
void LibraryChipContainer::rebuildPreview()
{
    preview = {};
    previewValid = false;
    if (! content.isObject())
        return;
    // Content can arrive before the chip has bounds, so the image is kept at one pixel or more
    // each way.
    preview = juce::Image (juce::Image::ARGB, std::max (1, getWidth()), std::max (1, getHeight()), true);
    ZltMidiClipPreviewRenderer::renderToImage (content, preview, chipFill (mode));
    previewValid = preview.isValid();
}

void LibraryChipContainer::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    if (! previewValid)
        return;
    g.setColour (chipFill (mode));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);
    // Inset by one pixel so the chip colour remains as a border: a chip 45 px wide draws its image
    // 43 px wide.
    g.drawImage (preview, juce::Rectangle<int> (1, 1, std::max (getWidth() - 2, 0), std::max (getHeight() - 2, 0)).toFloat(), juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
ClipLibraryItemWidget::ClipLibraryItemWidget (State s, int slotNumber, ApplyLibraryChip apply)
    : state (s), number (slotNumber), onApply (std::move (apply))
{
    storeButton.text = "Store";
    loadButton.text = "Load";
    storeButton.onClick = [this] { store(); };
    loadButton.onClick = [this] { load(); };
    addAndMakeVisible (chip);
    addAndMakeVisible (storeButton);
    addAndMakeVisible (loadButton);

    // A slot without an item stays unobserved and empty until store() creates one.
    if (const auto item = state.getOrCreateClipLibrary().findItemByNumber (number))
        observe (*item);
    syncChipFromItem();
}

ClipLibraryItemWidget::~ClipLibraryItemWidget()
{
    observedNode.removeListener (this);
}

// Equal trees are the same underlying node, so storing again into a slot does not register twice.
// For a new node the listener comes off first, since JUCE keeps listeners on the ValueTree handle,
// which is about to be reassigned.
void ClipLibraryItemWidget::observe (const ClipLibraryItem& item)
{
    if (observed && observed->getTree() == item.getTree())
        return;
    observedNode.removeListener (this);
    observed = item;
    observedNode = item.getTree();
    observedNode.addListener (this);
}

void ClipLibraryItemWidget::syncChipFromItem()
{
    if (! observed)
        return chip.clearContent();
    const auto clip = observed->getChipContentVar();
    if (! clip.isObject())
        return chip.clearContent();
    chip.setContent (clip, TransferMode::fromString (observed->getTree()[ClipLibraryItem::transferMode].toString()));
}

void ClipLibraryItemWidget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Callbacks also arrive for child nodes, so the tree is compared as well as the property.
    if (observed && tree == observedNode && (property == ClipLibraryItem::chipContent || property == ClipLibraryItem::transferMode))
        syncChipFromItem();
}

void ClipLibraryItemWidget::store()
{
    const auto clip = state.getActiveChipContentVar();
    if (! clip.isObject())
        return;
    // The kept clip and the library hold their clips within one budget of
    // memory: a store past it is refused by name, and the slot keeps what
    // it held.
    auto library = state.getOrCreateClipLibrary();
    // The text measured here is the same text written below, so the check covers what is really
    // stored.
    const auto stored = clipToText (clip);
    const auto memory = clipMemoryOf ((juce::int64) stored.getNumBytesAsUTF8(), text::outsideJsonMemoryOf (clip).most);
    const auto kept = state.getTree()[State::chipContent].toString();
    // Where no memory figure can be had from the kept text, its plain byte count stands in.
    const auto keptMemory = clipMemoryOfText (kept).valueOr ((juce::int64) kept.getNumBytesAsUTF8());
    if (const auto may = library.mayStore (number, memory, keptMemory); ! may.ok())
    {
        if (onStoreRefused)
            onStoreRefused (may.errorText());
        return;
    }
    // Reached only once the check has passed, so a refused store creates no item. Observing comes
    // before the two writes so that they refresh the chip, and the direction goes first so that
    // the sync caused by new content already finds the matching colour.
    auto item = library.getOrCreateItemByNumber (number);
    observe (item);
    const auto mode = TransferMode::fromString (state.getTree()[State::transferMode].toString());
    item.getTree().setProperty (ClipLibraryItem::transferMode, mode.toString(), nullptr);
    item.getTree().setProperty (ClipLibraryItem::chipContent, stored, nullptr);
}

void ClipLibraryItemWidget::load()
{
    const auto item = state.getOrCreateClipLibrary().findItemByNumber (number);
    if (! item)
        return;
    const auto clip = item->getChipContentVar();
    if (clip.isObject() && onApply)
        onApply (clip, TransferMode::fromString (item->getTree()[ClipLibraryItem::transferMode].toString()));
}

void ClipLibraryItemWidget::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The chip keeps to the left and the buttons to the right edge. At 170 by 35 the chip spans 20
    // to 65, Store 75 to 115 and Load 120 to 160, all 25 px high.
    chip.setBounds (20, 5, 45, h - 10);
    storeButton.setBounds (w - 95, 5, 40, h - 10);
    loadButton.setBounds (w - 50, 5, 40, h - 10);
}

void ClipLibraryItemWidget::paint (juce::Graphics& g)
{
    g.setColour (Constants::kDrawerBackground.brighter (0.25f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    g.setColour (Constants::kDrawerLabelColor);
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.drawText (juce::String (number), 5, 0, 10, getHeight(), juce::Justification::centredLeft);
}

//==============================================================================
ClipLibraryWidget::ClipLibraryWidget (State state, ApplyLibraryChip onApply)
{
    for (size_t i = 0; i < slots.size(); ++i)
    {
        // Every slot takes its own copy of the callback, so it must not be moved from inside the
        // loop.
        slots[i] = std::make_unique<ClipLibraryItemWidget> (state, (int) i + 1, onApply);
        addAndMakeVisible (*slots[i]);
    }
}

void ClipLibraryWidget::resized()
{
    // The tops fall at 0, 37, 74, 111 and 148, so the five rows need 183 px of height.
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i]->setBounds (0, 37 * (int) i, getWidth(), 35);
}

//==============================================================================
ClipLibraryDrawer::ClipLibraryDrawer (State state, ApplyLibraryChip onApply)
    : library (state, std::move (onApply))
{
    addAndMakeVisible (library);
}

void ClipLibraryDrawer::paint (juce::Graphics& g)
{
    g.setColour (Constants::kDrawerBackground);
    g.fillRect (1, 1, getWidth() - 2, getHeight() - 2);
}

void ClipLibraryDrawer::resized()
{
    library.setBounds (5, 5, getWidth() - 10, getHeight() - 10);
}
} // namespace zlt
