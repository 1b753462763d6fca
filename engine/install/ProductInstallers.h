#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class ProductMgr;

/** The host plug-in installation of the tools the product manager can
    make, for the install sequence, into the places of the manager's
    services. Each step records its outcomes in the
    install report, goes on past a failed tool, and answers true when nothing
    it tried failed (or there was nothing to do). A tool created only for an
    installation is released again afterwards. Message thread. */
class ProductInstallers
{
public:
    explicit ProductInstallers (ProductMgr& productMgr) : mgr (productMgr) {}

    /** Writes KWE.plg into the kit root (made when missing) when Sibelius is present. */
    bool installEnginePlgFile();

    /** Writes each Sibelius tool's "QV_" plug-in file when Sibelius is
        present, and removes its older "OXT_" file once the new one is written. */
    bool installRequiredSibeliusPluginFiles (std::vector<juce::String> codes);

    /** Writes the plug-in folder of each MuseScore tool when MuseScore 4 is present. */
    bool installRequiredMuseScorePluginFiles (std::vector<juce::String> codes);

    /** Makes the launcher of each standalone tool when the kit runs as the
        standalone application. */
    bool installRequiredStandaloneShortcuts (std::vector<juce::String> codes);

private:
    ProductMgr& mgr;
};
