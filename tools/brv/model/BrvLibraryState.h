#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace brv
{
/** Brevon's library tree "STATE": the letter filter and, under "ITEM_LIST",
    one "ITEM" per stored diagram in the order they were added. A thin view:
    copies share the tree, so every widget sees the others' changes. */
class BrvLibraryState
{
public:
    static inline const juce::Identifier STATE { "STATE" };
    static inline const juce::Identifier filterLetter { "filterLetter" };

    class ItemList
    {
    public:
        static inline const juce::Identifier ITEM_LIST { "ITEM_LIST" };

        class Item
        {
        public:
            static inline const juce::Identifier ITEM { "ITEM" };
            static inline const juce::Identifier storeName { "storeName" };
            static inline const juce::Identifier fingering { "fingering" };

            Item() : tree (ITEM) {}
            explicit Item (juce::ValueTree t) : tree (std::move (t)) {}

            juce::String getStoreName() const { return tree.getProperty (storeName).toString(); }
            void setStoreName (const juce::String& name) { tree.setProperty (storeName, name, nullptr); }
            juce::String getFingeringText() const { return tree.getProperty (fingering).toString(); }
            void setFingeringText (const juce::String& text) { tree.setProperty (fingering, text, nullptr); }

            juce::ValueTree getTree() const { return tree; }

        private:
            juce::ValueTree tree;
        };

        explicit ItemList (juce::ValueTree t) : tree (std::move (t)) {}

        int size() const { return tree.getNumChildren(); }
        Item getItem (int index) const { return Item (tree.getChild (index)); }
        void addItem (const Item& item) { tree.appendChild (item.getTree(), nullptr); }
        void removeItem (const Item& item) { tree.removeChild (item.getTree(), nullptr); }

        juce::ValueTree getTree() const { return tree; }

    private:
        juce::ValueTree tree;
    };

    BrvLibraryState() : tree (STATE) {}
    explicit BrvLibraryState (juce::ValueTree t) : tree (std::move (t)) {}

    /** The empty text shows every item. */
    juce::String getFilterLetter() const { return tree.getProperty (filterLetter).toString(); }
    void setFilterLetter (const juce::String& letter) { tree.setProperty (filterLetter, letter, nullptr); }

    /** Creates the list on first use, so readers leave it in place. */
    ItemList getOrCreateItemList() { return ItemList (tree.getOrCreateChildWithName (ItemList::ITEM_LIST, nullptr)); }

    juce::ValueTree getTree() const { return tree; }
    juce::ValueTree& getTree() { return tree; } // listeners go here, as with BrvState

private:
    juce::ValueTree tree;
};
} // namespace brv
