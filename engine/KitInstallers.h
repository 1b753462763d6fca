#pragma once

// The installer's last step: the host plug-ins, MuseScore folders, fonts and
// launchers of every registered tool, with the install report.
namespace engine
{
/** Runs the whole host plug-in install sequence; true when nothing failed. */
bool runHostPluginInstallSequence();

/** Removes the fonts the kit installed for the user; true when all went. */
bool purgeInstalledOsFonts();
} // namespace engine
