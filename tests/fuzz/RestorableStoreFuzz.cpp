#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t restorableStoresMaxBytes = (size_t) tvr::cacheText::maxCacheFileBytes.value + 1;

void restorableStores (const std::uint8_t* data, size_t size)
{
    using tvr::RestorableStore;
    const auto store = scratchFileWith ("restorable-known.json", data, size);
    if (store == juce::File())
        return;
    const auto folder = store.getParentDirectory();

    // Read as the tool reads it, member by member: its members, or why not.
    const auto members = RestorableStore::readMembers (store);
    if (! members.ok() && members.errorText().isEmpty())
        std::abort();

    // A listing's read of the names sees each member as the whole read
    // makes it, and ends as that read ends.
    // (An object's text is its address, which no two reads share.)
    const auto seen = [] (const juce::String& key, const RestorableStore::Entry* e)
    {
        const auto shown = [] (const juce::String& t) { return t.startsWith ("Object 0x") ? juce::String ("Object") : t; };
        return key + (e != nullptr ? "=" + shown (e->name) + "|" + shown (e->vendor) : "-");
    };
    juce::StringArray whole, names;
    const auto wholeRead = RestorableStore::visitMembers (store, [&] (const juce::String& key, juce::var value)
                                                          {
                                                              const auto e = RestorableStore::entryOf (value);
                                                              whole.add (seen (key, e ? &*e : nullptr)); });
    const auto namesRead = RestorableStore::visitMemberNames (store, [&] (std::string_view key, const RestorableStore::Names* n)
                                                              {
                                                                  using tvr::cacheText::textOf;
                                                                  const RestorableStore::Entry e { {}, {}, n != nullptr ? textOf (n->name) : juce::String(), n != nullptr ? textOf (n->vendor) : juce::String(), {}, {} };
                                                                  names.add (seen (textOf (key), n != nullptr ? &e : nullptr)); });
    if (names != whole || namesRead.ok() != wholeRead.ok() || namesRead.errorText() != wholeRead.errorText())
        std::abort();
    RestorableStore::resolveKnownLineToRestore ("/Plugins/A.vst3", store, folder, "vst_x64", folder);

    // A row recorded over whatever the file held reads back, and goes
    // again; or, where the store with it would pass the bound its reader
    // takes, is refused by the bound's name, the store left as it was.
    const RestorableStore::Entry entry { "/Plugins/A.vst3", "/Plugins/A.vst3:1:2", "A", "V", {} };
    const auto recorded = RestorableStore::rememberRemovedKnown (store, { { "/Plugins/A.vst3", entry } }, juce::Time (1700000000000));
    if (! recorded.ok())
    {
        juce::MemoryBlock kept;
        if (! recorded.errorText().contains (tvr::cacheText::maxCacheFileBytes.name) || ! store.loadFileAsData (kept)
            || kept != juce::MemoryBlock (data, size))
            std::abort();
        return;
    }
    const auto back = RestorableStore::resolveKnownLineToRestore ("/Plugins/A.vst3", store, folder, "vst_x64", folder);
    if (! back || back->line != entry.line || ! RestorableStore::forgetRestorableKeys (store, { "/Plugins/A.vst3" }))
        std::abort();

    // An unreadable store was put aside: keep the folder from filling up.
    for (const auto& aside : folder.findChildFiles (juce::File::findFiles, false, "restorable-known.unreadable-*"))
        aside.deleteFile();
}
} // namespace qvfuzz
