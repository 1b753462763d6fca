#include "engine/text/OutsideText.h"

#include "lang/ByteLanes.h"
#include "platform/Clock.h"
#include "platform/SafeFiles.h"
#include "platform/TextDecoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>
#include <unordered_map>
#include <vector>

namespace text
{
namespace
{
//==============================================================================
// The names one text brings (keys, element and attribute names), each made a
// juce::Identifier once: a name met again is found by its hash and never
// goes back to JUCE's string pool, and a name past maxOutsideNames is never
// made at all.
class TextNames
{
public:
    /** The name's Identifier, or null when it would be one name too many. */
    const juce::Identifier* find (std::string_view utf8)
    {
        // A name met a moment ago (an object's keys, met again in the next
        // object of a store of thousands) is found without its hash, by its
        // length and its first and last bytes: they tell the keys of one
        // object apart (the seven of a store's entry among them), where its
        // length and first byte alone gave two of those one place.
        const auto first = utf8.empty() ? 0u : static_cast<unsigned char> (utf8.front());
        const auto last = utf8.empty() ? 0u : static_cast<unsigned char> (utf8.back());
        auto& hint = recent[(utf8.size() + first + 2 * last) % recent.size()];
        if (hint.second != nullptr && hint.first == utf8)
            return hint.second;
        auto found = made.find (utf8);
        if (found == made.end())
        {
            if ((int) made.size() >= maxOutsideNames.value)
                return nullptr;
            const juce::Identifier name (juce::String::fromUTF8 (utf8.data(), (int) utf8.size()));
            found = made.emplace (std::string (utf8), name).first;
        }
        hint = { found->first, &found->second }; // the node's own key, which stays where it is
        return &found->second;
    }

    static juce::String tooMany()
    {
        return maxOutsideNames.errorText ("more than " + juce::String (maxOutsideNames.value) + " distinct names");
    }

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator() (std::string_view text) const noexcept { return std::hash<std::string_view> {}(text); }
    };

    std::unordered_map<std::string, juce::Identifier, Hash, std::equal_to<>> made;
    std::array<std::pair<std::string_view, const juce::Identifier*>, 16> recent {};
};

//==============================================================================
// JSON, read as juce::JSON reads it, with the depth counted on the way down.
class JsonReader
{
public:
    JsonReader (juce::String::CharPointerType t, std::function<bool()> stopAsked)
        : start (t), current (t), textEnd (t.getAddress() + t.sizeInBytes() - 1), stop (std::move (stopAsked)),
          valueLimit (maxOutsideValuesFor ((size_t) (textEnd - t.getAddress()))), memoryLimit (maxOutsideMemoryFor ((size_t) (textEnd - t.getAddress())))
    {
    }

    struct Error
    {
        int line = 1, column = 1;
        juce::String message;

        // "error: " as juce::JSON writes it after the place, so that a
        // diagnostic reads as the message users have always been shown.
        lang::Diagnostic toDiagnostic() const
        {
            lang::Diagnostic diagnostic;
            diagnostic.line = line;
            diagnostic.column = column;
            diagnostic.message = "error: " + message;
            return diagnostic;
        }
    };

    /** The error at `location` in the text that begins at `textStart`,
        placed by line and column. */
    static Error errorAt (juce::String::CharPointerType textStart, juce::String::CharPointerType location, const juce::String& message)
    {
        int line = 1, column = 1;
        for (auto i = textStart; i < location && ! i.isEmpty(); ++i)
        {
            ++column;
            if (*i == '\n')
            {
                column = 1;
                ++line;
            }
        }
        return Error { line, column, message };
    }

    juce::var parseObjectOrArray()
    {
        skipWhitespace();
        countValue (1);
        if (matchIf ('{'))
            return parseObject<true>();
        if (matchIf ('['))
            return parseArray<true>();
        if (! isEOF())
            fail ("Expected '{' or '['", current);
        return {};
    }

    /** A top-level object, each member handed on as it is read instead of
        building the object: its keys are never made names, and its values
        are read as parseAny reads them. */
    void parseMembers (const std::function<void (const juce::String&, juce::var)>& visit)
    {
        skipWhitespace();
        if (! matchIf ('{'))
            fail ("Expected '{'", current);
        readObject<true> ([] (const ReadString&, juce::String::CharPointerType) {},
                          [&] (const ReadString& key) { visit (key.text, readValue<true>()); });
    }

    /** As parseMembers, handing on of each member only the texts of the
        `wanted` keys of its object, as juce::var::toString gives each ("" for
        one it lacks), or nothing (null) for a member that is no object: its
        key's and the texts' UTF-8, where they lie in the text when no escape
        changes them. The rest is read and counted as parseMembers reads it,
        but never built. */
    void parseMemberFields (const std::vector<std::string_view>& wanted, const std::function<void (std::string_view, const std::vector<std::string_view>*)>& visit)
    {
        skipWhitespace();
        if (! matchIf ('{'))
            fail ("Expected '{'", current);
        // A text a field holds: a string's bytes where they lie (or as its
        // escapes made them), or what any other value's text is.
        std::vector<ReadString> held (wanted.size());
        std::vector<std::string_view> fields (wanted.size());
        const auto readField = [&] (const ReadString& key)
        {
            // A repeated key takes the later value, as a property set does.
            for (size_t i = 0; i < wanted.size(); ++i)
                if (key.utf8 == wanted[i])
                {
                    readFieldText (held[i]);
                    fields[i] = held[i].utf8;
                    return Passed {};
                }
            return readValue<false>();
        };
        readObject<false> ([] (const ReadString&, juce::String::CharPointerType) {},
                           [&] (const ReadString& key)
                           {
                               bool isObject = false;
                               readValueWith<false> ([&]
                                                     {
                                                         isObject = true;
                                                         std::fill (fields.begin(), fields.end(), std::string_view());
                                                         return parseObjectWith<false> (readField); });
                               visit (key.utf8, isObject ? &fields : nullptr);
                           });
    }    juce::var parseAny() { return readValue<true>(); }

