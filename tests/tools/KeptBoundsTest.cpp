// Every kind of file the kit keeps, at the largest its reader takes: written,
// and read back as it was. One past it is refused by the limit's name before
// anything is written, and the file already there stays: the kit wrote what
// its readers then refused (Zeltran's clip in its state file, Oxtera's media
// pool indented past its bound), and the next opening lost it.

#include "engine/comm/Comm.h"
#include "engine/text/KeptFile.h"
#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"
#include "platform/AudioFiles.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/SourceScan.h"
#include "tests/support/TestSupport.h"
#include "tools/cvt/service/TurnLogger.h"
#include "tools/omv/pipeline/Pipeline.h"
#include "tools/oxt/audio/PeaksIo.h"
#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/io/MediaPoolIo.h"
#include "tools/oxt/io/SidecarJsonFile.h"
#include "tools/oxt/io/SidecarKeys.h"
#include "tools/oxt/model/Ids.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/vd/io/AudioConversion.h"
#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/midi/MidiFileWriter.h"
#include "tools/zlt/model/ClipText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <juce_audio_formats/juce_audio_formats.h>
#include <regex>
#include <set>

namespace
{
// A file of the kit's, written through its writer and read through its reader.
struct Shape
{
    const char* what;
    // Writes the largest value (past: one more) and answers the refusal, empty when written.
    std::function<juce::String (const juce::File&, bool past)> write;
    // Whether the file reads back as what the largest value wrote.
    std::function<bool (const juce::File&)> readsBack;
    const char* limit; // the name a refusal gives
    // The product sources whose writes the row stands for.
    std::vector<std::string> writers;
    // Where the file lies in the test's folder; empty: "kept.file".
    std::function<juce::File (const juce::File& folder)> where = {};
};

juce::int64 stateFileBytes (const juce::ValueTree& tree) { return (juce::int64) text::toCrLfUtf8 (tree.toXmlString()).getSize(); }

juce::String refusalOf (const lang::Outcome<juce::File>& written) { return written.ok() ? juce::String() : written.errorText(); }

// A state tree whose one text fills its file to `bytes`.
juce::ValueTree stateOfBytes (juce::int64 bytes)
{
    juce::ValueTree tree ("STATE");
    tree.setProperty ("text", juce::String(), nullptr);
    const auto base = stateFileBytes (tree);
    tree.setProperty ("text", juce::String::repeatedString ("a", (int) (bytes - base)), nullptr);
    return tree;
}

juce::ValueTree stateOfElements (int elements)
{
    juce::ValueTree tree ("STATE");
    for (int i = 1; i < elements; ++i)
        tree.appendChild (juce::ValueTree ("a"), nullptr);
    return tree;
}

juce::ValueTree stateOfDepth (int depth)
{
    juce::ValueTree root ("STATE");
    auto at = root;
    for (int i = 1; i < depth; ++i)
    {
        juce::ValueTree inner ("a");
        at.appendChild (inner, nullptr);
        at = inner;
    }
    return root;
}

// Distinct names: the root's type and the attributes of its children, as
// many to an element as an element may have.
juce::ValueTree stateOfNames (int names)
{
    juce::ValueTree root ("STATE");
    juce::ValueTree element;
    for (int i = 1; i < names; ++i)
    {
        if (! element.isValid() || element.getNumProperties() == text::maxOutsideAttributes.value)
        {
            element = juce::ValueTree ("STATE");
            root.appendChild (element, nullptr);
        }
        element.setProperty ("n" + juce::String (i), 1, nullptr);
    }
    return root;
}

// The one state of each shape last written, to compare what is read back.
juce::ValueTree lastState;

const std::vector<std::string> stateWriters { "engine/text/TextUtils.cpp", "engine/product/ShellHelpers.cpp", "engine/product/AppState.cpp" };

Shape stateShape (const char* what, std::function<juce::ValueTree (bool past)> make, const char* limit)
{
    return { what,
             [make] (const juce::File& file, bool past)
             {
                 const auto tree = make (past);
                 if (! past)
                     lastState = tree;
                 return refusalOf (text::writeStateFile (file, tree));
             },
             [] (const juce::File& file)
             {
                 const auto read = text::readStateFile (file);
                 return read.getDiagnostics().empty() && read->tree.isEquivalentTo (lastState);
             },
             limit,
             stateWriters };
}

// A media pool of `items` sources, each named and sized alike.
juce::ValueTree poolOf (int items)
{
    static const auto source = oxt::MediaItem::fromJson (
        text::parseOutsideJson (R"({"id": "", "location": "external", "path": "/home/user/Audio/Take.wav", "displayName": "Take",
                                    "sampleRate": 48000.0, "numChannels": 2, "lengthInSamples": 123456789, "status": "ok"})")
            .get(),
        oxt::sidecar::key::source);
    juce::ValueTree node (oxt::ids::MEDIA_REGISTRY);
    for (int i = 0; i < items; ++i)
    {
        auto item = source.createCopy();
        item.setProperty (oxt::ids::mediaId, "m" + juce::String (i).paddedLeft ('0', 8), nullptr);
        node.appendChild (item, nullptr);
    }
    return node;
}

