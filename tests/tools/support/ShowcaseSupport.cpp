#include "tests/tools/support/ShowcaseSupport.h"

#include "tests/tools/support/DriverSupport.h"
#include "ui/NuvLookAndFeel.h"

#include <iostream>

namespace qvdrv
{
int runShowcase (int argc, char** argv, const char* name, const char* argument, const std::function<int (const juce::File& folder)>& paint)
{
    if (argc < 2)
    {
        std::cerr << "usage: " << name << " " << argument << "\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    NuvLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    const int result = paint (fileArgument (argv[1]));
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return result;
}
} // namespace qvdrv