    /** As parseObjectOrArray, building nothing: the memory its values would
        hold, as the parse counts it, refused past `cap` (by its name) when
        that is below the text's own share. */
    juce::int64 measureObjectOrArray (const std::optional<lang::Limit<juce::int64>>& cap)
    {
        if (cap && cap->value < memoryLimit.value)
            memoryLimit = *cap;
        skipWhitespace();
        countValue (1);
        if (matchIf ('{'))
            parseObject<false>();
        else if (matchIf ('['))
            parseArray<false>();
        else if (! isEOF())
            fail ("Expected '{' or '['", current);
        return memory;
    }

    // What JUCE's values hold, as counted against memoryLimit: a juce::var
    // in an array, a key and its var in an object, the node of an object or
    // an array (the object with its property set, or the array's holder),
    // the storage of a string but for its text, and what the allocator adds
    // to each block.
    static constexpr juce::int64 varBytes = sizeof (juce::var);
    static constexpr juce::int64 memberBytes = sizeof (juce::NamedValueSet::NamedValue);
    static constexpr juce::int64 blockBytes = 16;
    static constexpr juce::int64 nodeBytes = 32 + blockBytes;
    static constexpr juce::int64 stringBytes = 16 + blockBytes;

    /** The capacity a full juce::Array (or a property set's) of `used`
        elements moves to for one more, as JUCE's ArrayBase grows it. */
    static int grownCapacity (int used) { return (used + 1 + (used + 1) / 2 + 8) & ~7; }

    /** The memory of a string of that many bytes of UTF-8. */
    static juce::int64 stringMemory (size_t bytes) { return bytes > 0 ? stringBytes + (juce::int64) ((bytes + 4) & ~(size_t) 3) : 0; }

private:
    // A value read and counted as if it were built, for a reader that
    // passes it over: what it would have held is never made.
    struct Passed
    {
    };
    template <bool build>
    using ValueOf = std::conditional_t<build, juce::var, Passed>;

    template <bool build>
    static ValueOf<build> valueOf (juce::var value)
    {
        if constexpr (build)
            return value;
        else
            return {};
    }

    template <bool build>
    ValueOf<build> readValue()
    {
        return readValueWith<build> ([this] { return parseObject<build>(); });
    }

    // A value, an object read by readObjectValue() once its "{" is read.
    template <bool build, typename ReadObjectValue>
    ValueOf<build> readValueWith (ReadObjectValue&& readObjectValue)
    {
        if (stop && ++sinceAsked == stopEvery)
        {
            sinceAsked = 0;
            if (stop())
                fail ("stopped", current);
        }
        skipWhitespace();
        const auto origin = current;
        countValue (1);

        switch (readChar())
        {
            case '{': return readObjectValue();
            case '[': return parseArray<build>();
            case '"': return keepString<build> (parseString<build ? Chars::kept : Chars::counted> ('"'));
            case '\'': return keepString<build> (parseString<build ? Chars::kept : Chars::counted> ('\''));
            case '-':
                // juce::JSON takes whatever follows the sign as its first
                // digit, the text's end too, and then reads on past that end.
                skipWhitespace();
                if (isEOF())
                    fail ("Syntax error in number", current);
                return valueOf<build> (parseNumber (true));
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9':
                current = origin;
                return valueOf<build> (parseNumber (false));
            case 't':
                if (matchString ("rue"))
                    return valueOf<build> (juce::var (true));
                break;
            case 'f':
                if (matchString ("alse"))
                    return valueOf<build> (juce::var (false));
                break;
            case 'n':
                if (matchString ("ull"))
                    return {};
                break;
            default:
                break;
        }
        fail ("Syntax error", origin);
    }

    juce::String::CharPointerType start, current;
    const char* textEnd; // the NUL that ends the text
    std::function<bool()> stop;
    static constexpr int stopEvery = 4096;
    int sinceAsked = 0;
    lang::Limit<juce::int64> valueLimit;
    juce::int64 values = 0;
    lang::Limit<juce::int64> memoryLimit;
    juce::int64 memory = 0;
    int depth = 0;
    TextNames names;

    [[noreturn]] void fail (const juce::String& message, juce::String::CharPointerType location)
    {
        throw errorAt (start, location, message);
    }

    // Counts a value as its weight, refusing the one past the text's share.
    void countValue (int weight)
    {
        values += weight;
        if (values > valueLimit.value)
            fail (valueLimit.errorText ("more than " + juce::String (valueLimit.value) + " values in a text of "
                                        + juce::String ((juce::int64) (start.sizeInBytes() - 1)) + " bytes"),
                  current);
    }

    // Counts memory that the values will hold, refusing what passes the
    // text's share.
    void takeMemory (juce::int64 bytes)
    {
        memory += bytes;
        if (memory > memoryLimit.value)
            fail (memoryLimit.errorText ("more than " + juce::String (memoryLimit.value) + " bytes of memory for a text of "
                                         + juce::String ((juce::int64) (start.sizeInBytes() - 1)) + " bytes"),
                  current);
    }

