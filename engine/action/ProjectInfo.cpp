/*
 * Returns the name and version that the build's macros supply.
 */
#include "engine/action/ProjectInfo.h"

namespace ProjectInfo
{
const char* getProjectName() { return QV_PROJECT_NAME; }
const char* getVersionString() { return QV_VERSION_STRING; }
} // namespace ProjectInfo
