// The kit's program as the user, the installer and the host plug-ins start
// it. A later launch hands its arguments to the kit that runs from here,
// loading little more than the C++ runtime: the kit's own program, with the
// window system, the tools and all they build on, starts only when no kit
// took the arguments. It then claims the kit or hands off itself, so a
// kit that starts or ends meanwhile is handled there.

#include "platform/Places.h"
#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>

#ifndef QV_BUILT_KIT_PROGRAM
 #define QV_BUILT_KIT_PROGRAM ""
#endif

namespace
{
// The kit's own program lies beside this one (the file itself, whatever
// link it was started through); a copy of this program made elsewhere (by a
// test) starts the one the build made.
juce::File kitProgram (const juce::File& self)
{
    const auto beside = self.getSiblingFile ("quorvia-tools-kit");
    if (beside.existsAsFile())
        return beside;
    return juce::File (QV_BUILT_KIT_PROGRAM);
}
} // namespace

int main (int argc, char* argv[])
{
    // One short try: the running kit answers from a thread of its own at
    // once. A kit that is starting, ending or stuck is the kit's own
    // program's to wait for.
    platform::SingleInstance instance (platform::Places::fromEnvironment(), "kit", 1000);
    if (instance.handOffToRunningKit (platform::argumentsOf (argc, argv)).ok())
        return 0;

    // The arguments go on unchanged, the first included: the kit takes its
    // own path from it (the loader names the program after it), so it
    // installs this program's path into the hosts' plug-ins and finds its
    // bundle beside this program, as when it was started directly.
    const auto kit = kitProgram (juce::File::getSpecialLocation (juce::File::hostApplicationPath));
    ::execv (kit.getFullPathName().toRawUTF8(), argv);
    std::cerr << "Quorvia Tools: cannot start " << kit.getFullPathName() << ": " << std::strerror (errno) << std::endl;
    return 1;
}