    // One element more for a juce::Array (or the array inside a property
    // set) of `used` elements of `slot` bytes held in `capacity` of them:
    // a full one moves to a block half as large again, as JUCE's ArrayBase
    // grows, and holds both blocks while it moves. Counted before JUCE asks
    // for the block, so a growth past the share is never asked for.
    void grow (int used, int& capacity, juce::int64 slot)
    {
        if (used < capacity)
            return;
        const auto next = grownCapacity (used);
        takeMemory ((juce::int64) next * slot + blockBytes);
        memory -= (juce::int64) capacity * slot + (capacity > 0 ? blockBytes : 0);
        capacity = next;
    }

    // A string as read, with the bytes of its UTF-8, which the reading
    // knows and need not count again.
    struct ReadString
    {
        juce::String text;
        size_t bytes = 0;
        std::string_view utf8; // the bytes themselves, but for a counted string

        // A string read as a text of its own, its bytes those of the text.
        static ReadString of (juce::String text, size_t bytes)
        {
            ReadString r { std::move (text), bytes, {} };
            r.utf8 = { r.text.toRawUTF8(), r.bytes };
            return r;
        }
    };

    // What the reading of a string keeps: its text (kept), its bytes where
    // they lie in the text read when no escape changes them, else its text
    // (viewed: a key passed over, which is only compared), or only how many
    // bytes it takes (counted: a value passed over).
    enum class Chars
    {
        kept,
        viewed,
        counted
    };

    // A string value's storage, as juce::String holds it.
    template <bool build>
    ValueOf<build> keepString (ReadString read)
    {
        if (read.bytes > 0)
            takeMemory (stringMemory (read.bytes));
        return valueOf<build> (std::move (read.text));
    }

    // A value read as readValue<true> reads it, into the text
    // juce::var::toString gives it: a string is viewed (its bytes where they
    // lie when no escape changes them), any other value built and its text
    // made.
    void readFieldText (ReadString& into)
    {
        skipWhitespace();
        if (const auto c = peekChar(); c != '"' && c != '\'')
        {
            auto text = readValue<true>().toString();
            const auto bytes = std::strlen (text.toRawUTF8());
            into = ReadString::of (std::move (text), bytes);
            return;
        }
        // As readValueWith reads a string: the stop asked, the value counted.
        if (stop && ++sinceAsked == stopEvery)
        {
            sinceAsked = 0;
            if (stop())
                fail ("stopped", current);
        }
        countValue (1);
        const auto quote = readChar();
        into = parseString<Chars::viewed> (quote);
        keepString<false> (ReadString { {}, into.bytes, {} });
    }

    // Holds one level of arrays and objects for as long as it lives; the
    // object or array weighs as its node costs, beyond the value counted.
    struct Level
    {
        explicit Level (JsonReader& r)
            : guard (r.depth, maxOutsideNesting, "nesting", [&r] (const juce::String& message) { r.fail (message, r.current); })
        {
            r.countValue (outsideNodeWeight - 1);
        }
        lang::DepthGuard guard;
    };

