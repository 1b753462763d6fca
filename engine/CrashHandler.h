#pragma once

/** Writes a crash log when the kit dies of a signal. */
namespace CrashHandler
{
/** Installs the handler (once per process). */
void initialize();
} // namespace CrashHandler
