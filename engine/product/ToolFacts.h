#pragma once

#include "engine/comm/HostKind.h"

/** The hosts a tool serves. */
struct ToolHosts
{
    bool sibelius = true;
    bool museScore = false;
    bool standAlone = false;

    /** Whether a summons from that host may open the tool (None: a
        stand-alone launch). */
    constexpr bool serves (comm::HostKind host) const
    {
        switch (host)
        {
            case comm::HostKind::None: return standAlone;
            case comm::HostKind::Sibelius: return sibelius;
            case comm::HostKind::MuseScore: return museScore;
        }
        return false;
    }
};

/** What the kit knows of a tool before it runs: one row per tool, declared
    beside the tool's class (its `facts`) and read by the registry, the
    installers, the launchers and the product manager. The pictures and the
    MuseScore plug-in are named by their embedded resource, so that a row
    stays a constant. */
struct ToolFacts
{
    const char* code = "";         ///< the product code, upper case ("OXT")
    const char* internalName = ""; ///< names the tool's folders and its "QV_<name>.plg"
    const char* displayName = "";  ///< the name users see
    ToolHosts hosts;
    /** Whether the tool keeps the kit alive once its summoning host is gone. */
    bool outlivesHost = false;
    /** Whether the tool's open window keeps the kit running while one of
        its hosts runs (isInterfaceOpen answers it). */
    bool windowKeepsKit = false;
    /** The cover picture; null: the kit's generic cover. */
    const char* cover = nullptr;
    /** The stand-alone launcher's icon; null: the tool has none of its own. */
    const char* standaloneIcon = nullptr;
    /** The folder of the MuseScore plug-in: "<folder>/<internal name>.qml"
        and the folder's other files; null: the tool carries none. */
    const char* museScorePlugin = nullptr;
};
