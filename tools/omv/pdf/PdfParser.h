#pragma once

#include "tools/omv/pdf/PdfValue.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace omv::pdf
{
/** A cursor over bytes it does not own. `pos` may start anywhere from 0 to
    `size`. Reads that fail by their result leave `pos` where it was; a thrown
    PdfError leaves it undefined. */
struct PdfParser
{
    const char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;

    /** Passes white space and comments; false when the bytes end inside a
        comment. */
    bool skipWhiteSpaceAndComments();

    /** token := regular bytes up to white space, a delimiter or the end,
        after white space and comments; empty on a delimiter or the end. */
    std::string_view readToken();

    /** unsigned := 1 to 18 decimal digits, as a whole token. */
    bool readUnsigned (long long& out);

    /** Consumes the next token only when it is `word`. */
    bool acceptKeyword (std::string_view word);

    /** literal := "(" bytes with balanced parentheses and "\" escapes ")";
        called on the "(", returns the raw text; an open string runs to the
        end of the parser's bytes (the document gives it one object's),
        unless a line break comes past limits::maxLiteralStringBytes, which
        throws PdfError. */
    std::string readLiteralString();

    /** value := literal | name | dict | hexstring | array | number
                 | number unsigned "R" | "true" | "false" | "null"
        Reads one complete value at nesting level `depth`; throws PdfError
        (past limits::maxValueNesting: "objects nested too deeply"). */
    PdfValue readValue (int depth);

private:
    bool atEnd() const { return pos >= size; }
    unsigned char peek (size_t ahead = 0) const { return static_cast<unsigned char> (data[pos + ahead]); }
};
} // namespace omv::pdf
