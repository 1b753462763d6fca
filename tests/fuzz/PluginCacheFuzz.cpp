#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/tvr/cache/AuCacheSvc.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/VstCacheSvc.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace qvfuzz
{
namespace
{
    // The blacklist of one new plug-in over a filter file of these bytes, as
    // the tool would write it: every line the change does not make must be
    // there byte for byte, the new entry whole, and one kind of line end.
    void checkRewrite (const std::uint8_t* data, size_t size)
    {
        const auto folder = scratchFolder();
        if (folder == juce::File())
            return;
        tvr::VstCachePaths paths;
        paths.fileList = folder.getChildFile ("vstfilelist_x64.cache");
        paths.filter = folder.getChildFile ("vst_filter_x64.cache");
        paths.known = folder.getChildFile ("vst_x64.cache");
        const std::string entry = "/new/Plugin.vst3:1:2";
        if (! paths.fileList.replaceWithText (entry + "\n", false, false, "\n") || ! paths.filter.replaceWithData (data, size))
            return;
        paths.known.deleteFile();

        const auto plan = tvr::VstCacheSvc::planBlacklistMerge (paths, { "/new/Plugin.vst3" });
        const auto bytes = tvr::cacheText::encodeText (tvr::cacheText::renderForFile (paths.filter, plan.filterText));
        const std::string out (static_cast<const char*> (bytes.getData()), bytes.getSize());

        // The file keeps its first line end (a mixed file included); a file
        // without one gets CR LF.
        const std::string input (reinterpret_cast<const char*> (data), size);
        const auto firstEnd = input.find_first_of ("\r\n");
        std::string end = "\r\n";
        if (firstEnd != std::string::npos && input[firstEnd] == '\n')
            end = "\n";
        else if (firstEnd != std::string::npos && input.compare (firstEnd, 2, "\r\n") != 0)
            end = "\r";

        // The file's last line keeps its form: ended, unless the file's last
        // line (blanks after it aside) had no end.
        const auto last = input.find_last_not_of (" \t");
        const bool lastEnded = last == std::string::npos || input[last] == '\r' || input[last] == '\n';

        // One line end, written once after every line (the last one aside
        // where the file's had none).
        std::vector<std::string> written;
        for (size_t at = 0; at < out.size();)
        {
            auto next = out.find (end, at);
            if (next == std::string::npos && lastEnded)
                std::abort();
            next = std::min (next, out.size());
            const auto line = out.substr (at, next - at);
            if (line.find_first_of ("\r\n") != std::string::npos)
                std::abort();
            written.push_back (line);
            at = next + end.size();
        }

        // The new entry whole, and every line the tool could not read as it was.
        const auto has = [&] (const std::string& line) { return std::find (written.begin(), written.end(), line) != written.end(); };
        juce::StringArray rejected;
        const auto rows = tvr::VstCacheSvc::parseTripleLines (tvr::cacheText::decodeBytes (data, size), &rejected);
        const auto newKey = tvr::PloguePathsSvc::normalizePathKey ("/new/Plugin.vst3");
        const bool listed = std::any_of (rows.begin(), rows.end(), [&] (const auto& row) { return row.key == newKey; });
        if (! listed && ! has (entry))
            std::abort();
        for (const auto& line : rejected)
        {
            const auto raw = tvr::cacheText::encodeText (line);
            if (! has (std::string (static_cast<const char*> (raw.getData()), raw.getSize())))
                std::abort();
        }
    }
} // namespace

const size_t pluginCacheLinesMaxBytes = (size_t) tvr::cacheText::maxCacheFileBytes.value + 1;

void pluginCacheLines (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) tvr::cacheText::maxCacheFileBytes.value)
        return;
    const auto text = tvr::cacheText::decodeBytes (data, size);
    const auto lines = static_cast<size_t> (tvr::cacheText::splitLines (text).size());

    // A line the tool drops would be lost from the user's file on the next
    // rewrite: each one is either a row or handed back to be carried.
    const auto check = [lines] (size_t rows, const juce::StringArray& rejected) {
        if (rows + static_cast<size_t> (rejected.size()) != lines)
            std::abort();
    };
    juce::StringArray r1, r2, r3, r4;
    const auto triples = tvr::VstCacheSvc::parseTripleLines (text, &r1);
    check (triples.size(), r1);
    check (tvr::VstCacheSvc::parseKnownRawLines (text, &r2).size(), r2);
    check (tvr::AuCacheSvc::parseAuFilterLines (text, &r3).size(), r3);
    check (tvr::AuCacheSvc::parseAuKnownRawLines (text, &r4).size(), r4);

    for (const auto& t : triples)
    {
        const auto back = tvr::VstCacheSvc::parseTripleLines (t.line);
        if (back.size() != 1 || back[0].line != t.line || back[0].key != t.key)
            std::abort();
    }

    checkRewrite (data, size);
}
} // namespace qvfuzz
