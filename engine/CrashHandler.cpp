#include "engine/CrashHandler.h"

namespace CrashHandler
{
void initialize() {}
} // namespace CrashHandler
