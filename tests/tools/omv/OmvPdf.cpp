// omv-pdf: a test-only front over Omvelle's PDF layer, so that its reading
// and writing can be checked against other PDF programs from a shell.
//
//   omv-pdf info FILE           page count and whether the xref chain was complete
//   omv-pdf show FILE NUM       object NUM serialized
//   omv-pdf value TEXT          one value parsed and serialized
//   omv-pdf content FILE PAGE   the page's joined contents, normalised (pages from 1)
//   omv-pdf rewrite IN OUT      every page's contents parsed, serialized and stored
//                               as a new Flate stream, in one incremental update
//   omv-pdf round [--page N] [--threads T] [--set PROPERTY=VALUE]... IN OUT
//                               rounds every page (or page N, from 1; past the last
//                               page it is refused, as by content) with the state
//                               tree's defaults or the given settings, writes the
//                               result and prints the counters and the notes; the
//                               streams are compressed on T threads beside the
//                               walk (0: none; by default the run's own choice)
//   omv-pdf blends FILE         every head each page's stems blend into with smooth
//                               stems: its box and the box of what the blend draws
//                               anew, in the page's space

#include "tools/omv/pdf/Flate.h"
#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pdf/PdfIncrementalWriter.h"
#include "tools/omv/pdf/PdfParser.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/ContentWalk.h"
#include "tools/omv/rounding/NoteheadBlends.h"
#include "tools/omv/rounding/NoteheadFonts.h"
#include "tools/omv/rounding/PageDriver.h"
#include "tools/omv/rounding/State.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <unordered_set>

