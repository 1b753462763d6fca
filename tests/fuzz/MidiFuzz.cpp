#include "tests/fuzz/FuzzTargets.h"
#include "tests/tools/zlt/ReferenceMidiNotes.h"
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
    // The reader's notes are the reference's: the same verdict, notes and
    // time signatures for any bytes, the reference reading each message with
    // JUCE's parser and system-exclusive packets by their lengths. Both hold
    // at most the reader's bound of notes, so a file of more is refused by
    // name by both, wherever in it the bound is passed.
    const auto maxNotes = static_cast<size_t> (zlt::MidiReadLimits::maxNotes.value);
    zlt::MidiFileNotes ours, reference;
    const auto read = zlt::readMidiFileNotes (data, size, maxNotes, ours);
    const auto referenceRead = zlttest::readNotesAsTheyShouldRead (data, size, maxNotes, reference);
    if (read != referenceRead || (read == zlt::MidiReadStatus::ok && ! zlttest::differenceBetween (ours, reference).empty()))
        std::abort();

    zlt::parseMidiDataToScorePayload (data, size, zlt::SnapSettings::fromString ("Eighth@3:2"));

    // A second reading: the events as JUCE reads them, written back as a
    // file and read again, must give the same notes. The reader pairs notes
    // itself, so how a file spells its events (running status, note-on
    // velocity 0 or note-off) cannot change what it reads. JUCE reads a
    // system-exclusive message up to the next F7 or status byte, where the
    // reader goes by its length, so only a file whose rewriting reads as the
    // file does is the same music spelt again.
    if (referenceRead != zlt::MidiReadStatus::ok)
        return;
    juce::MemoryInputStream in (data, size, false);
    juce::MidiFile file;
    int fileType = 1;
    if (! file.readFrom (in, false, &fileType) || fileType < 0 || fileType > 2)
        return;
    juce::MemoryOutputStream out;
    if (! file.writeTo (out, fileType))
        return;

    // A damaged file can also hold what JUCE reads but cannot spell again (a
    // data byte with the high bit set, written under running status without
    // its status byte, comes back as a status byte).
    zlt::MidiFileNotes rewritten;
    if (zlttest::readNotesAsTheyShouldRead (out.getData(), out.getDataSize(), maxNotes, rewritten) != zlt::MidiReadStatus::ok
        || ! zlttest::differenceBetween (reference, rewritten).empty())
        return;
    const auto second = zlt::parseMidiDataToScorePayload (out.getData(), out.getDataSize(), zlt::SnapSettings { false, {} });
    if (first.ok() != second.ok())
        std::abort();
    if (first.ok() && juce::JSON::toString (first.get(), true) != juce::JSON::toString (second.get(), true))
        std::abort();
}
} // namespace qvfuzz
