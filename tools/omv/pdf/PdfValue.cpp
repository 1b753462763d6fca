/*
 * Turns PDF scalars into C++ values and back, and edits and writes the value tree that holds them.
 * Scalars travel as text: serialize emits the stored token, while names are decoded only when read
 * or compared. The dictionary methods find their entry through nameIs, so differently escaped
 * spellings of a key count as equal. Numbers written by the program pass through appendNumber,
 * which formatNumber, makeNumber and appendShortestNumber share, so they round alike.
 */
#include "tools/omv/pdf/PdfValue.h"

#include "lang/Limit.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace omv::pdf
{
int hexDigit (unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace
{
    // Indexed by parseNumber's count of fraction digits, which cannot pass maxSignificantDigits:
    // raising that limit needs a longer table.
    constexpr double powersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18 };
    // Eighteen nines still fit a 64-bit mantissa, so accumulating the digits cannot overflow.
    constexpr lang::Limit<int> maxSignificantDigits { "maxSignificantDigits", 18 };
} // namespace

std::string decodeName (std::string_view text)
{
    if (! text.empty() && text.front() == '/')
        text.remove_prefix (1);

    std::string out;
    out.reserve (text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char> (text[i]);
        // Both digits must lie inside the text; a "#" too near the end, as in "A#4", is kept as an
        // ordinary byte.
        if (c == '#' && i + 2 < text.size())
        {
            const int high = hexDigit (static_cast<unsigned char> (text[i + 1]));
            const int low = hexDigit (static_cast<unsigned char> (text[i + 2]));
            if (high >= 0 && low >= 0)
            {
                out.push_back (static_cast<char> (high * 16 + low));
                // With the loop's own step this passes all three bytes. The decoded byte is not
                // scanned again: "#2341" gives "#41".
                i += 2;
                continue;
            }
        }
        out.push_back (static_cast<char> (c));
    }
    return out;
}

// Walks both texts at once: `i` counts raw bytes of `text`, `at` decoded ones, so "/A#42" matches
// "AB". Its escape rules must stay those of decodeName. `name` is compared as it is, with no slash
// dropped and no escapes decoded.
bool nameIs (std::string_view text, std::string_view name)
{
    if (! text.empty() && text.front() == '/')
        text.remove_prefix (1);
    size_t at = 0;
    for (size_t i = 0; i < text.size(); ++i, ++at)
    {
        auto c = static_cast<unsigned char> (text[i]);
        if (c == '#' && i + 2 < text.size())
        {
            const int high = hexDigit (static_cast<unsigned char> (text[i + 1]));
            const int low = hexDigit (static_cast<unsigned char> (text[i + 2]));
            if (high >= 0 && low >= 0)
            {
                c = static_cast<unsigned char> (high * 16 + low);
                i += 2;
            }
        }
        if (at >= name.size() || static_cast<unsigned char> (name[at]) != c)
            return false;
    }
    // Refuses a text that ends early, such as "/Typ" against "Type".
    return at == name.size();
}

// Gathers the digits into one integer and divides once at the end: "-12.50" gives mantissa 1250
// with two fraction digits, hence -12.5.
bool parseNumber (std::string_view text, double& out)
{
    if (text.empty())
        return false;

    size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-')
    {
        negative = text[0] == '-';
        if (text.size() == 1)
            return false;
        i = 1;
    }

    std::uint64_t mantissa = 0;
    int significant = 0, fractionDigits = 0, digits = 0;
    bool point = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '.')
        {
            if (point)
                return false;
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        ++digits;

        // Zeros after the point do count, since they shift the value: "0.001" ends with mantissa 1
        // and three fraction digits.
        if (c == '0' && significant == 0 && ! point)
            continue; // a leading zero
        if (significant == maxSignificantDigits)
        {
            if (! point)
                return false; // too large to hold exactly
            continue; // further fraction digits are truncated
        }
        mantissa = mantissa * 10 + static_cast<std::uint64_t> (c - '0');
        ++significant;
        if (point)
            ++fractionDigits;
    }
    // Refuses "." and "+.", while "5." and ".5" pass.
    if (digits == 0)
        return false;

    double value = static_cast<double> (mantissa) / powersOfTen[fractionDigits];
    out = negative ? -value : value;
    return true;
}