    // As juce::CharacterFunctions::isWhitespace tells them, for each ASCII
    // character: taken from it once, so the two never differ.
    static bool isAsciiBlank (unsigned char c)
    {
        static const auto blanks = []
        {
            std::array<bool, 128> table {};
            for (int i = 1; i < 128; ++i)
                table[(size_t) i] = juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) i);
            return table;
        }();
        return c < 128 && blanks[c];
    }

    // Blanks between the values are most of a host's indented reply: ASCII
    // ones are passed over a byte at a time, without decoding or a library
    // call each; any other character is asked of JUCE as before.
    void skipWhitespace()
    {
        // Nothing to pass over at a character past the blank and short of
        // 0x80, as between most tokens.
        if (const auto c = static_cast<unsigned char> (*current.getAddress()); c > ' ' && c < 0x80)
            return;
        for (;;)
        {
            const auto* p = current.getAddress();
            while (isAsciiBlank (static_cast<unsigned char> (*p)))
                ++p;
            current = juce::String::CharPointerType (p);
            if (static_cast<unsigned char> (*p) < 0x80 || ! juce::CharacterFunctions::isWhitespace (*current))
                return;
            ++current;
        }
    }
    juce::juce_wchar readChar() { return current.getAndAdvance(); }
    juce::juce_wchar peekChar() const { return *current; }
    bool isEOF() const { return peekChar() == 0; }

    bool matchIf (char c)
    {
        if (peekChar() == (juce::juce_wchar) c)
        {
            ++current;
            return true;
        }
        return false;
    }

    bool matchString (const char* t)
    {
        while (*t != 0)
            if (! matchIf (*t++))
                return false;
        return true;
    }

    // The end of the run of plain ASCII at `current` (no quote, backslash
    // or NUL), whose bytes are the characters the string holds.
    const char* endOfPlainRun (juce::juce_wchar quote) const
    {
        const auto* p = current.getAddress();
        // Sixteen bytes at a time, compared at once (lang::lanes; a store's
        // rows are runs of a few hundred).
        using lang::lanes::Bytes;
        const auto q = static_cast<unsigned char> (quote);
        for (; textEnd - p >= (std::ptrdiff_t) sizeof (Bytes); p += sizeof (Bytes))
        {
            const auto bytes = lang::lanes::load (p);
            if (const auto at = lang::lanes::firstSet ((Bytes) ((bytes >= 0x80) | (bytes == 0) | (bytes == q) | (bytes == '\\'))); at < (int) sizeof (Bytes))
                return p + at;
        }
        // Eight bytes at a time while they lie before the text's end: a
        // byte of the word equal to the quote, a backslash or zero leaves
        // its high bit in `stops` (the lowest of them exactly), as does a
        // byte past ASCII.
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        const auto zeroIn = [] (std::uint64_t x) { return (x - ones) & ~x & highs; };
        const auto quotes = ones * static_cast<unsigned char> (quote), backslashes = ones * static_cast<unsigned char> ('\\');
        for (; textEnd - p >= 8; p += 8)
        {
            std::uint64_t word;
            std::memcpy (&word, p, sizeof word);
            if (const auto stops = (word & highs) | zeroIn (word) | zeroIn (word ^ quotes) | zeroIn (word ^ backslashes); stops != 0)
            {
                if constexpr (std::endian::native == std::endian::little)
                    return p + std::countr_zero (stops) / 8;
                break;
            }
        }
        for (;; ++p)
            if (const auto c = static_cast<unsigned char> (*p); c == 0 || c >= 0x80 || c == quote || c == '\\')
                return p;
    }

    // The characters of a string with escapes, as they are read: written
    // out, or only counted as the bytes they would take.
    template <Chars chars>
    struct EscapedChars
    {
        static constexpr bool writes = chars != Chars::counted;
        std::conditional_t<writes, juce::MemoryOutputStream, size_t> out {};

        void write (const char* from, size_t bytes)
        {
            if constexpr (writes)
                out.write (from, bytes);
            else
                out += bytes;
        }

        void add (juce::juce_wchar c)
        {
            if constexpr (writes)
                out.appendUTF8Char (c);
            else
                out += juce::CharPointer_UTF8::getBytesRequiredFor (c);
        }

        ReadString read()
        {
            if constexpr (writes)
                return ReadString::of (out.toUTF8(), out.getDataSize());
            else
                return { {}, out, {} };
        }
    };

    template <Chars chars = Chars::kept>
    ReadString parseString (juce::juce_wchar quote)
    {
        // Plain runs are taken as they stand, and a string of nothing else
        // is made from the text at once.
        const auto* begin = current.getAddress();
        const auto* end = endOfPlainRun (quote);
        if (*end == (char) quote)
        {
            current = juce::String::CharPointerType (end + 1);
            const std::string_view utf8 (begin, (size_t) (end - begin));
            if (chars != Chars::kept || end == begin)
                return { {}, utf8.size(), utf8 };
            return ReadString::of (juce::String (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (end)), utf8.size());
        }
        // The first run, found above, is taken as it is, not walked again.
        EscapedChars<chars> buffer;
        buffer.write (begin, (size_t) (end - begin));
        current = juce::String::CharPointerType (end);
        for (;;)
        {
            if (const auto* runEnd = endOfPlainRun (quote); runEnd != current.getAddress())
            {
                buffer.write (current.getAddress(), (size_t) (runEnd - current.getAddress()));
                current = juce::String::CharPointerType (runEnd);
            }
            auto c = readChar();
            if (c == quote)
                break;

            if (c == '\\')
            {
                const auto errorLocation = current;
                c = readChar();
                switch (c)
                {
                    case 'a': c = '\a'; break;
                    case 'b': c = '\b'; break;
                    case 'f': c = '\f'; break;
                    case 'n': c = '\n'; break;
                    case 'r': c = '\r'; break;
                    case 't': c = '\t'; break;
                    case 'u':
                    {
                        c = 0;
                        for (int i = 4; --i >= 0;)
                        {
                            const auto digit = juce::CharacterFunctions::getHexDigitValue (readChar());
                            if (digit < 0)
                                fail ("Syntax error in unicode escape sequence", errorLocation);
                            c = (juce::juce_wchar) ((c << 4) + (juce::juce_wchar) digit);
                        }
                        break;
                    }
                    default: break;
                }
            }

            if (c == 0)
                fail ("Unexpected EOF in string constant", current);
            buffer.add (c);
        }
        return buffer.read();
    }

    juce::var parseNumber (bool negative)
    {
        const auto origin = current;
        // Unsigned, so that a long run of digits wraps as it always has
        // instead of overflowing a signed number.
        juce::uint64 value = (juce::uint64) (readChar() - '0');

        for (;;)
        {
            const auto last = current;
            const auto c = readChar();
            const auto digit = (int) c - '0';

            if (juce::isPositiveAndBelow (digit, 10))
            {
                value = value * 10 + (juce::uint64) digit;
                continue;
            }

            if (c == 'e' || c == 'E' || c == '.')
            {
                current = origin;
                const auto asDouble = juce::CharacterFunctions::readDoubleValue (current);
                return juce::var (negative ? -asDouble : asDouble);
            }

            if (juce::CharacterFunctions::isWhitespace (c) || c == ',' || c == '}' || c == ']' || c == 0)
            {
                current = last;
                break;
            }

            fail ("Syntax error in number", last);
        }

        const auto signedValue = (juce::int64) value;
        const auto corrected = negative ? (juce::int64) (0 - value) : signedValue;
        return (signedValue >> 31) != 0 ? juce::var (corrected) : juce::var ((int) corrected);
    }

    // object := "{" (string ":" value ("," string ":" value)*)? "}", read
    // after its "{": onKey (key, where it is) may refuse a key before its
    // value is read, readMember (key) reads each member's value. The keys
    // are kept as texts when the object is built, else only viewed.
    template <bool build, typename OnKey, typename ReadMember>
    void readObject (OnKey&& onKey, ReadMember&& readMember)
    {
        Level level (*this);
        const auto startOfObject = current;

        for (;;)
        {
            skipWhitespace();
            auto errorLocation = current;
            const auto c = readChar();

            if (c == '}')
                return;
            if (c == 0)
                fail ("Unexpected EOF in object declaration", startOfObject);
            if (c != '"')
                fail ("Expected a property name in double-quotes", errorLocation);

            errorLocation = current;
            const auto key = parseString<build ? Chars::kept : Chars::viewed> ('"');
            if (key.bytes == 0)
                fail ("Invalid property name", errorLocation);
            onKey (key, errorLocation);

            skipWhitespace();
            errorLocation = current;
            if (readChar() != ':')
                fail ("Expected ':'", errorLocation);
            readMember (key);

            skipWhitespace();
            if (matchIf (','))
                continue;
            if (matchIf ('}'))
                return;
            fail ("Expected ',' or '}'", current);
        }
    }

    template <bool build>
    ValueOf<build> parseObject()
    {
        return parseObjectWith<build> ([this] (const ReadString&) { return readValue<build>(); });
    }

    // An object, after its "{", whose members' values readMember (key)
    // reads: built, or passed over.
    template <bool build, typename ReadMember>
    ValueOf<build> parseObjectWith (ReadMember&& readMember)
    {
        takeMemory (nodeBytes);
        juce::var result;
        juce::NamedValueSet* properties = nullptr;
        if constexpr (build)
        {
            auto* object = new juce::DynamicObject();
            result = object;
            properties = &object->getProperties();
        }
        int keys = 0, capacity = 0;
        const juce::Identifier* name = nullptr;
        readObject<build> (
            [&] (const ReadString& key, juce::String::CharPointerType where)
            {
                if (++keys > maxOutsideKeys.value)
                    fail (maxOutsideKeys.errorText ("more than " + juce::String (maxOutsideKeys.value) + " keys in an object"), where);
                name = names.find (key.utf8);
                if (name == nullptr)
                    fail (TextNames::tooMany(), where);
            },
            // A repeated key keeps its place and takes the later value; it
            // is counted as a new one, which only overstates the memory.
            [&] (const ReadString& key)
            {
                auto value = readMember (key);
                grow (keys - 1, capacity, memberBytes);
                if constexpr (build)
                    properties->set (*name, std::move (value));
            });
        return valueOf<build> (std::move (result));
    }

    template <bool build>
    ValueOf<build> parseArray()
    {
        Level level (*this);
        takeMemory (nodeBytes);
        juce::var result;
        juce::Array<juce::var>* array = nullptr;
        if constexpr (build)
        {
            result = juce::Array<juce::var>();
            array = result.getArray();
        }
        const auto startOfArray = current;
        int size = 0, capacity = 0;

        for (;;)
        {
            skipWhitespace();
            if (matchIf (']'))
                break;
            if (isEOF())
                fail ("Unexpected EOF in array declaration", startOfArray);

            auto value = readValue<build>();
            grow (size++, capacity, varBytes);
            if constexpr (build)
                array->add (std::move (value));
            skipWhitespace();
            if (matchIf (','))
                continue;
            if (matchIf (']'))
                break;
            fail ("Expected ',' or ']'", current);
        }
        return valueOf<build> (std::move (result));
    }
};