namespace
{
using namespace omv::pdf;

int usage (std::ostream& out = std::cerr, int status = 2)
{
    out << "usage: omv-pdf info FILE | show FILE NUM | value TEXT | content FILE PAGE | rewrite IN OUT | blends FILE\n"
                 "       omv-pdf round [--page N] [--threads T] [--set PROPERTY=VALUE]... IN OUT\n";
    return status;
}

bool readFile (const char* path, std::string& bytes)
{
    // In one read at the file's size, as the tool reads a file, so that the
    // figures of a run measure the PDF layer.
    std::ifstream in (path, std::ios::binary | std::ios::ate);
    if (! in)
        return false;
    bytes.resize (static_cast<size_t> (in.tellg()));
    in.seekg (0);
    return static_cast<bool> (in.read (bytes.data(), static_cast<std::streamsize> (bytes.size())));
}

std::shared_ptr<PdfDocument> open (const char* path)
{
    std::string bytes;
    if (! readFile (path, bytes))
    {
        std::cerr << "cannot read " << path << "\n";
        return nullptr;
    }
    auto read = PdfDocument::load (std::move (bytes));
    if (! read.ok())
    {
        std::cout << read.getDiagnostics().front().message.toStdString() << "\n";
        return nullptr;
    }
    return read.get();
}

/** The page's content streams decoded and joined by LF, or false with the
    reason the page cannot be read. */
bool joinedContents (const PdfDocument& doc, const PdfPage& page, std::string& out, std::string& reason)
{
    out.clear();
    const auto* contents = page.dict->get ("Contents");
    if (contents == nullptr)
        return true; // a blank page
    std::vector<const PdfValue*> parts;
    const auto& resolved = contents->kind == PdfValue::Ref ? doc.resolve (*contents) : *contents;
    if (contents->kind == PdfValue::Ref && doc.resolveStream (*contents) != nullptr)
        parts.push_back (contents);
    else if (resolved.kind == PdfValue::Array)
        for (const auto& item : resolved.items)
            parts.push_back (&item);
    else
    {
        reason = "contents are not a stream";
        return false;
    }

    for (const auto* part : parts)
    {
        const auto* stream = doc.resolveStream (*part);
        if (stream == nullptr)
        {
            reason = "contents are not a stream";
            return false;
        }
        const auto decoded = doc.decodeStream (*stream);
        if (! decoded.ok())
        {
            reason = decoded.getDiagnostics().front().message.toStdString();
            return false;
        }
        if (! out.empty())
            out += '\n';
        out += decoded.get();
    }
    return true;
}

int info (const char* path)
{
    const auto doc = open (path);
    if (doc == nullptr)
        return 1;
    std::cout << "pages: " << doc->getPages().size() << "\n"
              << "xref: " << (doc->getHasXref() ? "complete" : "rebuilt") << "\n";
    if (! doc->getHasHeader())
        std::cout << "header: missing\n";
    return 0;
}

int show (const char* path, const char* number)
{
    const auto doc = open (path);
    if (doc == nullptr)
        return 1;
    const auto* object = doc->getObject (std::atoi (number));
    if (object == nullptr)
    {
        std::cout << "no object " << number << "\n";
        return 1;
    }
    std::cout << object->value().serialize() << "\n";
    return 0;
}

int value (const std::string& text)
{
    try
    {
        PdfParser parser { text.data(), text.size(), 0 };
        std::cout << parser.readValue().serialize() << "\n";
        return 0;
    }
    catch (const PdfError& e)
    {
        std::cout << e.what() << "\n";
        return 1;
    }
}

int content (const char* path, const char* pageText)
{
    const auto doc = open (path);
    if (doc == nullptr)
        return 1;
    const int index = std::atoi (pageText);
    if (index < 1 || index > static_cast<int> (doc->getPages().size()))
    {
        std::cout << "no page " << pageText << "\n";
        return 1;
    }
    std::string joined, reason;
    if (! joinedContents (*doc, doc->getPages()[static_cast<size_t> (index - 1)], joined, reason))
    {
        std::cout << reason << "\n";
        return 1;
    }
    std::cout << omv::rounding::serializeContent (omv::rounding::parseContent (joined));
    return 0;
}

// One line a blended head: "page P head X0 Y0 X1 Y1 drawn X0 Y0 X1 Y1".
int blends (const char* path)
{
    const auto doc = open (path);
    if (doc == nullptr)
        return 1;
    omv::rounding::NoteheadFontCache cache;
    int number = 0;
    for (const auto& page : doc->getPages())
    {
        ++number;
        std::string joined, reason;
        if (! joinedContents (*doc, page, joined, reason))
            continue;
        const auto ops = omv::rounding::parseContent (joined);
        const auto fonts = omv::rounding::collectNoteheadFonts (*doc, page.resources, cache);
        const auto geometry = omv::rounding::collectGeometry (ops, omv::rounding::kIdentity);
        const auto plan = omv::rounding::planNoteheadBlends (ops, geometry, fonts.glyphs, fonts.metrics, omv::rounding::kIdentity);
        for (const auto& outline : plan.outlines)
        {
            double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
            for (const auto& piece : outline.outer)
                for (const auto& p : { piece.p0, piece.p3 })
                    x0 = std::min (x0, p.x), y0 = std::min (y0, p.y), x1 = std::max (x1, p.x), y1 = std::max (y1, p.y);
            std::cout << "page " << number << " head " << x0 << " " << y0 << " " << x1 << " " << y1 << " drawn " << outline.drawnMin.x << " "
                      << outline.drawnMin.y << " " << outline.drawnMax.x << " " << outline.drawnMax.y << "\n";
        }
    }
    return 0;
}

int rewrite (const char* inPath, const char* outPath)
{
    const auto doc = open (inPath);
    if (doc == nullptr)
        return 1;

    PdfIncrementalWriter writer (*doc);
    int number = 0;
    std::unordered_set<const PdfValue*> rewritten;
    for (const auto& page : doc->getPages())
    {
        ++number;
        if (! rewritten.insert (page.dict).second)
            continue; // a page listed again was rewritten where it was first listed
        std::string joined, reason;
        if (! writer.canStore (page))
            reason = PdfIncrementalWriter::noHolder;
        if (! reason.empty() || ! joinedContents (*doc, page, joined, reason))
        {
            std::cout << "page " << number << " left unchanged: " << reason << "\n";
            continue;
        }
        const auto text = omv::rounding::serializeContent (omv::rounding::parseContent (joined));

        auto streamDict = PdfValue::makeDict();
        streamDict.set ("Filter", PdfValue::makeName ("FlateDecode"));
        const auto allocated = writer.allocate();
        if (! allocated.ok())
        {
            std::cout << allocated.errorText() << "\n";
            return 1;
        }
        const auto streamRef = allocated.get();
        writer.setStream (streamRef, std::move (streamDict), deflateData (text));

        auto pageCopy = *page.dict;
        pageCopy.set ("Contents", PdfValue::makeRef (streamRef));
        if (const auto stored = writer.setPage (page, std::move (pageCopy)); ! stored.ok())
        {
            std::cout << stored.errorText() << "\n";
            return 1;
        }
    }

    std::ofstream out (outPath, std::ios::binary | std::ios::trunc);
    writer.writeTo ([&out] (std::string_view piece) { out.write (piece.data(), static_cast<std::streamsize> (piece.size())); });
    if (! out.flush())
    {
        std::cerr << "cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

int roundCommand (int argc, char** argv)
{
    omv::State state;
    auto tree = state.getTree();
    int page = 0; // every page
    int threads = -1; // the run's choice
    std::vector<const char*> files;
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--page" && i + 1 < argc)
        {
            page = std::atoi (argv[++i]);
            if (page < 1)
                return usage();
        }
        else if (arg == "--threads" && i + 1 < argc)
        {
            threads = std::atoi (argv[++i]);
            if (threads < 0)
                return usage();
        }
        else if (arg == "--set" && i + 1 < argc)
        {
            const std::string setting = argv[++i];
            const auto equals = setting.find ('=');
            const juce::Identifier property (setting.substr (0, equals == std::string::npos ? setting.size() : equals));
            if (equals == std::string::npos || ! omv::State::isRoundingSetting (property))
            {
                std::cerr << "not a rounding setting: " << setting << "\n";
                return 2;
            }
            tree.setProperty (property, juce::String (setting.substr (equals + 1)), nullptr);
        }
        else
            files.push_back (argv[i]);
    }
    if (files.size() != 2)
        return usage();

    const auto doc = open (files[0]);
    if (doc == nullptr)
        return 1;
    // A page past the last is refused as `content` refuses it, before the
    // output is made: a copy of the input with every counter 0 would pass
    // for a page with nothing to round.
    if (page > static_cast<int> (doc->getPages().size()))
    {
        std::cout << "no page " << page << "\n";
        return 1;
    }
    // The update goes to the file as it is written, never whole in memory.
    std::ofstream out (files[1], std::ios::binary | std::ios::trunc);
    const auto rounded = omv::rounding::roundPdf (*doc, state.toRoundOptions(), page - 1, nullptr, nullptr,
                                                  [&out] (std::string_view piece) { out.write (piece.data(), static_cast<std::streamsize> (piece.size())); },
                                                  threads);
    if (! rounded.ok())
    {
        std::cout << rounded.errorText() << "\n";
        return 1;
    }
    const auto& result = rounded.get();
    if (! out.flush())
    {
        std::cerr << "cannot write " << files[1] << "\n";
        return 1;
    }
    for (int c = 0; c < omv::rounding::RoundStats::counterCount; ++c)
        if (*omv::rounding::RoundStats::nameOf (c) != 0)
            std::cout << omv::rounding::RoundStats::nameOf (c) << ": " << result.stats.counts[static_cast<size_t> (c)] << "\n";
    for (const auto& note : result.notes)
        std::cout << "note: " << note << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if ((command == "help" || command == "--help") && argc == 2)
        return usage (std::cout, 0);
    if (command == "info" && argc == 3)
        return info (argv[2]);
    if (command == "show" && argc == 4)
        return show (argv[2], argv[3]);
    if (command == "value" && argc == 3)
        return value (argv[2]);
    if (command == "content" && argc == 4)
        return content (argv[2], argv[3]);
    if (command == "rewrite" && argc == 4)
        return rewrite (argv[2], argv[3]);
    if (command == "round")
        return roundCommand (argc, argv);
    if (command == "blends" && argc == 3)
        return blends (argv[2]);
    return usage();
}
