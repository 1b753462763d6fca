#pragma once

#include "lang/Limit.h"
#include "tools/omv/pdf/PdfValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace omv::pdf
{
/** A cursor over bytes it does not own. `pos` may start anywhere from 0 to
    `size`. Reads that fail by their result leave `pos` where it was; a thrown
    PdfError leaves it undefined. */
struct PdfParser
{
    PdfParser() = default;
    PdfParser (const char* bytes, size_t byteCount, size_t from) : data (bytes), size (byteCount), pos (from) {}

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
        Reads one complete value, its arrays and dictionaries nested no
        deeper than limits::maxValueNesting; throws PdfError (deeper:
        "objects nested deeper than 64 levels (limit maxValueNesting)"). */
    PdfValue readValue();

    /** Why a value does not read; none when it does. */
    enum class Fault : std::uint8_t
    {
        none,
        nestedTooDeeply,
        endOfFile,
        unterminatedDictionary,
        keyNotName,
        unterminatedArray,
        unexpectedCharacter,
        unexpectedToken,
        openLiteralString
    };

    /** One value passed over: its kind; a scalar's token (a string or name
        as written) and a number's value; a reference's target. */
    struct Skipped
    {
        PdfValue::Kind kind = PdfValue::Null;
        std::string_view text;
        double number = 0.0;
        PdfRef ref;
    };

    /** Keys of the outermost dictionary whose first values skipValue
        reports, as PdfValue::get would find them. */
    struct Watched
    {
        static constexpr lang::Limit<size_t> maxKeys { "maxWatchedKeys", 4 };
        std::array<std::string_view, maxKeys> keys {};
        std::array<Skipped, maxKeys> values {};
        std::array<bool, maxKeys> found {};
    };

    /** Passes over one value exactly as readValue reads it, to the same
        position, and fails where it fails, but builds nothing and throws
        nothing: the document reader checks every object so and reads the
        values it keeps only when they are used. `watched`, when given,
        receives the first values of its keys when the value is a
        dictionary. */
    Fault skipValue (Skipped& out, Watched* watched = nullptr);

private:
    /** The values open around the one being read or passed over, each held
        by a lang::DepthGuard, the outermost not counted (it is level 0 of
        limits::maxValueNesting): -1 between values, so the guard refuses
        just the value nested one past the limit. */
    int depth = -1;

    /** Holds the level of one value for as long as it lives: past the
        nesting bound it throws PdfError, or, when `skipping`, the error
        that skipValue turns into Fault::nestedTooDeeply. */
    lang::DepthGuard level (bool skipping);

    /** skipValue's pass, which ends too deep a value by throwing. */
    Fault skipLevel (Skipped& out, Watched* watched);
    /** readLiteralString's pass, without the copy; false where it throws. */
    bool skipLiteralString();
    /** readValue's steps for the parts of a dictionary, of an array and
        for the other values. */
    void readDictionaryEntries (PdfValue& value);
    void readArrayItems (PdfValue& value);
    PdfValue readAtom();
    /** skipValue's steps for the parts of a dictionary, of an array and
        for the other values. */
    Fault skipDictionaryEntries (Watched* watched);
    Fault skipArrayItems();
    Fault skipAtom (Skipped& out);

    bool atEnd() const { return pos >= size; }
    unsigned char peek (size_t ahead = 0) const { return static_cast<unsigned char> (data[pos + ahead]); }
};
} // namespace omv::pdf
