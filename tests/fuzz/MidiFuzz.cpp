#include "tests/fuzz/FuzzTargets.h"
#include "tools/zlt/midi/MidiFileReader.h"

namespace qvfuzz
{
void midiFiles (const std::uint8_t* data, size_t size)
{
    juce::var payload;
    zlt::parseMidiDataToScorePayload (data, size, payload, zlt::SnapSettings { false, {} });
    zlt::parseMidiDataToScorePayload (data, size, payload, zlt::SnapSettings::fromString ("Eighth@3:2"));
}
} // namespace qvfuzz