juce::int64 poolBytes (int items) { return (juce::int64) oxt::sidecar::MediaPoolIo::encode (oxt::MediaRegistry (poolOf (items))).getNumBytesAsUTF8(); }

// The most sources a pool's file holds.
int mostPoolItems()
{
    const auto perItem = poolBytes (2) - poolBytes (1);
    return (int) ((text::maxSidecarFileBytes.value - poolBytes (0)) / perItem);
}
} // namespace

namespace
{
// Zeltran's export payload of `notes` notes, chords of a hundred pitches a
// bar; every chord is one shared array, so the payload costs little beside
// the file.
juce::var exportPayloadOf (int notes)
{
    constexpr int chord = 100;
    juce::Array<juce::var> pitches;
    for (int p = 0; p < chord; ++p)
    {
        auto* note = new juce::DynamicObject();
        note->setProperty ("pitch", 10 + p);
        note->setProperty ("tied", false);
        pitches.add (juce::var (note));
    }
    const juce::var noteList (pitches);
    juce::Array<juce::var> barList, staffBars;
    for (int bar = 1; bar <= notes / chord; ++bar)
    {
        auto* row = new juce::DynamicObject();
        row->setProperty ("barNumber", bar);
        row->setProperty ("meter", "4/4");
        row->setProperty ("length", 1024);
        barList.add (juce::var (row));
        auto* pot = new juce::DynamicObject();
        pot->setProperty ("position", 0);
        pot->setProperty ("duration", 256);
        pot->setProperty ("voice", 1);
        pot->setProperty ("noteList", noteList);
        auto* staffBar = new juce::DynamicObject();
        staffBar->setProperty ("barNumber", bar);
        staffBar->setProperty ("potList", juce::Array<juce::var> { juce::var (pot) });
        staffBar->setProperty ("commandList", juce::Array<juce::var>());
        staffBars.add (juce::var (staffBar));
    }
    auto* staff = new juce::DynamicObject();
    staff->setProperty ("staffBarList", staffBars);
    auto* payload = new juce::DynamicObject();
    payload->setProperty ("barList", barList);
    payload->setProperty ("staffList", juce::Array<juce::var> { juce::var (staff) });
    return juce::var (payload);
}

int notesOf (const juce::var& importPayload)
{
    int notes = 0;
    if (const auto* staves = importPayload["staffList"].getArray())
        for (const auto& staff : *staves)
            notes += staff["noteList"].size();
    return notes;
}

// A PDF of one page of exactly `bytes` bytes: its content stream fills it.
std::string pdfOfBytes (juce::int64 bytes)
{
    const std::string head = "%PDF-1.4\n1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1>>\nendobj\n"
                             "3 0 obj\n<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R>>\nendobj\n";
    const auto tail = [] (juce::int64 length, size_t at4)
    {
        const auto lengthText = std::to_string (length);
        char xref[160];
        std::snprintf (xref, sizeof (xref), "xref\n0 5\n0000000000 65535 f \n0000000009 00000 n \n0000000056 00000 n \n0000000111 00000 n \n%010zu 00000 n \n", at4);
        return std::make_pair (lengthText, std::string (xref));
    };
    // The stream's length is what is left once every other byte is laid.
    juce::int64 data = bytes;
    for (int round = 0; round < 3; ++round)
    {
        const auto [lengthText, xref] = tail (data, head.size());
        const std::string object = "4 0 obj\n<</Length " + lengthText + ">>\nstream\n";
        const std::string end = "\nendstream\nendobj\n";
        const std::string trailer = "trailer\n<</Size 5 /Root 1 0 R>>\nstartxref\n" + std::to_string (head.size() + object.size() + (size_t) data + end.size()) + "\n%%EOF\n";
        data = bytes - (juce::int64) (head.size() + object.size() + end.size() + xref.size() + trailer.size());
    }
    const auto [lengthText, xref] = tail (data, head.size());
    const std::string object = "4 0 obj\n<</Length " + lengthText + ">>\nstream\n";
    const std::string end = "\nendstream\nendobj\n";
    const auto at = head.size() + object.size() + (size_t) data + end.size();
    std::string pdf;
    pdf.reserve ((size_t) bytes);
    pdf += head;
    pdf += object;
    pdf.append ((size_t) data, ' ');
    pdf += end + xref + "trailer\n<</Size 5 /Root 1 0 R>>\nstartxref\n" + std::to_string (at) + "\n%%EOF\n";
    return pdf;
}

// A stem of that many channels, a tenth of a second at 8 kHz, written by JUCE.
bool writeStem (const juce::File& file, int channels)
{
    juce::AiffAudioFormat aiff;
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (stream->failedToOpen())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (aiff.createWriterFor (stream.get(), 8000.0, (unsigned int) channels, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    juce::AudioBuffer<float> tone (channels, 800);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (c, i, 0.25f * std::sin ((float) (i * (c + 1)) * 0.01f));
    return writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
}

// A FLAC whose header claims the most samples its field holds, padded past
// the megabyte at which the reader's cut (maxFramesPerCompressedByte) lets
// it make a WAV larger than any audio file the kit reads.
bool writeFlacClaimingTooMuch (const juce::File& file)
{
    juce::FlacAudioFormat flac;
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        // Stereo, 24 bits: the most frames JUCE's reader of FLAC gives then
        // make a WAV past the bound, where a mono one of 16 bits made 8 GB.
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream.get(), 44100.0, 2, 24, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release();
        juce::AudioBuffer<float> tone (2, 4410);
        tone.clear();
        if (! writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()))
            return false;
    }
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 26 || std::memcmp (bytes.getData(), "fLaC", 4) != 0)
        return false;
    // STREAMINFO's total samples: the low 36 bits of the eight bytes at 18.
    auto* info = static_cast<juce::uint8*> (bytes.getData()) + 18;
    info[3] |= 0x0f;
    for (int i = 4; i < 8; ++i)
        info[i] = 0xff;
    bytes.setSize (bytes.getSize() + (3 << 19), true);
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

// The most peaks whose file the reader takes: n finest peaks, and the two
// coarser levels made from them.
juce::int64 peaksFileBytes (juce::int64 n) { return 48 + 24 + 2 * (n + (n + 7) / 8 + (n + 63) / 64); }

juce::int64 mostPeaks()
{
    juce::int64 n = (oxt::sidecar::PeaksIo::maxFileBytes.value - 72) / 2 * 64 / 73;
    while (peaksFileBytes (n + 1) <= oxt::sidecar::PeaksIo::maxFileBytes.value)
        ++n;
    while (peaksFileBytes (n) > oxt::sidecar::PeaksIo::maxFileBytes.value)
        --n;
    return n;
}

oxt::AudioWaveformBuffer peaksOf (juce::int64 n)
{
    oxt::AudioWaveformBuffer buffer;
    std::vector<juce::int8> mins ((size_t) n, -3), maxs ((size_t) n, 5);
    buffer.set (oxt::AudioWaveformBuffer::buildLevels (std::move (mins), std::move (maxs)), n * oxt::AudioWaveformBuffer::finestSamplesPerPeak, 1, 48000.0, {});
    return buffer;
}

// Tovrin's engine folder inside the test's, and a catalogue over it.
struct Engine
{
    juce::File dir;
    tvr::PloguePathsSvc paths { dir };
    qvtest::FakeProcessTable processes; // Sibelius does not run
    tvr::PloguePluginCatalogMgr catalogue { paths, [] { return juce::Time (2026, 2, 5, 14, 7, 9, 123, true); } };

