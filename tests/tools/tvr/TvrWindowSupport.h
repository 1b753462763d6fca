#pragma once

#include "tools/tvr/window/PluginListWidget.h"
#include "tests/support/TestSupport.h"

namespace tvrtest
{
/** Types into the search box: the editor tells its listeners on the next
    turn of the message loop, which this runs. */
inline void search (juce::TextEditor& box, const juce::String& text)
{
    box.setText (text);
    qvtest::runPostedMessages();
}

/** Clicks the row of the key, as the list box reports a click; false when
    the list has no such row. */
inline bool clickRow (tvr::PluginListWidget& list, const juce::String& key)
{
    const auto& rows = list.getRows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.getReference (i).key == key)
        {
            const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
            list.listBoxItemClicked (i, e);
            return true;
        }
    return false;
}
} // namespace tvrtest
