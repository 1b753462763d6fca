#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace oxt::preferences
{
namespace ids
{
    inline const juce::Identifier OXT_PREFERENCES { "OXT_PREFERENCES" };
    inline const juce::Identifier AUTOMATION { "AUTOMATION" };
    inline const juce::Identifier AUTOMATION_MAP { "AUTOMATION_MAP" };
    inline const juce::Identifier TAB { "TAB" };

    inline const juce::Identifier mapName { "mapName" };
    inline const juce::Identifier index { "index" };
    inline const juce::Identifier show { "show" };
    inline const juce::Identifier controlId { "controlId" };
    inline const juce::Identifier tabLabel { "tabLabel" };
    inline const juce::Identifier colorPreset { "colorPreset" };
    inline const juce::Identifier config { "config" };
} // namespace ids

/** One automation TAB {index, show, controlId, tabLabel, colorPreset}; may
    wrap an invalid tree. Wrapping a valid tab converts an old "config" blob
    into the properties at once. */
class AutomationTab
{
public:
    explicit AutomationTab (juce::ValueTree tab);

    juce::ValueTree getValueTree() const { return tree; }
    bool isValid() const { return tree.isValid(); }

    /** The tree exists and one of config, tabLabel, controlId, colorPreset
        is a text that is not empty. */
    bool isConfigured() const;

    /** Reads an old one-text tab ("{show:false,controlId:64,tabLabel:\"SUS\"}")
        into the tab's properties and removes its config; keys that are
        absent leave their properties. Nothing for an invalid tab or an
        empty text. */
    static void importLegacyConfigBlob (juce::ValueTree tab, const juce::String& text);

private:
    void migrateConfigPropertyIfPresent();

    juce::ValueTree tree;
};

/** AUTOMATION: the named maps of automation tabs. */
class Automation
{
public:
    explicit Automation (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** The first map of that name; an invalid tree when none. */
    juce::ValueTree getAutomationMap (const juce::String& name) const;
    juce::ValueTree getOrCreateAutomationMap (const juce::String& name);

    /** The first TAB of the map with that index; an invalid tree when none. */
    static juce::ValueTree findTabTree (juce::ValueTree map, int index);
    static juce::ValueTree getOrCreateTabTree (juce::ValueTree map, int index);

    /** The map exists and one of its tabs is configured. */
    bool hasAutomationMap (const juce::String& name) const;

    AutomationTab getTab (const juce::String& name, int index) const;
    AutomationTab getOrCreateTab (const juce::String& name, int index);

private:
    juce::ValueTree tree;
};

/** OXT_PREFERENCES, the root of "oxt-preferences.xml". Copies share the tree. */
class OxtPreferences
{
public:
    /** Wraps the root and normalises its automation layout. */
    explicit OxtPreferences (juce::ValueTree root);

    juce::ValueTree getValueTree() const { return tree; }

    /** Maps left directly under the root by an older layout move into
        AUTOMATION (walked from the last, so they end up reversed). */
    void normalizeAutomationLayout();

    Automation getOrCreateAutomation();

private:
    juce::ValueTree tree;
};
} // namespace oxt::preferences
