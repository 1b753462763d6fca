#pragma once

#include <juce_core/juce_core.h>

class ProductMgr;

// The installer's last step and the hub's reinstall: the host plug-ins,
// MuseScore folders, fonts and launchers of every registered tool, with the
// install report.
namespace engine
{
/** Runs the install sequence for every registered tool but the assistant
    (CVT), through the product manager and into the places of its services,
    and writes the install report. Message thread. */
void installHostPluginsForAllProducts (ProductMgr& productMgr);

/** The text escaped for a QML (JavaScript) string literal in single or
    double quotes: backslash, both quotes, line breaks, other control
    characters and the two Unicode line separators. */
juce::String escapeForQmlStringLiteral (const juce::String& text);

/** A tool's MuseScore plug-in text as the installer writes it for the kit's
    executable at exePath: "[NUV_APP_PATH]" replaced by the path, with "/"
    for the system's separator (a backslash on Linux is part of a name and
    stays) and escaped for a string literal. */
juce::String museScorePluginText (const juce::String& contents, const juce::String& exePath);
} // namespace engine
