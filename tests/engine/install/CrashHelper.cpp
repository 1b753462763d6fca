// Installs the crash handler and raises the signal named on the command line.
// Like the kit, it learns where home is from its environment.

#include "engine/product/CrashHandler.h"
#include "platform/Places.h"
#include "ui/gfx/Dialogs.h"

#include <csignal>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;
    ::unsetenv (CrashHandler::disableVariable);
    CrashHandler::initialize ([boxes = std::make_shared<gfx::KitBoxes>()] (const platform::BoxRequest& question)
                              { return boxes->ask (question); },
                              nullptr,
                              KitPaths (platform::Places::fromEnvironment()));
    std::raise (std::atoi (argv[1]));
    return 3;
}