    explicit Engine (const juce::File& folder) : dir (folder.getChildFile ("PlogueEngine")) { dir.createDirectory(); }

    juce::File file (const char* name) const { return dir.getChildFile (name); }
    static void put (const juce::File& f, const std::string& bytes) { f.replaceWithData (bytes.data(), bytes.size()); }
};

const std::string auKnown = "33;1;11;22;a;b;c;d;Acme;Synth;z\n44;1;1;1;a;b;c;d;V;Vee;z\n";

// A filter of rows a megabyte long (so that the listing has few units to
// name), `bytes` in all.
std::string filterOfBytes (juce::int64 bytes)
{
    std::string filter;
    for (int row = 0; (juce::int64) filter.size() < bytes; ++row)
    {
        const auto start = "m" + std::to_string (row) + ";aufx;s;0;";
        const auto room = bytes - (juce::int64) filter.size() - (juce::int64) start.size() - 1;
        filter += start + std::string ((size_t) juce::jlimit ((juce::int64) 0, (juce::int64) (1 << 20), room), 'r') + "\n";
    }
    return filter;
}

// What a blacklist of Acme adds to a filter, as the catalogue writes it.
juce::int64 bytesABlacklistAdds()
{
    qvtest::TempFolder scratch;
    Engine e (scratch.get());
    Engine::put (e.file ("au_x64.cache"), auKnown);
    Engine::put (e.file ("au_filter_x64.cache"), filterOfBytes (100));
    e.catalogue.refresh();
    e.catalogue.applyBlacklist ({ "11;22;33" });
    return e.file ("au_filter_x64.cache").getSize() - 100;
}

struct RecordingHandler : IProductMessageHandler
{
    void processHostMessageStr (juce::String, juce::String, juce::String) override {}
};

// The host link's guest outbox filled with lines the engine has not taken,
// `bytes` in all.
std::string outboxOfBytes (juce::int64 bytes)
{
    std::string outbox;
    while ((juce::int64) outbox.size() < bytes)
    {
        const std::string start = "G0:KWE.Pad|";
        const auto room = bytes - (juce::int64) outbox.size() - (juce::int64) start.size() - 2;
        outbox += start + std::string ((size_t) juce::jlimit ((juce::int64) 0, (juce::int64) 4096, room), 'p') + "\r\n";
    }
    return outbox;
}

// The rows of the files that the tools write besides their state.
std::vector<Shape> moreKindsOfFile()
{
    std::vector<Shape> shapes;

    // The assistant's usage log: a line that takes it past its rotation
    // moves the log to ".1" first; one its reader would refuse is refused
    // before anything moves, so the older ".1" is never lost for it.
    shapes.push_back (
        { "the usage log at its read limit, its older lines in \".1\"",
          [] (const juce::File& file, bool past)
          {
              const auto log = text::KeptFile::in (file.getParentDirectory(), file.getFileName(), cvt::UsageLogFiles::logRules());
              if (! past)
                  file.replaceWithText (juce::String::repeatedString ("o", (int) cvt::UsageLogFiles::rotateAboveBytes + 1));
              return refusalOf (log->appendLine (juce::String::repeatedString ("l", (int) text::maxStateFileBytes.value - 1 + (past ? 1 : 0))));
          },
          [] (const juce::File& file)
          {
              const auto older = text::KeptFile::in (file.getParentDirectory(), file.getFileName() + ".1")->readText();
              const auto log = text::KeptFile::in (file.getParentDirectory(), file.getFileName(), cvt::UsageLogFiles::logRules())->readText();
              return older.ok() && older->length() == (int) cvt::UsageLogFiles::rotateAboveBytes + 1 && log.ok()
                     && log->length() == (int) text::maxStateFileBytes.value;
          },
          "maxStateFileBytes",
          { "tools/cvt/service/TurnLogger.cpp" },
          [] (const juce::File& folder) { return folder.getChildFile (cvt::UsageLogFiles::logName); } });

    // Zeltran's clip and library items, each in a file of its own, as the
    // tool declares them.
    shapes.push_back (
        { "Zeltran's clip of the most bytes",
          [] (const juce::File& file, bool past)
          {
              // Its bytes as the clip's text writes them, a line of one
              // character, without a text of that size beside them.
              const auto clip = text::KeptFile::in (file.getParentDirectory(), file.getFileName(), { .readLimit = zlt::maxClipFileBytes });
              const std::string bytes ((size_t) zlt::maxClipFileBytes.value + (past ? 1 : 0), 'z');
              return refusalOf (clip->replaceBytes (bytes.data(), bytes.size()));
          },
          [] (const juce::File& file)
          {
              const auto read = text::KeptFile::in (file.getParentDirectory(), file.getFileName(), { .readLimit = zlt::maxClipFileBytes })->readText();
              return read.ok() && read->length() == (int) zlt::maxClipFileBytes.value;
          },
          "maxClipFileBytes",
          { "tools/zlt/Zeltran.cpp" } });

    // Zeltran's MIDI files, the drag file among them, read back by the
    // tool's reader: 640,000 notes were written with exit 0 and then
    // refused "(limit maxMidiNotes)" on reading.
    shapes.push_back (
        { "Zeltran's MIDI file of the most notes",
          [] (const juce::File& file, bool past)
          {
              const auto written = zlt::writeMidiFileFromScoreData (file, exportPayloadOf (past ? 640000 : zlt::MidiReadLimits::maxNotes.value));
              return written.ok() ? juce::String() : written.errorText();
          },
          [] (const juce::File& file)
          {
              const auto read = zlt::parseMidiFileToScorePayload (file, { false, {} });
              return read.ok() && notesOf (read.get()) == zlt::MidiReadLimits::maxNotes.value;
          },
          "maxMidiNotes",
          { "tools/zlt/midi/MidiFileWriter.cpp" } });

    // Omvelle's rounded copy, which it must be able to open again.
    shapes.push_back (
        { "Omvelle's rounded PDF of the most bytes",
          [] (const juce::File& file, bool past)
          {
              const auto written = omv::pipeline::Pipeline::write (file, pdfOfBytes (omv::pipeline::Pipeline::maxPdfFileBytes.value + (past ? 1 : 0)));
              return written.ok() ? juce::String() : written.errorText();
          },
          [] (const juce::File& file)
          {
              const auto opened = omv::pipeline::Pipeline::open (file);
              return file.getSize() == omv::pipeline::Pipeline::maxPdfFileBytes.value && opened.ok() && opened.get()->getPages().size() == 1;
          },
          "maxPdfFileBytes",
          { "tools/omv/pipeline/Pipeline.cpp" },
          [] (const juce::File& folder) { return folder.getChildFile ("Score - Rounded.pdf"); } });

    // Vardex's stems: the most channels the reader of audio takes, and a
    // source whose audio would make a stem past the bytes it takes.
    shapes.push_back (
        { "Vardex's stem of the most channels",
          [] (const juce::File& file, bool past)
          {
              const auto source = file.withFileExtension (past ? ".flac" : ".aiff");
              if (! (past ? writeFlacClaimingTooMuch (source) : writeStem (source, (int) platform::files::maxAudioChannels.value)))
                  return juce::String ("no source");
              juce::String why;
              const auto outcome = vd::io::convertToFileFormat (source, "Wav", file.getParentDirectory(), {}, &why);
              source.deleteFile();
              return outcome == vd::io::ConversionOutcome::converted ? juce::String() : why;
          },
          [] (const juce::File& file)
          {
              juce::AudioFormatManager formats;
              formats.registerBasicFormats();
              const auto read = platform::files::openAudioFile (formats, file, true);
              return read.reader != nullptr && read.reader->numChannels == platform::files::maxAudioChannels.value && read.reader->lengthInSamples == 800;
          },
          "maxAudioFileBytes",
          { "tools/vd/io/AudioConversion.cpp" },
          [] (const juce::File& folder) { return folder.getChildFile ("Stem.wav"); } });

    // Oxtera's peaks files beside a score.
    shapes.push_back (
        { "Oxtera's peaks file of the most peaks",
          [] (const juce::File& file, bool past)
          {
              const auto written = oxt::sidecar::PeaksIo::write (file, peaksOf (mostPeaks() + (past ? 1 : 0)));
              return written.ok() ? juce::String() : written.errorText();
          },
          [] (const juce::File& file)
          {
              oxt::AudioWaveformBuffer read;
              return oxt::sidecar::PeaksIo::read (file, read) && (juce::int64) read.getLevels().front().mins.size() == mostPeaks()
                     && file.getSize() == peaksFileBytes (mostPeaks());
          },
          "maxPeaksFileBytes",
          { "tools/oxt/audio/PeaksIo.cpp" } });

    // Tovrin's change of the plug-in engine's caches: a blacklist whose
    // filter would end at the bound is written and listed after; one that
    // would pass it is refused by name before a backup, a record or a cache
    // is written (the filter had been written past it, and every later
    // listing refused it, the user's plug-in list lost).
    shapes.push_back (
        { "Tovrin's blacklist of a filter at the most bytes",
          [] (const juce::File& file, bool past)
          {
              Engine e (file.getParentDirectory().getParentDirectory());
              if (! past)
              {
                  const auto adds = bytesABlacklistAdds();
                  Engine::put (e.file ("au_x64.cache"), auKnown);
                  Engine::put (file, filterOfBytes (tvr::cacheText::maxCacheFileBytes.value - adds));
              }
              e.catalogue.refresh();
              const auto backups = e.paths.getBackupsDir().getNumberOfChildFiles (juce::File::findFiles);
              const bool applied = e.catalogue.applyBlacklist ({ past ? "1;1;44" : "11;22;33" });
              if (past && e.paths.getBackupsDir().getNumberOfChildFiles (juce::File::findFiles) != backups)
                  return juce::String ("a backup was made of a change refused");
              return applied ? juce::String() : e.catalogue.getLastMessage();
          },
          [] (const juce::File& file)
          {
              Engine e (file.getParentDirectory().getParentDirectory());
              e.catalogue.refresh();
              int au = 0;
              for (const auto& plugin : e.catalogue.plugins())
                  au += plugin.format == tvr::PluginInfo::au && (plugin.key == "11;22;33" || plugin.key == "1;1;44");
              return file.getSize() == tvr::cacheText::maxCacheFileBytes.value && au == 2 && e.file ("au_x64.cache").getSize() > 0;
          },
          "maxCacheFileBytes",
          { "tools/tvr/cache/PloguePluginCatalogMgr.cpp", "tools/tvr/cache/VstCacheSvc.cpp", "tools/tvr/cache/RestorableStore.cpp" },
          [] (const juce::File& folder) { return folder.getChildFile ("PlogueEngine/au_filter_x64.cache"); } });

    // The host link's guest outbox, which the kit trims as the engine plug-in
    // takes its lines, and could not once past its reader's bound.
    shapes.push_back (
        { "the host link's guest outbox at its bound",
          [] (const juce::File& file, bool past)
          {
              qvtest::TempHome home;
              qvtest::TestServices services { home };
              services.link.port = 1; // nothing listens: the message is only written
              const auto mailbox = services.paths().getTempDirectory();
              mailbox.createDirectory();
              const auto line = "G1:KWE.Other|x\r\n";
              if (! past)
                  Engine::put (file, outboxOfBytes (text::maxMailboxFileBytes.value - (juce::int64) std::strlen (line)));
              Engine::put (mailbox.getChildFile ("guestCommState.txt"), "currentMessageId=G0\r\nlastReceived=H0");
              Engine::put (mailbox.getChildFile ("guestOutbox.txt"), file.loadFileAsString().toStdString());
              RecordingHandler handler;
              {
                  comm::Comm link (services.services().linkServices (mailbox), handler);
                  link.sendMessage ("KWE.Other|x");
                  link.shutDown();
              }
              const auto outbox = mailbox.getChildFile ("guestOutbox.txt").loadFileAsString();
              file.replaceWithText (outbox);
              const auto told = services.presenter->messages();
              return told.isEmpty() ? juce::String() : told.joinIntoString ("\n");
          },
          [] (const juce::File& file)
          {
              const auto lines = text::readTextLinesWithin (file, text::maxMailboxFileBytes);
              return lines.ok() && file.getSize() == text::maxMailboxFileBytes.value && lines->lines.contains ("G1:KWE.Other|x")
                     && file.loadFileAsString().endsWith ("G1:KWE.Other|x\r\n");
          },
          "maxMailboxFileBytes",
          { "engine/comm/Comm.cpp" } });
    return shapes;
}
} // namespace