std::string formatNumber (double value)
{
    std::string text;
    appendNumber (text, value);
    return text;
}

void appendNumber (std::string& out, double value)
{
    if (! std::isfinite (value))
    {
        out += '0';
        return;
    }
    // floor, by the integer below it where that holds the value exactly:
    // libm's floor is a call of its own, made for every number written.
    const double shifted = value * 10000.0 + 0.5;
    // Rounds halves up by adding 0.5 and taking the floor: 1.23456 becomes 12346.1, then 12346.
    // The cast truncates towards zero, so a negative needs one less: -1.23456 gives -12345.1, cast
    // to -12345, corrected to -12346.
    double scaled = 0.0;
    // The bound stays below 2^63, past which the cast to a 64-bit integer would be undefined.
    if (std::abs (shifted) < 4.0e18)
    {
        const auto whole = static_cast<double> (static_cast<std::int64_t> (shifted));
        scaled = whole > shifted ? whole - 1.0 : whole;
    }
    else
        scaled = std::floor (shifted);
    const double rounded = scaled / 10000.0;
    // Catches tiny negatives such as -0.00003, which would otherwise risk a sign before zero, and
    // products that overflowed to infinity.
    if (rounded == 0.0 || ! std::isfinite (rounded))
    {
        out += '0';
        return;
    }

    // Below a billion `rounded` lies far within half a ten-thousandth of the
    // integer of ten-thousandths `scaled`, so that integer's digits are those
    // to_chars gives at four decimals; content streams write hundreds of
    // thousands of such numbers, so the text is made whole on the stack and
    // appended once.
    if (std::abs (scaled) < 1.0e13)
    {
        // Fewer than 10^13 units leave at most nine integer digits, so sign, point and four
        // decimals fit in `text`. For -0.25 there are -2500 units: the sign is written first, then
        // whole 0 and fraction 2500.
        auto units = static_cast<std::int64_t> (scaled);
        char text[24];
        char* end = text;
        if (units < 0)
        {
            *end++ = '-';
            units = -units;
        }
        const auto whole = static_cast<std::uint64_t> (units / 10000);
        const auto fraction = static_cast<unsigned> (units % 10000);
        end = std::to_chars (end, text + sizeof (text), whole).ptr;
        if (fraction != 0)
        {
            end[0] = '.';
            end[1] = char ('0' + fraction / 1000);
            end[2] = char ('0' + fraction / 100 % 10);
            end[3] = char ('0' + fraction / 10 % 10);
            end[4] = char ('0' + fraction % 10);
            end += 5;
            // Stops at a nonzero digit before reaching the point, because `fraction` is not zero:
            // "12.5000" becomes "12.5".
            while (end[-1] == '0')
                --end;
        }
        out.append (text, static_cast<size_t> (end - text));
        return;
    }

    // to_chars never consults the locale, unlike printf's "%.4f".
    char buffer[400];
    // The largest double has 309 integer digits, so the buffer holds it with sign, point and
    // decimals.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), rounded, std::chars_format::fixed, 4);
    std::string_view text (buffer, static_cast<size_t> ((result.ec == std::errc() ? result.ptr : buffer) - buffer));
    if (text.empty())
    {
        out += '0';
        return;
    }
    if (text.find ('.') != std::string_view::npos)
    {
        while (text.back() == '0')
            text.remove_suffix (1);
        if (text.back() == '.')
            text.remove_suffix (1);
    }
    out += text;
}

// `out` may already hold text, so only what follows `at` is examined. "-0.25" loses the zero after
// its sign; a plain "0" stays, having no point behind it.
void appendShortestNumber (std::string& out, double value)
{
    const auto at = out.size();
    appendNumber (out, value);
    const auto sign = at < out.size() && out[at] == '-' ? 1u : 0u;
    if (out.size() > at + sign + 1 && out[at + sign] == '0' && out[at + sign + 1] == '.')
        out.erase (at + sign, 1);
}

