// The kit's entry point. A later launch hands its arguments to the kit
// that runs and ends here, before any of the application is built.

#include "app/KitApp.h"
#include "engine/product/ProductRegistry.h"
#include "platform/Display.h"
#include "platform/Places.h"
#include "platform/ProcessProbe.h"
#include "platform/SingleInstance.h"

#include <iostream>

namespace
{
std::unique_ptr<platform::SingleInstance> claimedInstance;
platform::Arguments launchArguments;

juce::JUCEApplicationBase* createKitApp()
{
    auto* app = new KitApp (KitApp::makeApplicationServices());
    app->setSingleInstance (std::move (claimedInstance));
    app->setLaunchArguments (platform::decodeArguments (launchArguments));
    return app;
}
} // namespace

int main (int argc, char* argv[])
{
    // A kit that a test started asks only about the processes started below
    // that test, so another test run's stand-ins of the hosts or a
    // developer's own MuseScore never count. The variable can only narrow
    // what the kit looks at (to a part of this user's processes, the table
    // it reads anyway); unset, the kit reads the machine's table.
    if (const auto startedBelow = platform::processesBelowFromEnvironment(); startedBelow > 0)
        platform::setProcessTable (platform::processesStartedBelow (startedBelow));

    launchArguments = platform::argumentsOf (argc, argv);
    claimedInstance = std::make_unique<platform::SingleInstance> (platform::Places::fromEnvironment());
    const auto role = claimedInstance->claimOrHandOff (launchArguments);
    if (! role.ok())
    {
        std::cerr << "Quorvia Tools: " << role.errorText() << std::endl;
        return 1;
    }
    if (role.get() == platform::SingleInstance::Role::handedOff)
        return 0;

    // JUCE's GUI side stays set up across the application's run (which sets
    // it up once more inside), so the display check below opens the very
    // connection the kit's windows then use: a first launch makes one.
    juce::JUCEApplicationBase::createInstance = &createKitApp;
    const juce::ScopedJuceInitialiser_GUI gui;

    // Without a display the kit could show nothing and would only sit on the
    // lock; it says so and leaves no socket or lock behind.
    if (const auto display = platform::connectDisplay(); ! display.ok())
    {
        claimedInstance->abandon();
        std::cerr << "Quorvia Tools: " << display.errorText() << std::endl;
        return 1;
    }

    // The tools register only in the kit that runs: a later launch has
    // handed its command line over before any of them is built.
    nuv_registerAllProducts();

    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