//==============================================================================
// XML, read into value trees without recursion: the open elements are a
// stack whose height is the depth.
class XmlReader
{
public:
    explicit XmlReader (juce::String::CharPointerType t) : p (t) {}

    lang::Outcome<juce::ValueTree> read()
    {
        juce::ValueTree result;
        skipMisc();
        if (startsWith ("<!DOCTYPE"))
        {
            if (! skipDoctype())
                return fail ("malformed DTD");
            skipMisc();
        }

        if (*p != '<')
            return fail (p.isEmpty() ? "not enough input" : "no root element");

        std::vector<juce::ValueTree> open;
        for (;;)
        {
            // At a '<' that starts an element.
            ++p;
            p.incrementToEndOfWhitespace();
            const auto name = readName();
            if (name.empty())
                return fail ("tag name missing");

            if ((int) open.size() >= maxOutsideNesting.value)
                return fail (lang::tooDeep ("nesting", maxOutsideNesting));
            if (++elements > maxOutsideElements.value)
                return fail (maxOutsideElements.errorText ("more than " + juce::String (maxOutsideElements.value) + " elements"));

            const auto* type = names.find (name);
            if (type == nullptr)
                return fail (TextNames::tooMany());
            juce::ValueTree element { *type };
            bool empty = false;
            if (const auto why = readAttributes (name, element, empty); why.isNotEmpty())
                return fail (why);

            if (! open.empty())
                open.back().appendChild (element, nullptr);
            else
                result = element;

            if (! empty)
                open.push_back (element);

            // Content up to the next element that opens, closing those that end.
            for (;;)
            {
                if (open.empty())
                    return result;

                const auto next = skipContent();
                if (next == Next::end)
                    return fail ("unmatched tags");
                if (next == Next::close)
                {
                    open.pop_back();
                    continue;
                }
                break; // Next::open
            }
        }
    }

private:
    static lang::Outcome<juce::ValueTree> fail (const juce::String& why)
    {
        return lang::Outcome<juce::ValueTree>::failure (why);
    }

    juce::String::CharPointerType p;
    int elements = 0;
    TextNames names;

    enum class Next
    {
        open,
        close,
        end
    };

    bool startsWith (const char* text) const
    {
        auto q = p;
        for (; *text != 0; ++text, ++q)
            if (*q != (juce::juce_wchar) *text)
                return false;
        return true;
    }

    bool skipPast (const char* terminator)
    {
        const auto at = p.indexOf (juce::CharPointer_ASCII (terminator));
        if (at < 0)
        {
            p += (int) p.length();
            return false;
        }
        p += at + (int) strlen (terminator);
        return true;
    }

