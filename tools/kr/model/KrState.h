#pragma once

#include "tools/kr/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

namespace kr
{
/** Kelvra's state tree ("STATE"): the pages of the last page description
    from the host and the script shown for them. Never stored; the tree is
    also the window's placement. Copies share the tree. Message thread. */
class KrState
{
public:
    /** One page as the host described it ("PAGE"). */
    class Page
    {
    public:
        explicit Page (juce::ValueTree t) : tree (std::move (t)) {}

        /** Bar number of the page's first bar, counted from 1 through the score. */
        int getFirstBar() const { return tree.getProperty (ids::firstBar, 0); }
        int getBarCount() const { return tree.getProperty (ids::barCount, 0); }
        int getSystemCount() const { return tree.getProperty (ids::systemCount, 0); }

        juce::ValueTree getTree() const { return tree; }

    private:
        juce::ValueTree tree;
    };

    /** The pages in page order ("PAGE_LIST"). */
    class PageList
    {
    public:
        explicit PageList (juce::ValueTree t) : tree (std::move (t)) {}

        int size() const { return tree.getNumChildren(); }
        Page operator[] (int i) const { return Page (tree.getChild (i)); }
        void clear() { tree.removeAllChildren (nullptr); }
        void append (int index, int firstBar, int barCount, int systemCount);

        juce::ValueTree getTree() const { return tree; }

    private:
        juce::ValueTree tree;
    };

    KrState() : tree (ids::STATE) {}
    explicit KrState (juce::ValueTree t) : tree (std::move (t)) {}

    int getPageCount() const { return tree.getProperty (ids::pageCount, 0); }
    void setPageCount (int n) { tree.setProperty (ids::pageCount, n, nullptr); }

    /** The empty text when absent. */
    juce::String getLayoutScript() const { return tree.getProperty (ids::layoutScript).toString(); }
    void setLayoutScript (const juce::String& s) { tree.setProperty (ids::layoutScript, s, nullptr); }

    /** Gets the page list, creating it on first use. */
    PageList getPageList();

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};

/** Loads the host's page description (the reply of "init") into the state. */
struct KrStateLoader
{
    /** Whether a reply is a page description the tool takes: an object whose
        pageCount is a non-zero number. Anything else leaves the pages held. */
    static bool isLoadable (const juce::var& reply);

    /** Replaces the pages with those of the reply: page list elements that
        are not objects are skipped, missing numbers read as 0. */
    static void load (KrState state, const juce::var& reply);
};
} // namespace kr