namespace
{
// Every kind of file the kit writes, each row with the product sources that
// write it.
std::vector<Shape> everyKindOfFile()
{
    const auto sidecarText = [] (bool past)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("schemaVersion", 1);
        object->setProperty ("text", juce::String());
        const juce::var value (object);
        const auto base = (juce::int64) text::jsonText (value).getNumBytesAsUTF8();
        object->setProperty ("text", juce::String::repeatedString ("a", (int) (text::maxSidecarFileBytes.value - base) + (past ? 1 : 0)));
        return value;
    };
    const int poolItems = mostPoolItems();

    std::vector<Shape> shapes = {
        // Every tool's state and preference files, the kit's own and the host
        // link's: one writer and one reader, whatever the tree.
        stateShape ("a state file of the most bytes", [] (bool past) { return stateOfBytes (text::maxStateFileBytes.value + (past ? 1 : 0)); }, "maxStateFileBytes"),
        stateShape ("a state file of the most elements", [] (bool past) { return stateOfElements (text::maxOutsideElements.value + (past ? 1 : 0)); }, "maxOutsideElements"),
        stateShape ("a state file nested as deep as it may be", [] (bool past) { return stateOfDepth (text::maxOutsideNesting.value + (past ? 1 : 0)); }, "maxOutsideNesting"),
        stateShape ("a state file of the most names", [] (bool past) { return stateOfNames (text::maxOutsideNames.value + (past ? 1 : 0)); }, "maxOutsideNames"),
        // The files tools keep beside their state: logs, records, presets,
        // templates, Zeltran's clips.
        { "a kept file of its read limit",
          [] (const juce::File& file, bool past)
          {
              const auto kept = text::KeptFile::in (file.getParentDirectory(), file.getFileName(), { .readLimit = text::maxStateFileBytes });
              return refusalOf (kept->replaceText (juce::String::repeatedString ("k", (int) text::maxStateFileBytes.value + (past ? 1 : 0))));
          },
          [] (const juce::File& file)
          {
              const auto read = text::KeptFile::in (file.getParentDirectory(), file.getFileName())->readText();
              return read.ok() && read->length() == (int) text::maxStateFileBytes.value && read->startsWith ("kkk");
          },
          "maxStateFileBytes",
          { "engine/text/KeptFile.cpp", "tools/qln/Quellan.cpp", "tools/vnk/FactoryTemplateMgr.cpp", "tools/cvt/chat/ScriptRejectionLog.cpp" } },
        // Tovrin's rewrites of the plug-in engine's caches, its backups and
        // its record of restorable plug-ins, read as cache files.
        { "a cache file of the most bytes",
          [] (const juce::File& file, bool past)
          {
              const auto bytes = (int) tvr::cacheText::maxCacheFileBytes.value + (past ? 1 : 0);
              if (tvr::cacheText::replaceWithText (file, juce::String::repeatedString ("c", bytes)))
                  return juce::String();
              return tvr::cacheText::maxCacheFileBytes.errorText ("not written");
          },
          [] (const juce::File& file)
          {
              const auto read = tvr::cacheText::readCacheFile (file);
              return read.ok() && read->length() == (int) tvr::cacheText::maxCacheFileBytes.value;
          },
          "maxCacheFileBytes",
          { "tools/tvr/cache/CacheText.cpp" } },
        // Oxtera's sidecar files: its manifest, its media pool and its track
        // files share one writer and one reader.
        { "a sidecar file of the most bytes",
          [sidecarText] (const juce::File& file, bool past)
          {
              const auto value = sidecarText (past);
              if (oxt::sidecar::writeJsonFile (file, value))
                  return juce::String();
              return oxt::sidecar::jsonFileText (value).errorText();
          },
          [] (const juce::File& file)
          {
              const auto read = oxt::sidecar::readJsonObject (file);
              const auto kept = read["text"].toString();
              return (int) read["schemaVersion"] == 1 && kept.length() > 16000000 && kept.containsOnly ("a");
          },
          "maxSidecarFileBytes",
          { "tools/oxt/io/SidecarJsonFile.cpp" } },
        { "Oxtera's media pool of the most sources its file holds",
          [poolItems] (const juce::File& file, bool past)
          {
              oxt::MediaRegistry registry (poolOf (poolItems));
              if (past)
              {
                  const auto grown = poolOf (poolItems + 1);
                  const auto taken = oxt::sidecar::MediaPoolIo::canTake (registry, grown.getChild (poolItems));
                  EXPECT_FALSE (oxt::sidecar::MediaPoolIo::write (file, oxt::MediaRegistry (grown)));
                  return taken.ok() ? juce::String() : taken.errorText();
              }
              return oxt::sidecar::MediaPoolIo::write (file, registry) ? juce::String() : juce::String ("not written");
          },
          [poolItems] (const juce::File& file)
          {
              oxt::MediaRegistry read (juce::ValueTree (oxt::ids::MEDIA_REGISTRY));
              return oxt::sidecar::MediaPoolIo::load (file, read) && read.getValueTree().isEquivalentTo (poolOf (poolItems));
          },
          "maxSidecarFileBytes" },
    };
    for (auto& shape : moreKindsOfFile())
        shapes.push_back (std::move (shape));
    return shapes;
}
} // namespace