    // "<!DOCTYPE" and its declarations, nested in angle brackets; false
    // where the text ends first.
    bool skipDoctype()
    {
        p += 9;
        for (int open = 1; open > 0;)
        {
            const auto c = p.getAndAdvance();
            if (c == 0)
                return false;
            open += c == '<' ? 1 : (c == '>' ? -1 : 0);
        }
        return true;
    }

    // The attributes of start tag `name`, set on `element`, up to and past
    // its end; `empty` tells a tag closed by "/>". Empty when they read,
    // else why not.
    juce::String readAttributes (std::string_view name, juce::ValueTree& element, bool& empty)
    {
        int attributes = 0;
        for (;;)
        {
            p.incrementToEndOfWhitespace();
            if (*p == '/' && p[1] == '>')
            {
                p += 2;
                empty = true;
                return {};
            }
            if (*p == '>')
            {
                ++p;
                return {};
            }

            const auto attribute = readName();
            if (attribute.empty())
                return p.isEmpty() ? "unmatched tags" : "illegal character in " + textOf (name);
            p.incrementToEndOfWhitespace();
            if (p.getAndAdvance() != '=')
                return "expected '=' after attribute '" + textOf (attribute) + "'";
            p.incrementToEndOfWhitespace();
            juce::String value;
            if (! readQuoted (value))
                return "unmatched quotes";
            if (++attributes > maxOutsideAttributes.value)
                return maxOutsideAttributes.errorText ("more than " + juce::String (maxOutsideAttributes.value) + " attributes in <" + textOf (name) + ">");
            const auto* property = names.find (attribute);
            if (property == nullptr)
                return TextNames::tooMany();
            // Set before the element joins its parent, so that no
            // listener up the tree is told; a repeated attribute keeps
            // its place and takes the later value.
            element.setProperty (*property, value, nullptr);
        }
    }

    // Blanks, comments and processing instructions (the declaration too).
    void skipMisc()
    {
        for (;;)
        {
            p.incrementToEndOfWhitespace();
            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return;
            }
            else if (startsWith ("<?"))
            {
                p += 2;
                if (! skipPast ("?>"))
                    return;
            }
            else
                return;
        }
    }

    // Text, CDATA, comments and instructions up to an element that opens
    // (left at its '<') or closes (passed over).
    Next skipContent()
    {
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return Next::end;
            if (c != '<')
            {
                ++p;
                continue;
            }
            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return Next::end;
            }
            else if (startsWith ("<![CDATA["))
            {
                p += 9;
                if (! skipPast ("]]>"))
                    return Next::end;
            }
            else if (startsWith ("<?"))
            {
                p += 2;
                if (! skipPast ("?>"))
                    return Next::end;
            }
            else if (p[1] == '/')
            {
                return skipPast (">") ? Next::close : Next::end;
            }
            else
                return Next::open;
        }
    }

    static bool isNameChar (juce::juce_wchar c)
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    // The name's bytes, in place in the text.
    std::string_view readName()
    {
        const auto begin = p;
        while (isNameChar (*p))
            ++p;
        return { begin.getAddress(), (size_t) (p.getAddress() - begin.getAddress()) };
    }

    static juce::String textOf (std::string_view name) { return juce::String::fromUTF8 (name.data(), (int) name.size()); }

    bool readQuoted (juce::String& value)
    {
        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        ++p;

        juce::MemoryOutputStream out;
        for (;;)
        {
            const auto c = p.getAndAdvance();
            if (c == 0)
                return false;
            if (c == quote)
                break;
            if (c == '&')
                readEntity (out);
            else
                out.appendUTF8Char (c);
        }
        value = out.toUTF8();
        return true;
    }

    void readEntity (juce::MemoryOutputStream& out)
    {
        static const std::pair<const char*, char> named[] = { { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' } };
        for (const auto& [entity, character] : named)
        {
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (entity), (int) strlen (entity)) == 0)
            {
                p += (int) strlen (entity);
                out.appendUTF8Char ((juce::juce_wchar) character);
                return;
            }
        }

        if (*p == '#')
        {
            auto q = p + 1;
            const bool hex = *q == 'x' || *q == 'X';
            if (hex)
                ++q;
            juce::uint32 code = 0;
            int digits = 0;
            for (; digits < 8; ++digits, ++q)
            {
                const auto d = hex ? juce::CharacterFunctions::getHexDigitValue (*q)
                                   : (juce::CharacterFunctions::isDigit (*q) ? (int) (*q - '0') : -1);
                if (d < 0)
                    break;
                code = code * (hex ? 16u : 10u) + (juce::uint32) d;
            }
            if (digits > 0 && *q == ';' && code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff))
            {
                out.appendUTF8Char ((juce::juce_wchar) code);
                p = q + 1;
                return;
            }
        }

        out.appendUTF8Char ('&'); // not an entity the kit knows: kept as written
    }
};

juce::String describe (const juce::File& file)
{
    return file.getFileName();
}
} // namespace

