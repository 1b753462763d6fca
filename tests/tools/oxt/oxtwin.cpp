// oxtwin: the key editor window's layouts, from the command line.

#include "OxtwinRows.h"

#include "tests/tools/support/DriverSupport.h"

namespace
{
const juce::String usage = juce::String ("usage: oxtwin <subcommand> ...\n") + oxtwin::rowsUsage;
const qvdrv::Driver driver { "oxtwin", usage.toRawUTF8() };
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    return driver.dispatch (argc, argv, { { "rows", oxtwin::rows } });
}
