/*
 * Keeps automation settings as named maps of indexed tabs and brings older layouts into that form
 * whenever a wrapper is built. The OxtPreferences constructor gathers stray maps under AUTOMATION,
 * and the AutomationTab constructor turns a config text into properties. Lookups build these tab
 * wrappers, so even a const query can write to the shared tree. Finders answer an invalid tree
 * when nothing matches, while the getOrCreate methods add what is missing.
 */
#include "tools/oxt/preferences/OxtPreferences.h"

#include <map>

namespace oxt::preferences
{
namespace
{
    bool isNonEmptyText (const juce::var& value) { return value.isString() && value.toString().isNotEmpty(); }

    juce::ValueTree firstChild (const juce::ValueTree& parent, const juce::Identifier& type, const juce::Identifier& key, const juce::var& value)
    {
        // An invalid parent has no children to walk, so lookups can be chained without checks. The
        // var comparison converts between number and text, so an index loaded from XML as "3"
        // still matches the int 3.
        for (const auto& child : parent)
            if (child.hasType (type) && child[key] == value)
                return child;

        return {};
    }
} // namespace

//==============================================================================
AutomationTab::AutomationTab (juce::ValueTree tab)
    : tree (std::move (tab))
{
    if (tree.isValid())
        migrateConfigPropertyIfPresent();
}

bool AutomationTab::isConfigured() const
{
    // The show flag and the index don't count, and neither does a value stored as a number instead
    // of text.
    return tree.isValid()
           && (isNonEmptyText (tree[ids::config]) || isNonEmptyText (tree[ids::tabLabel])
               || isNonEmptyText (tree[ids::controlId]) || isNonEmptyText (tree[ids::colorPreset]));
}

void AutomationTab::migrateConfigPropertyIfPresent()
{
    if (! tree.hasProperty (ids::config))
        return;

    const auto text = tree[ids::config].toString();
    if (text.isNotEmpty())
        importLegacyConfigBlob (tree, text);
    else
        tree.removeProperty (ids::config, nullptr);
}

void AutomationTab::importLegacyConfigBlob (juce::ValueTree tab, const juce::String& text)
{
    if (! tab.isValid() || text.isEmpty())
        return;

    const auto body = text.trimCharactersAtStart ("{").trimCharactersAtEnd ("}");
    // The first entry of a repeated key wins, because try_emplace leaves an existing one alone:
    // show:false,show:true gives false.
    std::map<juce::String, juce::String> entries;

    // Commas inside quotes don't split, and neither do quoted colons below. The piece
    // tabLabel:"A:B" becomes the key tabLabel and the value A:B, its quotes trimmed off.
    for (const auto& piece : juce::StringArray::fromTokens (body, ",", "\""))
    {
        const auto parts = juce::StringArray::fromTokens (piece, ":", "\"");
        if (parts.size() < 2 || parts[0].isEmpty())
            continue;

        // Keys keep their quotes: a quoted key is no key the tab knows.
        entries.try_emplace (parts[0].trim(), parts[1].trimCharactersAtStart ("\"").trimCharactersAtEnd ("\""));
    }

    const auto apply = [&] (const char* key, auto&& set)
    {
        if (const auto found = entries.find (key); found != entries.end())
            set (found->second);
    };
    // Anything but the exact text false reads as true.
    apply ("show", [&] (const juce::String& v)
           { tab.setProperty (ids::show, v != "false", nullptr); });
    apply ("controlId", [&] (const juce::String& v)
           { tab.setProperty (ids::controlId, v, nullptr); });
    apply ("tabLabel", [&] (const juce::String& v)
           { tab.setProperty (ids::tabLabel, v, nullptr); });
    apply ("colorPreset", [&] (const juce::String& v)
           { tab.setProperty (ids::colorPreset, v, nullptr); });

    // Removed even when no key was recognised; a config left in place would be parsed again by the
    // next wrapper and overwrite settings changed since.
    tab.removeProperty (ids::config, nullptr);
}

//==============================================================================
Automation::Automation (juce::ValueTree node)
    : tree (std::move (node))
{
}

juce::ValueTree Automation::getAutomationMap (const juce::String& name) const
{
    return firstChild (tree, ids::AUTOMATION_MAP, ids::mapName, name);
}

juce::ValueTree Automation::getOrCreateAutomationMap (const juce::String& name)
{
    auto map = getAutomationMap (name);
    if (! map.isValid())
    {
        map = juce::ValueTree (ids::AUTOMATION_MAP);
        map.setProperty (ids::mapName, name, nullptr);
        tree.appendChild (map, nullptr);
    }
    return map;
}

juce::ValueTree Automation::findTabTree (juce::ValueTree map, int index)
{
    return firstChild (map, ids::TAB, ids::index, index);
}

juce::ValueTree Automation::getOrCreateTabTree (juce::ValueTree map, int index)
{
    auto tab = findTabTree (map, index);
    if (! tab.isValid())
    {
        tab = juce::ValueTree (ids::TAB);
        tab.setProperty (ids::index, index, nullptr);
        map.appendChild (tab, nullptr);
    }
    return tab;
}

bool Automation::hasAutomationMap (const juce::String& name) const
{
    // Wrapping a child converts its old config first, so a label or control found there already
    // counts when isConfigured looks.
    for (const auto& child : getAutomationMap (name))
        if (AutomationTab (child).isConfigured())
            return true;

    return false;
}

AutomationTab Automation::getTab (const juce::String& name, int index) const
{
    // Creates nothing: a missing map or index ends in a wrapper around an invalid tree, which
    // callers can test with isValid.
    return AutomationTab (findTabTree (getAutomationMap (name), index));
}

AutomationTab Automation::getOrCreateTab (const juce::String& name, int index)
{
    return AutomationTab (getOrCreateTabTree (getOrCreateAutomationMap (name), index));
}

//==============================================================================
OxtPreferences::OxtPreferences (juce::ValueTree root)
    : tree (std::move (root))
{
    normalizeAutomationLayout();
}

void OxtPreferences::normalizeAutomationLayout()
{
    // Leaving early keeps an AUTOMATION node from being created when there is nothing to move.
    if (! tree.getChildWithName (ids::AUTOMATION_MAP).isValid())
        return;

    auto automation = getOrCreateAutomation().getValueTree();
    // Walking backwards keeps the remaining indexes valid as children are removed. Root maps A, B
    // are appended as B, A, so of two moved maps with the same name, the later one is found first.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        if (! child.hasType (ids::AUTOMATION_MAP))
            continue;

        // The local child handle keeps the node alive between its removal and the append, which
        // needs it to have no parent.
        tree.removeChild (i, nullptr);
        automation.appendChild (child, nullptr);
    }
}

Automation OxtPreferences::getOrCreateAutomation()
{
    return Automation (tree.getOrCreateChildWithName (ids::AUTOMATION, nullptr));
}
} // namespace oxt::preferences
