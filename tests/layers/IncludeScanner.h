#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace layers
{
/** One #include directive of a source text. */
struct IncludeLine
{
    int line = 0; // 1-based
    bool quoted = false; // "path" rather than <path>
    std::string path; // between the delimiters

    /** The include as written: "path" or <path>. */
    std::string text() const;
};

/** Every #include directive of a C++ source, in order, including those in
    #if blocks but none inside comments or string and character literals.

    include := "#" { blank } "include" { blank } ( '"' path '"' | "<" path ">" )

    The "#" must begin its line, blanks and comments aside. An include whose
    name is a macro or lacks its closing delimiter is left out. */
std::vector<IncludeLine> scanIncludes (std::string_view source);
} // namespace layers
