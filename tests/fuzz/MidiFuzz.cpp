#include "tests/fuzz/FuzzTargets.h"
#include "tests/tools/zlt/JuceMidiEvents.h"
#include "tools/zlt/midi/MidiEventReader.h"
#include "tools/zlt/midi/MidiFileReader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdlib>

namespace qvfuzz
{
const size_t midiFilesMaxBytes = (size_t) zlt::MidiReadLimits::maxFileBytes.value + 1;

void midiFiles (const std::uint8_t* data, size_t size)
{
    const auto first = zlt::parseMidiDataToScorePayload (data, size, zlt::SnapSettings { false, {} });
    // The reader's events are JUCE's: the same verdict, notes, ends and time
    // signatures for any bytes, JUCE reading the tracks as the format reads
    // them where it refused the file itself.
    zlt::MidiFileEvents ours, juces;
    const auto read = zlt::readMidiFileEvents (data, size, ours);
    if (read != zlttest::readEventsAsTheyShouldRead (data, size, juces) || (read && ! zlttest::differenceBetween (ours, juces).empty()))
        std::abort();

    zlt::parseMidiDataToScorePayload (data, size, zlt::SnapSettings::fromString ("Eighth@3:2"));

    // A second reading: the events as JUCE reads them, written back as a
    // file and read again, must give the same notes. The reader pairs notes
    // itself, so how a file spells its events (running status, note-on
    // velocity 0 or note-off) cannot change what it reads.
    juce::MemoryInputStream in (data, size, false);
    juce::MidiFile file;
    int fileType = 1;
    if (! file.readFrom (in, false, &fileType) || fileType < 0 || fileType > 2)
        return;
    juce::MemoryOutputStream out;
    if (! file.writeTo (out, fileType))
        return;

    // A damaged file can hold what JUCE reads but cannot spell again (a data
    // byte with the high bit set, written under running status without its
    // status byte, comes back as a status byte): only where JUCE reads its
    // own writing as it read the file is the second spelling the same music.
    zlt::MidiFileEvents rewritten;
    if (! zlttest::readEventsThroughJuce (out.getData(), out.getDataSize(), rewritten)
        || ! zlttest::differenceBetween (juces, rewritten).empty())
        return;
    const auto second = zlt::parseMidiDataToScorePayload (out.getData(), out.getDataSize(), zlt::SnapSettings { false, {} });
    if (first.ok() != second.ok())
        std::abort();
    if (first.ok() && juce::JSON::toString (first.get(), true) != juce::JSON::toString (second.get(), true))
        std::abort();
}
} // namespace qvfuzz
