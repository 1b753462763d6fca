#pragma once

// The application's identity, fixed when the program is built.
namespace ProjectInfo
{
/** "Quorvia Tools". */
const char* getProjectName();

/** The release version, for example "2026.11.20". */
const char* getVersionString();
} // namespace ProjectInfo
