#pragma once

#include "tools/zlt/model/State.h"
#include "tools/zlt/payload/TransferMode.h"
#include "ui/gadget/GadgetButton.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zlt
{
/** Loads a stored clip back as the current clip, in its direction. */
using ApplyLibraryChip = std::function<void (juce::var clip, TransferMode mode)>;

/** A slot's picture of its clip: a black box when empty, else the clip's
    piano roll on the chip colour of its direction. */
class LibraryChipContainer : public juce::Component
{
public:
    void setContent (const juce::var& clip, TransferMode mode);
    void clearContent();
    void rebuildPreview();

    bool hasPreview() const { return previewValid; }
    const juce::var& getContent() const { return content; }
    TransferMode getMode() const { return mode; }

    void paint (juce::Graphics& g) override;
    void resized() override { rebuildPreview(); }

private:
    juce::var content;
    TransferMode mode;
    juce::Image preview;
    bool previewValid = false;
};

/** One numbered slot: its chip, "Store" (the current clip into the slot)
    and "Load" (the slot's clip back through onApply). It follows its stored
    item from the first store on. */
class ClipLibraryItemWidget : public juce::Component,
                              private juce::ValueTree::Listener
{
public:
    ClipLibraryItemWidget (State state, int number, ApplyLibraryChip onApply);
    ~ClipLibraryItemWidget() override;

    /** Shows the observed item's clip, or an empty slot. */
    void syncChipFromItem();

    void store();
    void load();

    /** Told the sentence of a store refused (the budget of the kept clip
        and the library, maxClipMemory), for the tool to show. */
    std::function<void (const juce::String&)> onStoreRefused;

    LibraryChipContainer& getChip() { return chip; }
    GadgetButton& getStoreButton() { return storeButton; }
    GadgetButton& getLoadButton() { return loadButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void observe (const ClipLibraryItem& item);
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    State state;
    int number;
    ApplyLibraryChip onApply;
    std::optional<ClipLibraryItem> observed;
    juce::ValueTree observedNode; // the listener lives on this handle
    LibraryChipContainer chip;
    GadgetButton storeButton;
    GadgetButton loadButton;
};

/** The five slots, numbered 1 to 5 from the top, 35 px high with 2 px gaps. */
class ClipLibraryWidget : public juce::Component
{
public:
    ClipLibraryWidget (State state, ApplyLibraryChip onApply);

    /** The slot of number 1 to 5. */
    ClipLibraryItemWidget& getSlot (int number) { return *slots[(size_t) (number - 1)]; }

    void resized() override;

private:
    std::array<std::unique_ptr<ClipLibraryItemWidget>, ClipLibrary::slotCount> slots;
};

/** The left-hand drawer holding the clip library. */
class ClipLibraryDrawer : public juce::Component
{
public:
    ClipLibraryDrawer (State state, ApplyLibraryChip onApply);

    ClipLibraryWidget& getLibrary() { return library; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ClipLibraryWidget library;
};
} // namespace zlt
