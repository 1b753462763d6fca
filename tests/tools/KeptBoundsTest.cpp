// Every kind of file the kit keeps, at the largest its reader takes: written,
// and read back as it was. One past it is refused by the limit's name before
// anything is written, and the file already there stays: the kit wrote what
// its readers then refused (Zeltran's clip in its state file, Oxtera's media
// pool indented past its bound), and the next opening lost it.

#include "engine/text/KeptFile.h"
#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"
#include "tests/support/TestSupport.h"
#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/io/MediaPoolIo.h"
#include "tools/oxt/io/SidecarJsonFile.h"
#include "tools/oxt/io/SidecarKeys.h"
#include "tools/oxt/model/Ids.h"
#include "tools/tvr/cache/CacheText.h"

#include <gtest/gtest.h>

#include <functional>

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
             limit };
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

TEST (KeptBounds, EachKindOfFileAtTheLargestItsReaderTakesIsWrittenAndReadBack)
{
    qvtest::TempFolder folder;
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

    const Shape shapes[] = {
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
          "maxStateFileBytes" },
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
          "maxCacheFileBytes" },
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
          "maxSidecarFileBytes" },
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

    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (shape.what);
        const auto file = folder / "kept.file";
        file.deleteFile();

        const auto refusal = shape.write (file, false);
        ASSERT_TRUE (refusal.isEmpty()) << refusal;
        EXPECT_TRUE (shape.readsBack (file));

        // The same bytes after the refusal: the file still reads.
        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before));
        const auto past = shape.write (file, true);
        EXPECT_TRUE (past.contains (juce::String ("(limit ") + shape.limit + ")")) << past;
        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_TRUE (after == before);
    }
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