// The range is tested before the cast, since converting a double outside it is undefined.
std::int32_t truncateToInt32 (double value)
{
    if (std::isnan (value))
        return 0;
    if (value <= static_cast<double> (std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double> (std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t> (value);
}

long long truncateToInt64 (double value)
{
    // 2^63 is exact as a double; anything at or past it is clamped.
    constexpr double limit = 9223372036854775808.0;
    if (std::isnan (value))
        return 0;
    // The largest long long has no exact double and would round up to 2^63, hence the comparison
    // with `limit`.
    if (value >= limit)
        return std::numeric_limits<long long>::max();
    if (value <= -limit)
        return std::numeric_limits<long long>::min();
    return static_cast<long long> (value);
}

PdfValue::PdfValue() = default;
PdfValue::PdfValue (const PdfValue&) = default;
PdfValue::PdfValue (PdfValue&&) noexcept = default;
PdfValue& PdfValue::operator= (const PdfValue&) = default;
PdfValue& PdfValue::operator= (PdfValue&&) noexcept = default;
PdfValue::~PdfValue() = default;

// `number` keeps full precision while `text` is rounded: 0.123456 is stored beside "0.1235", and
// serialize writes the text.
PdfValue PdfValue::makeNumber (double v)
{
    PdfValue value;
    value.kind = Number;
    value.number = v;
    value.text = formatNumber (v);
    return value;
}

// A "#41" inside `name` would be decoded as "A" when the name is read back.
PdfValue PdfValue::makeName (std::string_view name)
{
    PdfValue value;
    value.kind = Name;
    value.text = "/" + std::string (name);
    return value;
}

PdfValue PdfValue::makeRef (PdfRef r)
{
    PdfValue value;
    value.kind = Ref;
    value.ref = r;
    return value;
}

PdfValue PdfValue::makeDict()
{
    PdfValue value;
    value.kind = Dict;
    return value;
}

std::string PdfValue::nameText() const
{
    return kind == Name ? decodeName (text) : std::string();
}

bool PdfValue::isName (std::string_view name) const
{
    return kind == Name && nameIs (text, name);
}

const PdfValue* PdfValue::get (std::string_view key) const
{
    if (kind != Dict)
        return nullptr;
    for (const auto& entry : entries)
        if (nameIs (entry.first, key))
            return &entry.second;
    return nullptr;
}

void PdfValue::set (std::string_view key, PdfValue value)
{
    if (kind != Dict)
        return;
    for (auto& entry : entries)
    {
        if (nameIs (entry.first, key))
        {
            // The key keeps its written spelling and place; later duplicates remain, hidden from
            // get by this entry.
            entry.second = std::move (value);
            return;
        }
    }
    // Appending may reallocate the entries, which invalidates pointers obtained from get.
    entries.emplace_back ("/" + std::string (key), std::move (value));
}

void PdfValue::remove (std::string_view key)
{
    if (kind != Dict)
        return;
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (nameIs (it->first, key))
        {
            // Erasing invalidates `it`, so the loop must end here. A later duplicate of the key,
            // if present, becomes the one get finds.
            entries.erase (it);
            return;
        }
    }
}

namespace
{
    // Recurses through arrays and dictionaries, appending to one shared string. A dictionary with
    // two numbers comes out as "<</A 1 /B 2 >>".
    void serializeInto (const PdfValue& value, std::string& out)
    {
        switch (value.kind)
        {
            case PdfValue::Bool:
            case PdfValue::Number:
            case PdfValue::String:
            case PdfValue::Name:
                // The token is written as stored, so changing `number` alone does not alter the
                // output.
                out += value.text;
                return;
            case PdfValue::Array:
                out += '[';
                for (size_t i = 0; i < value.items.size(); ++i)
                {
                    // Without the separator the items 1 and 2 would read back as 12.
                    if (i > 0)
                        out += ' ';
                    serializeInto (value.items[i], out);
                }
                out += ']';
                return;
            case PdfValue::Dict:
                out += "<<";
                for (const auto& [key, entry] : value.entries)
                {
                    out += key;
                    out += ' ';
                    serializeInto (entry, out);
                    out += ' ';
                }
                out += ">>";
                return;
            case PdfValue::Ref:
                out += std::to_string (value.ref.num);
                out += ' ';
                out += std::to_string (value.ref.gen);
                out += " R";
                return;
            case PdfValue::Null:
            default:
                out += "null";
                return;
        }
    }
} // namespace

std::string PdfValue::serialize() const
{
    std::string out;
    serializeInto (*this, out);
    return out;
}
} // namespace omv::pdf