//==============================================================================
namespace
{
// The readers step through a juce::String by the length each lead byte
// claims, and a string made from raw bytes keeps whatever they were, so a
// sequence cut by the text's end would step them past its terminator. Such
// a text is refused before the first step; the kit's own decoding never
// makes one.
std::optional<size_t> firstBrokenSequence (const char* bytes, size_t size)
{
    const auto end = platform::endOfWholeSequences (bytes, size);
    return end < size ? std::optional<size_t> (end) : std::nullopt;
}

// Bytes from outside are held to well-formed UTF-8, as the one decoder
// judges it.
std::optional<size_t> firstMalformedByte (const char* bytes, size_t size)
{
    const auto end = platform::endOfWellFormedUtf8 (bytes, size);
    return end < size ? std::optional<size_t> (end) : std::nullopt;
}

// "Invalid" as JSON's messages begin, "invalid" as XML's.
juce::String notUtf8 (size_t offset, const char* invalid = "Invalid")
{
    return invalid + juce::String (" UTF-8 at byte ") + juce::String ((juce::int64) offset);
}

// A JSON text that is not UTF-8, refused at the place of its first bad byte.
std::optional<lang::Diagnostic> refusedJson (juce::CharPointer_UTF8 text)
{
    const auto* raw = text.getAddress();
    const auto bad = firstBrokenSequence (raw, std::strlen (raw));
    if (! bad)
        return std::nullopt;
    return JsonReader::errorAt (text, juce::CharPointer_UTF8 (raw + *bad), notUtf8 (*bad)).toDiagnostic();
}

template <typename T = juce::var, typename Parse>
lang::Outcome<T> readJson (juce::CharPointer_UTF8 text, const std::function<bool()>& stop, Parse&& parse, bool sequencesWhole = false)
{
    if (auto refused = sequencesWhole ? std::nullopt : refusedJson (text))
        return lang::Outcome<T>::failure (std::move (*refused));
    try
    {
        JsonReader reader (text, stop);
        return parse (reader);
    }
    catch (const JsonReader::Error& e)
    {
        return lang::Outcome<T>::failure (e.toDiagnostic());
    }
}
} // namespace

lang::Limit<juce::int64> maxOutsideValuesFor (size_t textBytes)
{
    return { "maxOutsideValues", (juce::int64) (textBytes / outsideBytesPerValue) + outsideValuesInAnyText };
}

lang::Limit<juce::int64> maxOutsideMemoryFor (size_t textBytes)
{
    const auto share = (juce::int64) textBytes * outsideMemoryPerByte + outsideMemoryInAnyText;
    return { maxOutsideMemory.name, juce::jmin (share, maxOutsideMemory.value) };
}

lang::Outcome<juce::var> parseOutsideJson (const juce::String& text)
{
    return readJson (text.getCharPointer(), {}, [] (JsonReader& reader) { return reader.parseObjectOrArray(); });
}

lang::Outcome<juce::int64> measureOutsideJson (const juce::String& text, const std::optional<lang::Limit<juce::int64>>& cap)
{
    return readJson<juce::int64> (text.getCharPointer(), {}, [&cap] (JsonReader& reader) { return reader.measureObjectOrArray (cap); });
}

OutsideJsonMemory outsideJsonMemoryOf (const juce::var& value)
{
    // The parse's steps, in the order it takes them, walked without
    // recursion (a value may be as deep as any the parse took): a node when
    // an array or an object opens, each element's or member's value, then
    // the growth of the block that holds it, which holds its old block and
    // its new one at once.
    OutsideJsonMemory memory;
    const auto take = [&memory] (juce::int64 bytes)
    {
        memory.held += bytes;
        memory.most = juce::jmax (memory.most, memory.held);
    };
    struct Open
    {
        const juce::var* value;
        int next = 0, capacity = 0;
    };
    const auto enter = [&take] (const juce::var& v, std::vector<Open>& open)
    {
        if (v.isString())
            take (JsonReader::stringMemory (v.toString().getNumBytesAsUTF8()));
        else if (v.isArray() || v.getDynamicObject() != nullptr)
        {
            take (JsonReader::nodeBytes);
            open.push_back ({ &v });
        }
    };
    std::vector<Open> open;
    enter (value, open);
    while (! open.empty())
    {
        auto& top = open.back();
        const auto* array = top.value->getArray();
        auto* object = top.value->getDynamicObject();
        const int count = array != nullptr ? array->size() : object->getProperties().size();
        const auto slot = array != nullptr ? JsonReader::varBytes : JsonReader::memberBytes;
        if (top.next > 0)
        {
            // The value before has been read: its block grows for it.
            const int used = top.next - 1;
            if (used >= top.capacity)
            {
                const int grown = JsonReader::grownCapacity (used);
                take ((juce::int64) grown * slot + JsonReader::blockBytes);
                memory.held -= (juce::int64) top.capacity * slot + (top.capacity > 0 ? JsonReader::blockBytes : 0);
                top.capacity = grown;
            }
        }
        if (top.next == count)
        {
            open.pop_back();
            continue;
        }
        const auto& element = array != nullptr ? array->getReference (top.next) : object->getProperties().getValueAt (top.next);
        ++top.next;
        enter (element, open);
    }
    return memory;
}

lang::Outcome<bool> readOutsideJsonMembers (juce::CharPointer_UTF8 text, const std::function<void (const juce::String&, juce::var)>& visit, bool sequencesWhole)
{
    return readJson<bool> (
        text, {}, [&] (JsonReader& reader)
        {
            reader.parseMembers (visit);
            return true; },
        sequencesWhole);
}

lang::Outcome<bool> readOutsideJsonMemberFields (juce::CharPointer_UTF8 text, const std::vector<std::string_view>& fields,
                                                const std::function<void (std::string_view, const std::vector<std::string_view>*)>& visit, bool sequencesWhole)
{
    return readJson<bool> (
        text, {}, [&] (JsonReader& reader)
        {
            reader.parseMemberFields (fields, visit);
            return true; },
        sequencesWhole);
}

lang::Outcome<juce::var> parseOutsideJsonValue (const juce::String& text)
{
    return parseOutsideJsonValue (text, {});
}

lang::Outcome<juce::var> parseOutsideJsonValue (const juce::String& text, const std::function<bool()>& stop)
{
    return readJson (text.getCharPointer(), stop, [] (JsonReader& reader) { return reader.parseAny(); });
}