TEST (KeptBounds, EachKindOfFileAtTheLargestItsReaderTakesIsWrittenAndReadBack)
{
    qvtest::TempFolder folder;
    for (const auto& shape : everyKindOfFile())
    {
        SCOPED_TRACE (shape.what);
        const auto file = shape.where ? shape.where (folder.get()) : folder / "kept.file";
        file.deleteFile();

        // A row that fails says so and leaves the others to be walked.
        const auto refusal = shape.write (file, false);
        EXPECT_TRUE (refusal.isEmpty()) << refusal;
        if (refusal.isNotEmpty())
            continue;
        EXPECT_TRUE (shape.readsBack (file));

        // The same bytes after the refusal: the file still reads.
        juce::MemoryBlock before;
        if (! file.loadFileAsData (before))
        {
            ADD_FAILURE() << "nothing was written";
            continue;
        }
        const auto past = shape.write (file, true);
        EXPECT_TRUE (past.contains (juce::String ("(limit ") + shape.limit + ")")) << past;
        juce::MemoryBlock after;
        EXPECT_TRUE (file.loadFileAsData (after)) << "the file went with the refusal";
        EXPECT_TRUE (after == before);
    }
}

namespace
{
// The writers whose files only another program reads, with that program:
// the kit writes them from its own resources or for that program's reader,
// which has no bound of the kit's to keep.
struct WrittenForAnother
{
    const char* writer;
    const char* reader;
};

const WrittenForAnother writtenForAnother[] = {
    { "engine/install/EnginePlugin.cpp", "Sibelius: the engine plug-in KWE.plg" },
    { "engine/install/ProductInstallers.cpp", "Sibelius and MuseScore: the tools' plug-ins, their assets and the install's record" },
    { "engine/install/OsFonts.cpp", "the system's font configuration, and the uninstaller's markers" },
    { "engine/install/StandaloneLaunchers.cpp", "the desktop: the launchers of the standalone tools" },
    { "engine/install/HostPluginInstallReport.cpp", "the user and support: the install log and status" },
    { "engine/comm/MuseScoreMailbox.cpp", "the tools' MuseScore plug-ins: the command file" },
    { "tools/zlt/musescore/MuseScoreFileBridge.cpp", "Zeltran's MuseScore plug-in: the command file" },
};

// Every write of a file through the kit's writers, as the sources spell it.
const qvtest::SourceScan writesOfFiles {
    { "replace", "FileReplacement", "append", "write", "create" },
    std::regex (R"(\b(replaceFileAtomically|FileReplacement|appendNoFollow|writeStateFile|writeValueTreeFile|replaceFileWithText)\b)"
                R"(|(\.|->)\s*(replaceText|replaceBytes|appendLine|createText)\s*\()"
                R"(|\bcacheText::replaceWithText\b|(^|[^.>\w])replaceWithText\s*\(\s*(file|f)\b)"),
    // The writers themselves; the product's own build steps.
    { "platform/", "app/bundle/", "cmake/" },
};
} // namespace

