// The floor of a later launch: a JUCE process that sets up JUCE's GUI side,
// as every kit process does, and exits.

#include <juce_events/juce_events.h>

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    return 0;
}