lang::Outcome<juce::var> parseOutsideJsonBytes (const void* data, size_t size, const std::function<bool()>& stop)
{
    const auto* bytes = static_cast<const char*> (data);
    if (const auto bad = firstMalformedByte (bytes, size))
    {
        // Placed in the well-formed text before it.
        const juce::String before (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + *bad));
        return lang::Outcome<juce::var>::failure (
            JsonReader::errorAt (before.getCharPointer(), before.getCharPointer().findTerminatingNull(), notUtf8 (*bad)).toDiagnostic());
    }
    return parseOutsideJsonValue (juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + size)), stop);
}

lang::Outcome<juce::ValueTree> parseOutsideXmlTree (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    if (const auto bad = firstBrokenSequence (raw, std::strlen (raw)))
        return lang::Outcome<juce::ValueTree>::failure (notUtf8 (*bad, "invalid"));
    return XmlReader (text.getCharPointer()).read();
}

//==============================================================================
namespace
{
// Why a file was not read, naming the file as the user knows it; the
// system's words already name it by its whole path.
lang::Diagnostic refusalOf (const platform::files::ReadResult& read, const juce::File& file)
{
    if (read.kind() == platform::files::ReadStatus::failed)
        return read.getDiagnostics().front();
    lang::Diagnostic diagnostic;
    diagnostic.file = describe (file);
    diagnostic.message = platform::files::reasonOf (read);
    return diagnostic;
}

// The file read whole within the limit, as `decode` makes it; missing: the
// empty value.
template <typename Value, typename Decode>
lang::Outcome<Value> readWithin (const juce::File& file, const lang::Limit<juce::int64>& limit, Decode&& decode)
{
    const auto bytes = platform::files::readRegularFile (file, { limit });
    if (bytes.ok())
        return decode (bytes->bytes.getData(), bytes->bytes.getSize());
    if (bytes.kind() == platform::files::ReadStatus::missing)
        return Value();
    return lang::Outcome<Value>::failure (refusalOf (bytes, file));
}
} // namespace

lang::Outcome<juce::String> readTextFileWithin (const juce::File& file, const lang::Limit<juce::int64>& limit)
{
    return readWithin<juce::String> (file, limit, platform::decodeText);
}

lang::Outcome<platform::TextLines> readTextLinesWithin (const juce::File& file, const lang::Limit<juce::int64>& limit)
{
    return readWithin<platform::TextLines> (file, limit, platform::decodeTextLines);
}

lang::Outcome<juce::ValueTree> readStateTree (const juce::File& file, const StateCheck& check)
{
    const auto read = readTextFileWithin (file, maxStateFileBytes);
    if (! read.ok())
        return read.failedAs<juce::ValueTree>();
    if (read.get().isEmpty()) // missing or empty: nothing to read
        return juce::ValueTree();

    const auto parsed = parseOutsideXmlTree (read.get());
    std::optional<lang::Diagnostic> problem;
    if (! parsed.ok())
        problem = parsed.getDiagnostics().front();
    else if (check)
        problem = check (parsed.get());
    if (! problem)
        return parsed.get();
    problem->file = describe (file);
    return lang::Outcome<juce::ValueTree>::failure (*problem);
}

StateRead readStateFile (const juce::File& file, const StateCheck& check, const platform::Clock& clock)
{
    const auto read = readStateTree (file, check);
    if (read.ok())
        return StateFile { read.get(), {} };
    return setStateFileAside (file, read.getDiagnostics().front(), clock);
}

StateRead setStateFileAside (const juce::File& file, const lang::Diagnostic& problem, const platform::Clock& clock)
{
    StateFile passedOver;
    if (! file.isDirectory())
    {
        const auto stamp = juce::Time (clock.wallClockMs()).formatted ("%Y%m%d-%H%M%S");
        auto aside = file.getSiblingFile (file.getFileName() + ".unreadable-" + stamp);
        for (int n = 2; aside.exists(); ++n)
            aside = file.getSiblingFile (file.getFileName() + ".unreadable-" + stamp + "-" + juce::String (n));
        if (file.moveFileTo (aside))
            passedOver.movedTo = aside;
    }
    return StateRead (passedOver, { problem });
}

StateCheck jsonPropertiesCheck (std::vector<juce::Identifier> names)
{
    return [names = std::move (names)] (const juce::ValueTree& root) -> std::optional<lang::Diagnostic>
    {
        std::optional<lang::Diagnostic> problem;
        const std::function<void (const juce::ValueTree&)> visit = [&] (const juce::ValueTree& tree)
        {
            for (const auto& name : names)
            {
                const auto value = tree.getProperty (name).toString();
                if (! problem && value.isNotEmpty())
                    if (const auto parsed = parseOutsideJson (value); ! parsed.ok())
                    {
                        // The place is inside the property's text, not the
                        // file's, so it stays part of the message.
                        problem = lang::Diagnostic::of (parsed.errorText());
                        problem->object = "\"" + name.toString() + "\" in " + tree.getType().toString();
                    }
            }
            // The tree itself came through the guarded XML parse, so its
            // depth is bounded and this walk cannot run the stack out.
            for (const auto& child : tree)
                if (! problem)
                    visit (child);
        };
        visit (root);
        return problem;
    };
}

juce::String stateFileMovedAsideMessage (const StateRead& read)
{
    juce::String message = "A saved state could not be read, and the defaults are used instead.\n\n" + read.errorText();
    if (read->movedTo != juce::File())
        message << "\n\nThe file was kept as " << read->movedTo.getFullPathName();
    return message;
}
} // namespace text
