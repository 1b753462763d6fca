#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The value model of PDF objects, the number and name rules shared with the
// content-stream layer, and the serializer. Scalars keep the exact text they
// were read from, so an object that is read, edited in a few entries and
// written again reproduces its untouched tokens byte for byte.
namespace omv::pdf
{
/** The error of the whole PDF layer: a fixed English sentence. */
class PdfError : public std::runtime_error
{
public:
    explicit PdfError (const char* message) : std::runtime_error (message) {}
    explicit PdfError (const std::string& message) : std::runtime_error (message) {}
};

/** A reference to an indirect object. */
struct PdfRef
{
    std::int32_t num = 0;
    std::int32_t gen = 0;
};

/** One PDF value, copied deeply. Only the fields of its kind are used. */
struct PdfValue
{
    enum Kind : std::int32_t
    {
        Null = 0,
        Bool = 1,
        Number = 2,
        String = 3, // literal or hexadecimal, as written, never decoded
        Name = 4, // as written, with its "/" and "#" escapes
        Array = 5,
        Dict = 6,
        Ref = 7
    };

    Kind kind = Null;
    std::string text;
    double number = 0.0;
    PdfRef ref;
    std::vector<PdfValue> items;
    /** Keys as written (leading "/", escapes kept), in the order read; a key
        written twice is stored twice. */
    std::vector<std::pair<std::string, PdfValue>> entries;

    // Defined where PdfValue is complete: an entry holds a PdfValue itself,
    // so the members cannot be made inside the class.
    PdfValue();
    PdfValue (const PdfValue&);
    PdfValue (PdfValue&&) noexcept;
    PdfValue& operator= (const PdfValue&);
    PdfValue& operator= (PdfValue&&) noexcept;
    ~PdfValue();

    /** A number whose text is formatNumber (v). */
    static PdfValue makeNumber (double v);
    /** A name "/" + name; nothing is escaped. */
    static PdfValue makeName (std::string_view name);
    static PdfValue makeRef (PdfRef r);
    static PdfValue makeDict();

    /** The decoded name of a Name; empty for any other kind. */
    std::string nameText() const;
    /** True for a Name whose decoded text is `name`. */
    bool isName (std::string_view name) const;

    /** The value of the first entry whose decoded key is `key` (a plain name,
        no "/"); null when absent or not a dictionary. Valid until the
        dictionary changes. */
    const PdfValue* get (std::string_view key) const;
    /** Replaces the first entry of that key in place, or appends "/" + key.
        Does nothing on a value that is not a dictionary. */
    void set (std::string_view key, PdfValue value);
    /** Erases the first entry of that key. */
    void remove (std::string_view key);

    /** PDF syntax for the value, with no line breaks of its own. */
    std::string serialize() const;
};

namespace detail
{
    // The class of each byte, looked up by the lexers' innermost loops.
    constexpr unsigned char whiteSpaceClass = 1, delimiterClass = 2;
    constexpr auto byteClasses = []
    {
        std::array<unsigned char, 256> classes {};
        for (const unsigned char c : { 0, 9, 10, 12, 13, 32 })
            classes[c] = whiteSpaceClass;
        for (const unsigned char c : { '(', ')', '<', '>', '[', ']', '{', '}', '/', '%' })
            classes[c] = delimiterClass;
        return classes;
    }();
} // namespace detail

/** The ten PDF delimiters ( ) < > [ ] { } / %. */
inline bool isDelimiter (unsigned char c) { return detail::byteClasses[c] == detail::delimiterClass; }
/** The six PDF white-space bytes NUL TAB LF FF CR SPACE. */
inline bool isWhiteSpace (unsigned char c) { return detail::byteClasses[c] == detail::whiteSpaceClass; }

/** The value of a hexadecimal digit, -1 for any other byte. */
int hexDigit (unsigned char c);

/** The plain name of a name's text: one leading "/" dropped, "#xx" decoded
    where two hex digits follow, every other byte kept. */
std::string decodeName (std::string_view text);

/** decodeName (text) == name, without building the decoded name: the
    lookups of every dictionary entry use it. */
bool nameIs (std::string_view text, std::string_view name);

/** number := [+-] digits with at most one "." and at least one digit. At most
    18 significant digits are kept (further fraction digits are truncated; a
    19th integer digit fails). `out` is written only on success. Independent
    of the process locale. */
bool parseNumber (std::string_view text, double& out);

/** The PDF text of a number: rounded to four decimals (halves up), trailing
    zeros and point dropped, "0" for zero and for values that are not finite.
    Independent of the process locale. */
std::string formatNumber (double value);

/** Appends formatNumber (value) to `out`, with no string of its own. */
void appendNumber (std::string& out, double value);

/** Appends formatNumber (value) in its shortest text: the same digits
    without the zero before the point (".5", "-.25"), which readers take for
    the same number. For content streams, whose numbers are most of their
    bytes. */
void appendShortestNumber (std::string& out, double value);

/** A double from the file as an integer of the given range: truncated towards
    zero, clamped at the range's ends, 0 for NaN. */
std::int32_t truncateToInt32 (double value);
long long truncateToInt64 (double value);
} // namespace omv::pdf