// A writer added without a row wrote what its reader then refused: each
// product source that writes a file has its row in the table above, or
// names the other program that alone reads what it writes; and each row
// names a source that still writes.
TEST (KeptBounds, EveryWriterOfTheKitHasARowOrNamesTheProgramThatReadsIt)
{
    std::set<std::string> found;
    // Sources, not their headers' declarations.
    for (const auto& finding : writesOfFiles.inProduct (QV_SOURCE_DIR))
        if (const auto source = finding.substr (0, finding.find (':')); source.ends_with (".cpp"))
            found.insert (source);

    std::set<std::string> covered;
    for (const auto& shape : everyKindOfFile())
        covered.insert (shape.writers.begin(), shape.writers.end());
    for (const auto& other : writtenForAnother)
        covered.insert (other.writer);

    for (const auto& source : found)
        EXPECT_TRUE (covered.contains (source)) << source << " writes files, and no row of the table writes and reads them at their bound";
    for (const auto& source : covered)
        EXPECT_TRUE (found.contains (source)) << source << " has a row but writes no file";

    // The scan sees each way of writing, and a reading or a name alone is none.
    struct Case
    {
        const char* line;
        bool found;
    };
    const Case cases[] = {
        { "platform::files::replaceFileAtomically (f, data, size);", true },
        { "platform::files::FileReplacement temporary (target);", true },
        { "if (! text::replaceFileWithText (file, text))", true },
        { "return text::writeStateFile (file, tree);", true },
        { "kept.appendLine (line);", true },
        { "presets->replaceText (text);", true },
        { "return cacheText::replaceWithText (file, text);", true },
        { "const auto read = text::readStateFile (file);", false },
        { "const auto text = kept.readText();", false },
        { "// replaceFileAtomically keeps the mode", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (writesOfFiles.inSource ("tools/x/Writer.cpp", c.line).size(), c.found ? 1u : 0u) << c.line;
}

// A media pool of 16 MiB on one line was written back indented, as 25 MB,
// which the next load refused: the score's media were gone. A pool that
// could not be written back is not taken now, and its file stays as it is.
TEST (KeptBounds, APoolThatCouldNotBeWrittenBackIsNotTakenAndItsFileStays)
{
    qvtest::TempFolder folder;
    const auto file = folder / "media-pool.json";
    const int items = mostPoolItems() + 100;
    const auto oneLine = text::jsonText (text::parseOutsideJson (oxt::sidecar::MediaPoolIo::encode (oxt::MediaRegistry (poolOf (items)))).get(), true);
    ASSERT_LE ((juce::int64) oneLine.getNumBytesAsUTF8(), text::maxSidecarFileBytes.value);
    ASSERT_TRUE (file.replaceWithText (oneLine));

    oxt::MediaRegistry registry (poolOf (1));
    EXPECT_FALSE (oxt::sidecar::MediaPoolIo::load (file, registry));
    EXPECT_EQ (registry.getValueTree().getNumChildren(), 1); // as it was
    EXPECT_EQ (file.loadFileAsString(), oneLine);

    // A file dropped on a lane whose pool is full is not registered.
    qvtest::TempFolder audio;
    const auto take = audio / "New Take.wav";
    ASSERT_TRUE (take.replaceWithText ("not audio"));
    oxt::MediaRegistry full (poolOf (mostPoolItems()));
    EXPECT_EQ (oxt::audio::registerFile (full, take), juce::String());
    EXPECT_EQ (full.getValueTree().getNumChildren(), mostPoolItems());
}
