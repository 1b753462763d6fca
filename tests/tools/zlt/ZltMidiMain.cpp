// zlt-midi: a test front over Zeltran's MIDI writer, reader and paste
// conversions, for checks made with outside tools (mido, midicsv, jq).
//
//   zlt-midi write PAYLOAD.json OUT.mid
//   zlt-midi read [--snap TEXT] [--summary] FILE...
//   zlt-midi convert --paste PAYLOAD.json
//   zlt-midi convert --musescore DIVISION PAYLOAD.json
//
// On failure the message goes to standard output and the exit code is 1.

#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/midi/MidiFileWriter.h"
#include "tools/zlt/payload/PayloadConversions.h"
#include "tools/zlt/payload/ScorePayload.h"

#include <iostream>

namespace
{
int usage()
{
    std::cout << "usage: zlt-midi write PAYLOAD.json OUT.mid\n"
                 "       zlt-midi read [--snap TEXT] [--summary] FILE...\n"
                 "       zlt-midi convert --paste PAYLOAD.json\n"
                 "       zlt-midi convert --musescore DIVISION PAYLOAD.json\n";
    return 2;
}

int fail (const juce::String& message)
{
    std::cout << message << std::endl;
    return 1;
}

juce::File argumentFile (const juce::String& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
}

bool readJson (const juce::String& argument, juce::var& value)
{
    return juce::JSON::parse (argumentFile (argument).loadFileAsString(), value).wasOk();
}

void printJson (const juce::var& value)
{
    std::cout << juce::JSON::toString (value, false) << std::endl;
}

int write (const juce::StringArray& args)
{
    if (args.size() != 3)
        return usage();

    juce::var payload;

    if (! readJson (args[1], payload))
        return fail ("Could not read the payload as JSON.");

    const auto result = zlt::writeMidiFileFromScoreData (argumentFile (args[2]), payload);
    return result.ok() ? 0 : fail (result.errorText());
}

int read (const juce::StringArray& args)
{
    // Snapping stays off unless a snap text is given. A summary is the
    // payload's counts alone, for a read whose memory is measured, which the
    // payload's text would double.
    zlt::SnapSettings snap { false, {} };
    auto summary = false;
    juce::Array<juce::File> files;

    for (int i = 1; i < args.size(); ++i)
    {
        if (args[i] == "--snap" && i + 1 < args.size())
            snap = zlt::SnapSettings::fromString (args[++i]);
        else if (args[i] == "--summary")
            summary = true;
        else
            files.add (argumentFile (args[i]));
    }

    const auto read = zlt::parseMidiFilesToScorePayload (files, snap);

    if (! read.ok())
        return fail (read.errorText());

    if (summary)
    {
        auto notes = 0;
        const auto* staves = read.get()["staffList"].getArray();
        for (const auto& staff : *staves)
            notes += staff["noteList"].size();
        std::cout << "staves " << staves->size() << " notes " << notes << " totalTicks " << (int) read.get()["totalTicks"] << std::endl;
    }
    else
        printJson (read.get());

    for (const auto& passedOver : read.getDiagnostics())
        std::cout << passedOver.toString() << std::endl;

    return 0;
}

int convert (const juce::StringArray& args)
{
    const auto toMuseScore = args.size() == 4 && args[1] == "--musescore";

    if (! toMuseScore && ! (args.size() == 3 && args[1] == "--paste"))
        return usage();

    juce::var payload;

    if (! readJson (args[args.size() - 1], payload))
        return fail ("Could not read the payload as JSON.");

    // A fetched clip is turned into the import form first, as a paste does.
    if (zlt::isExportScorePayload (payload))
        payload = zlt::exportPayloadToImportPayload (payload);

    const auto converted = toMuseScore ? zlt::importPayloadToMuseScorePaste (payload, args[2].getIntValue())
                                       : zlt::buildPasteMidiContent (payload);

    if (converted.isVoid())
        return fail ("Could not convert clip for paste.");

    printJson (converted);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty())
        return usage();

    if (args.size() == 1 && (args[0] == "help" || args[0] == "--help"))
    {
        usage();
        return 0;
    }

    if (args[0] == "write")
        return write (args);

    if (args[0] == "read")
        return read (args);

    if (args[0] == "convert")
        return convert (args);

    return usage();
}
