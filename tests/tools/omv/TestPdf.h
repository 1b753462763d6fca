#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// Builds small PDF files in memory, with a correct classic cross-reference
// table, so each test can write just the objects that show its case.
namespace omvtest
{
/** A fixture's bytes, by its name in `folder`; empty when it cannot be read. */
inline std::string fixtureBytes (const std::string& folder, const std::string& name)
{
    std::ifstream in (folder + "/" + name, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

struct TestPdf
{
    std::string bytes = "%PDF-1.4\n";
    std::map<int, size_t> offsets;

    /** Appends "num 0 obj body endobj". */
    TestPdf& object (int num, const std::string& body)
    {
        offsets[num] = bytes.size();
        bytes += std::to_string (num) + " 0 obj\n" + body + "\nendobj\n";
        return *this;
    }

    /** Appends a stream object with a correct Length. */
    TestPdf& stream (int num, const std::string& dictEntries, const std::string& data)
    {
        return object (num, "<<" + dictEntries + " /Length " + std::to_string (data.size()) + ">>\nstream\n" + data + "\nendstream");
    }

    /** The three objects of a one-page document whose page is 3 with content
        stream 4 (which the caller adds). */
    TestPdf& onePage()
    {
        object (1, "<</Type /Catalog /Pages 2 0 R>>");
        object (2, "<</Type /Pages /Kids [3 0 R] /Count 1 /Resources <</ProcSet [/PDF]>> >>");
        object (3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R>>");
        return *this;
    }

    /** Appends an xref section for the objects added since `fromObject`
        (every object by default), its trailer and startxref; returns the
        section's offset. */
    size_t finish (const std::string& trailerEntries = "", long long prev = -1, bool allObjects = true, const std::vector<int>& only = {})
    {
        const size_t at = bytes.size();
        bytes += "xref\n";
        std::map<int, size_t> rows;
        if (allObjects)
            rows = offsets;
        for (int n : only)
            rows[n] = offsets[n];
        if (allObjects)
            bytes += "0 1\n0000000000 65535 f \n";
        for (const auto& [num, offset] : rows)
        {
            char line[32];
            std::snprintf (line, sizeof (line), "%010zu 00000 n \n", offset);
            bytes += std::to_string (num) + " 1\n" + line;
        }
        int size = offsets.empty() ? 1 : offsets.rbegin()->first + 1;
        bytes += "trailer\n<</Size " + std::to_string (size) + " /Root 1 0 R" + trailerEntries
                 + (prev >= 0 ? " /Prev " + std::to_string (prev) : std::string()) + ">>\nstartxref\n"
                 + std::to_string (at) + "\n%%EOF\n";
        return at;
    }
};
} // namespace omvtest
