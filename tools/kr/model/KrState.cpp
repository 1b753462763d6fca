/*
 * Turns the host's page description into nodes of the state tree. The caller asks isLoadable
 * first, since load clears the old pages without checking the reply itself.
 */
#include "tools/kr/model/KrState.h"

namespace kr
{
void KrState::PageList::append (int index, int firstBar, int barCount, int systemCount)
{
    juce::ValueTree page (ids::PAGE);
    page.setProperty (ids::index, index, nullptr);
    page.setProperty (ids::firstBar, firstBar, nullptr);
    page.setProperty (ids::barCount, barCount, nullptr);
    page.setProperty (ids::systemCount, systemCount, nullptr);
    tree.appendChild (page, nullptr);
}

KrState::PageList KrState::getPageList()
{
    return PageList (tree.getOrCreateChildWithName (ids::PAGE_LIST, nullptr));
}

bool KrStateLoader::isLoadable (const juce::var& reply)
{
    // A missing pageCount reads as false and 0 converts to false, so either refuses the reply.
    return ! reply.isVoid() && reply.isObject() && static_cast<bool> (reply.getProperty (ids::pageCount, false));
}

void KrStateLoader::load (KrState state, const juce::var& reply)
{
    // The state came by value, but ValueTree copies share their node, so the caller's tree
    // changes.
    auto pages = state.getPageList();
    pages.clear();
    // Taken as the host states it, so it can differ from the list's size when elements are
    // skipped.
    state.setPageCount (static_cast<int> (reply.getProperty (ids::pageCount, 0)));

    if (const auto* list = reply.getProperty (ids::pageList, {}).getArray())
        for (const auto& page : *list)
            if (page.isObject())
                pages.append (page.getProperty (ids::index, 0), page.getProperty (ids::firstBar, 0), page.getProperty (ids::barCount, 0), page.getProperty (ids::systemCount, 0));
}
} // namespace kr
