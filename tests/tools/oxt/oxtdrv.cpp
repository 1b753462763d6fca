// oxtdrv: runs Oxtera's audio side from the command line.

#include "tools/oxt/audio/PeakBuilder.h"
#include "tools/oxt/audio/PeaksIo.h"
#include "tools/oxt/audio/TempoMap.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/model/Ids.h"

#include "tests/tools/support/DriverSupport.h"

namespace
{
const qvdrv::Driver driver { "oxtdrv", "usage: oxtdrv <subcommand> ...\n"
                                       "  tempo-map <description.json> <tick> <seconds>\n"
                                       "                          the tick reached that many seconds after the tick on the\n"
                                       "                          tempo curve of a score description (as \"retrieveScore\" answers)\n"
                                       "  peaks <wav> <out>       writes the peaks file of the audio file; prints its sizes\n" };

int tempoMap (const juce::StringArray& args)
{
    if (args.size() != 3)
        return driver.fail ("tempo-map takes a description, a tick and seconds");

    juce::String text;
    if (! qvdrv::readFile (args[0], text))
        return driver.fail ("no such file: " + args[0]);

    const auto description = juce::JSON::parse (text);
    oxt::Score score { juce::ValueTree (oxt::ids::SCORE) };
    if (! description.isObject() || ! oxt::score::io::ScoreLoader (score).decode (description, oxt::score::io::DecodeMode::Full).wholeScore)
        return driver.fail ("not a score description: " + args[0]);

    const auto tick = args[1].getIntValue();
    const auto seconds = args[2].getDoubleValue();
    qvdrv::printObject ({ { "tick", oxt::TempoMap::fromScore (score).tickAtSecondsFrom (tick, seconds) } });
    return 0;
}

int peaks (const juce::StringArray& args)
{
    if (args.size() != 2)
        return driver.fail ("peaks takes an audio file and the file to write");

    const auto source = qvdrv::fileArgument (args[0]);
    const auto buffer = oxt::PeakBuilder::build (source, {});
    if (buffer == nullptr)
        return driver.fail ("cannot read audio from " + args[0]);

    if (! oxt::sidecar::PeaksIo::write (qvdrv::fileArgument (args[1]), *buffer))
        return driver.fail ("cannot write " + args[1]);

    qvdrv::printObject ({ { "lengthInSamples", buffer->getLengthInSamples() },
                          { "numChannels", buffer->getNumChannels() },
                          { "sampleRate", buffer->getSampleRate() },
                          { "peaks", (int) buffer->getLevels()[0].mins.size() } });
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    return driver.dispatch (argc, argv, { { "tempo-map", tempoMap }, { "peaks", peaks } });
}
