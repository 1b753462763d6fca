// The kit's program as the user, the installer and the host plug-ins start
// it. A later launch hands its command line to the kit that runs from here,
// loading little more than the C++ runtime: the kit's own program, with the
// window system, the tools and all they build on, starts only when no kit
// took the command line. It then claims the kit or hands off itself, so a
// kit that starts or ends meanwhile is handled there.

#include "platform/Places.h"
#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>
#include <vector>

#ifndef QV_BUILT_KIT_PROGRAM
 #define QV_BUILT_KIT_PROGRAM ""
#endif

namespace
{
// The kit's own program lies beside this one; a copy of this program made
// elsewhere (by a test) starts the one the build made.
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
    platform::SingleInstance instance (platform::Places::fromEnvironment());
    if (instance.handOffToRunningKit (platform::joinCommandLine (argc, argv)) == platform::SingleInstance::Role::handedOff)
        return 0;

    // The kit takes this program's path for its own (it installs it into the
    // hosts' plug-ins and finds its bundle beside it): the loader names the
    // program after its first argument.
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto kit = kitProgram (self);
    const auto selfPath = self.getFullPathName().toStdString();
    std::vector<char*> args { const_cast<char*> (selfPath.c_str()) };
    for (int i = 1; i < argc; ++i)
        args.push_back (argv[i]);
    args.push_back (nullptr);

    ::execv (kit.getFullPathName().toRawUTF8(), args.data());
    std::cerr << "Quorvia Tools: cannot start " << kit.getFullPathName() << ": " << std::strerror (errno) << std::endl;
    return 1;
}
