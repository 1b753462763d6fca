#include "tools/zlt/midi/MidiFileWriter.h"

#include "platform/SafeFiles.h"
#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/payload/PayloadKeys.h"
#include "tools/zlt/payload/ScorePayload.h"

namespace zlt
{
namespace
{
    constexpr double microsecondsPerQuarter = 500000.0; // 120 quarter notes a minute

    // The first name that is not blank: the full name, the short name, then
    // "Track " and the staff's number among the staff objects.
    juce::String trackNameOf (const juce::DynamicObject& staff, int staffNumber)
    {
        if (const auto* header = staff.getProperty (keys::header).getDynamicObject())
        {
            for (const auto* key : { &keys::fullInstrumentName, &keys::shortInstrumentName })
            {
                const auto name = header->getProperty (*key).toString().trim();

                if (name.isNotEmpty())
                    return name;
            }
        }

        return "Track " + juce::String (staffNumber);
    }

    // The time signature meta event with the file format's standard clocks:
    // 24 MIDI clocks to a metronome click and 8 thirty-second notes to a
    // quarter. JUCE's own event writes 1 and 96 there. The denominator is
    // written as the power of two at or above it, as JUCE does.
    juce::MidiMessage timeSignatureEvent (int numerator, int denominator)
    {
        int power = 0;
        for (int n = 1; n < denominator && power < 30; n <<= 1)
            ++power;
        const juce::uint8 bytes[] = { 0xff, 0x58, 0x04, static_cast<juce::uint8> (numerator), static_cast<juce::uint8> (power), 24, 8 };
        return juce::MidiMessage (bytes, static_cast<int> (sizeof (bytes)), 0.0);
    }
} // namespace

lang::Outcome<juce::MemoryBlock> writeMidiDataFromScoreData (const juce::var& payload)
{
    using Encoded = lang::Outcome<juce::MemoryBlock>;
    const auto* object = payload.getDynamicObject();

    if (object == nullptr)
        return Encoded::failure ("Score payload is not a JSON object.");

    const auto bars = buildScorePayloadBarTable (object->getProperty (keys::barList));

    if (! bars.ok())
        return bars.failedAs<juce::MemoryBlock>();

    const auto& table = bars->table;
    const auto& index = bars->index;

    juce::MidiFile file;
    file.setTicksPerQuarterNote (midiTicksPerQuarter);

    std::vector<juce::MidiMessage> conductorEvents;
    conductorEvents.push_back (juce::MidiMessage::tempoMetaEvent (static_cast<int> (microsecondsPerQuarter)));

    int lastNumerator = 0;
    int lastDenominator = 0;

    for (const auto& row : table)
    {
        if (row.numerator <= 0 || row.denominator <= 0)
            continue;

        if (row.numerator == lastNumerator && row.denominator == lastDenominator)
            continue;

        conductorEvents.push_back (timeSignatureEvent (row.numerator, row.denominator).withTimeStamp (row.startMidiTicks));
        lastNumerator = row.numerator;
        lastDenominator = row.denominator;
    }

    juce::MidiMessageSequence conductor;
    appendInTimeOrder (conductor, conductorEvents);
    file.addTrack (conductor);

    const auto* staves = object->getProperty (keys::staffList).getArray();

    if (staves == nullptr || staves->isEmpty())
        return Encoded::failure ("Score payload contains no staves to export.");

    int staffNumber = 0;
    // The file is held to its reader's bounds (MidiReadLimits): one the tool
    // would refuse to read back is refused by name, before it is written.
    const auto& maxNotes = MidiReadLimits::maxNotes;
    juce::int64 notes = 0;

    for (const auto& staffValue : *staves)
    {
        const auto* staff = staffValue.getDynamicObject();

        if (staff == nullptr)
            continue;

        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::textMetaEvent (3, trackNameOf (*staff, ++staffNumber)), 0.0);
        appendStaffBarsToMidiTrack (track, staff->getProperty (keys::staffBarList), table, index);

        for (const auto* event : track)
            notes += event->message.isNoteOn() ? 1 : 0;
        if (notes > maxNotes.value)
            return Encoded::failure (maxNotes.errorText ("MIDI file would hold more than " + juce::String (maxNotes.value) + " notes") + ".");

        file.addTrack (track);
    }

    juce::MemoryBlock bytes;
    {
        juce::MemoryOutputStream out (bytes, false);

        if (! file.writeTo (out, 1))
            return Encoded::failure ("Could not encode MIDI file.");

        out.flush();
    }

    if (const auto& maxBytes = MidiReadLimits::maxFileBytes; (juce::int64) bytes.getSize() > maxBytes.value)
        return Encoded::failure (maxBytes.errorText ("MIDI file would be " + juce::String ((juce::int64) bytes.getSize()) + " bytes, larger than "
                                                     + juce::String (maxBytes.value) + " bytes")
                                 + ".");
    return bytes;
}

lang::Outcome<juce::File> writeMidiFileFromScoreData (const juce::File& target, const juce::var& payload)
{
    const auto encoded = writeMidiDataFromScoreData (payload);

    if (! encoded.ok())
        return encoded.failedAs<juce::File>();

    // Through the kit's one safe writer: a link at the path is replaced, not
    // followed, and a file replaced keeps its owner and mode. The folder is
    // the user's choice: one that has gone is not made again. A failure says
    // why in the system's words (a full disk, a folder the user may not
    // write).
    if (const auto why = platform::files::notUtf8Reason (target.getFullPathName()); why.isNotEmpty())
        return lang::Outcome<juce::File>::failure ("Could not write MIDI file to disk: " + why);
    const auto failed = [&target] (const juce::String& why)
    { return lang::Outcome<juce::File>::failure ("Could not write MIDI file to disk: " + target.getFullPathName() + ": " + why); };
    if (! target.getParentDirectory().isDirectory())
        return failed ("its folder has gone");
    if (const auto written = platform::files::replaceFileAtomically (target, encoded->getData(), encoded->getSize()); ! written.ok())
        return failed (platform::files::systemWordsOf (written.errorText()));

    return target;
}
} // namespace zlt
