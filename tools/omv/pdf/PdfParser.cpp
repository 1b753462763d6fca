/*
 * Reads PDF objects from a byte buffer by recursive descent, in two parallel passes. readValue
 * builds a PdfValue tree and throws PdfError on bad input, while skipValue walks the same grammar,
 * reports a Fault and keeps only views into the buffer. Both pick a branch from the first byte
 * after white space, leave numbers, references and keywords to an atom step, and share the
 * position and the nesting depth. The low-level token readers serve both passes, and those that
 * look ahead put the position back when they fail.
 */
#include "tools/omv/pdf/PdfParser.h"

#include "tools/omv/pdf/PdfLimits.h"

#include <iterator>
#include <utility>
#include <vector>

namespace omv::pdf
{
// False only when a comment runs to the end of the data with no line end. Plain white space up to
// the end still gives true, so callers that need a byte must test atEnd as well.
bool PdfParser::skipWhiteSpaceAndComments()
{
    while (! atEnd())
    {
        const auto c = peek();
        if (isWhiteSpace (c))
        {
            ++pos;
        }
        else if (c == '%')
        {
            while (! atEnd() && peek() != '\r' && peek() != '\n')
                ++pos;
            if (atEnd())
                return false;
        }
        else
        {
            break;
        }
    }
    return true;
}

// Empty at the end of the data or when a delimiter comes next. The position has then still moved
// past the white space, so callers that want to retry must save it first.
std::string_view PdfParser::readToken()
{
    if (! skipWhiteSpaceAndComments())
        return {};
    const size_t start = pos;
    while (! atEnd() && ! isWhiteSpace (peek()) && ! isDelimiter (peek()))
        ++pos;
    return { data + start, pos - start };
}

bool PdfParser::readUnsigned (long long& out)
{
    const size_t saved = pos;
    const auto token = readToken();
    // Eighteen digits always fit a long long, so the sum below cannot overflow; a longer run of
    // digits is refused rather than wrapped.
    bool ok = ! token.empty() && token.size() <= 18;
    long long value = 0;
    for (size_t i = 0; ok && i < token.size(); ++i)
    {
        if (token[i] < '0' || token[i] > '9')
            ok = false;
        else
            value = value * 10 + (token[i] - '0');
    }
    if (! ok)
    {
        pos = saved;
        return false;
    }
    out = value;
    return true;
}

// Matches a whole token, so "R" is not found at the start of "Rx". On a mismatch even the white
// space before the token is given back.
bool PdfParser::acceptKeyword (std::string_view word)
{
    const size_t saved = pos;
    if (readToken() == word)
        return true;
    pos = saved;
    return false;
}

std::string PdfParser::readLiteralString()
{
    const size_t start = pos;
    if (! skipLiteralString())
        // Failing here, before anything is copied, keeps a file of open
        // strings from holding the rest of itself once per object.
        throw PdfError (limits::maxLiteralStringBytes.errorText ("literal string without its end").toStdString());
    // The text is kept raw, with its outer parentheses and its escapes undecoded.
    return { data + start, pos - start };
}

// Must start on the opening parenthesis, which brings nesting to 1; the string ends when the count
// returns to 0, so "(a(b)c)" is one string. Running out of data also gives true, with the position
// at the end.
bool PdfParser::skipLiteralString()
{
    const size_t start = pos;
    int nesting = 0;
    while (! atEnd())
    {
        const auto c = peek();
        if (c == '\\')
        {
            // An escaped byte is stepped over with its backslash, so "\(" and "\)" do not count as
            // nesting and an escaped line break never meets the length test. A backslash as the
            // last byte stops at size instead of passing it.
            pos = pos + 2 <= size ? pos + 2 : size;
            continue;
        }
        ++pos;
        if (c == '(')
        {
            ++nesting;
        }
        else if (c == ')')
        {
            if (--nesting == 0)
                break;
        }
        else if ((c == '\n' || c == '\r') && pos - start > limits::maxLiteralStringBytes)
        {
            return false;
        }
    }
    return true;
}

namespace
{
    // The elements of the arrays and dictionaries being read, one list per
    // nesting level, kept from one read to the next: a document keeps every
    // value it reads (a million in a long score), so each array and
    // dictionary is allocated once, at its size, rather than grown by
    // doubling (a third of its room unused, four allocations for five
    // entries).
    template <typename Element>
    std::vector<Element>& pendingAt (int depth)
    {
        // Sized once for every permitted depth and never resized, so a list stays in place while
        // deeper values fill their own.
        thread_local std::vector<std::vector<Element>> levels (static_cast<size_t> (limits::maxValueNesting) + 1);
        auto& pending = levels[static_cast<size_t> (depth)];
        // A read that threw part way leaves its elements behind; they must not turn up in the next
        // container at this depth.
        pending.clear();
        return pending;
    }

    template <typename Element>
    void takePending (std::vector<Element>& pending, std::vector<Element>& into)
    {
        into.assign (std::make_move_iterator (pending.begin()), std::make_move_iterator (pending.end()));
        // Drops the moved-from elements but keeps the capacity for the next container at this
        // level.
        pending.clear();
        // The room of one huge array (a flat page tree) is not kept for good.
        if (pending.capacity() > 4096)
            std::vector<Element>().swap (pending);
    }
} // namespace

namespace
{
    // How skipValue's pass ends at too deep a value: caught where the pass
    // began and returned as its fault, so skipValue itself throws nothing.
    struct NestedTooDeeply
    {
    };
} // namespace

// Both passes count against the same depth and limit and differ only in what is thrown. The caller
// holds the guard in a local for as long as it reads the value.
lang::DepthGuard PdfParser::level (bool skipping)
{
    return lang::DepthGuard (depth, limits::maxValueNesting, "objects nested", [skipping] (const juce::String& message)
                             {
                                 if (skipping)
                                     throw NestedTooDeeply {};
                                 throw PdfError (message.toStdString());
                             });
}

PdfValue PdfParser::readValue()
{
    const auto held = level (false);
    if (! skipWhiteSpaceAndComments() || atEnd())
        throw PdfError ("unexpected end of file");

    PdfValue value;
    const auto c = peek();

    if (c == '(')
    {
        value.kind = PdfValue::String;
        value.text = readLiteralString();
        return value;
    }

    if (c == '/')
    {
        // The slash is stepped over before the loop because it is itself a delimiter and would end
        // the name at once. It stays in the text, and #xx escapes stay undecoded.
        const size_t start = pos++;
        while (! atEnd() && ! isWhiteSpace (peek()) && ! isDelimiter (peek()))
            ++pos;
        value.kind = PdfValue::Name;
        value.text.assign (data + start, pos - start);
        return value;
    }

    // Has to be tested before the single "<", or a dictionary would be taken for a hexadecimal
    // string.
    if (c == '<' && pos + 1 < size && peek (1) == '<')
    {
        pos += 2;
        value.kind = PdfValue::Dict;
        readDictionaryEntries (value);
        return value;
    }

    if (c == '<')
    {
        // The digits are neither checked nor decoded, and a string without its ">" runs to the end
        // of the data.
        const size_t start = pos;
        while (! atEnd() && peek() != '>')
            ++pos;
        if (! atEnd())
            ++pos;
        value.kind = PdfValue::String;
        value.text.assign (data + start, pos - start);
        return value;
    }

    if (c == '[')
    {
        ++pos;
        value.kind = PdfValue::Array;
        readArrayItems (value);
        return value;
    }
    return readAtom();
}

// The entries after "<<" up to and past ">>", into the dictionary `value`.
void PdfParser::readDictionaryEntries (PdfValue& value)
{
    // The depth is this dictionary's own, since readValue still holds its guard; keys and values
    // read below use other lists.
    auto& pending = pendingAt<std::pair<std::string, PdfValue>> (depth);
    for (;;)
    {
        const bool complete = skipWhiteSpaceAndComments();
        if (complete && pos + 1 < size && peek() == '>' && peek (1) == '>')
        {
            pos += 2;
            takePending (pending, value.entries);
            return;
        }
        if (! complete || atEnd())
            throw PdfError ("unterminated dictionary");
        // A stray ">" also gets here and fails as an unexpected character. Repeated keys are not
        // merged: each pair is kept, in file order.
        auto key = readValue();
        if (key.kind != PdfValue::Name)
            throw PdfError ("dictionary key is not a name");
        auto entry = readValue();
        pending.emplace_back (std::move (key.text), std::move (entry));
    }
}

// The items after "[" up to and past "]", into the array `value`.
void PdfParser::readArrayItems (PdfValue& value)
{
    auto& pending = pendingAt<PdfValue> (depth);
    for (;;)
    {
        if (! skipWhiteSpaceAndComments() || atEnd())
            throw PdfError ("unterminated array");
        if (peek() == ']')
        {
            ++pos;
            takePending (pending, value.items);
            return;
        }
        pending.push_back (readValue());
    }
}

// A number, a reference, a boolean or null.
PdfValue PdfParser::readAtom()
{
    PdfValue value;
    const auto token = readToken();
    // The next byte is a delimiter that starts no value, such as ")" or "]".
    if (token.empty())
        throw PdfError ("unexpected character in object");

    double number = 0.0;
    if (parseNumber (token, number))
    {
        value.kind = PdfValue::Number;
        value.text.assign (token);
        value.number = number;
        // Only a plain unsigned integer can open a reference. "12 0 R" reads 12, then 0, then the
        // keyword, and gives object 12, generation 0.
        if (token.find ('.') == std::string_view::npos && token.front() != '+' && token.front() != '-')
        {
            const size_t afterNumber = pos;
            long long generation = 0;
            if (readUnsigned (generation) && acceptKeyword ("R"))
            {
                PdfValue reference;
                reference.kind = PdfValue::Ref;
                reference.ref = { truncateToInt32 (number), truncateToInt32 (static_cast<double> (generation)) };
                return reference;
            }
            // In "[1 2 3]" the look-ahead from 1 consumes 2 before it misses the R, and
            // acceptKeyword gives back only the 3. Without this reset the 2 would be lost from the
            // array.
            pos = afterNumber;
        }
        return value;
    }

    if (token == "true" || token == "false")
    {
        value.kind = PdfValue::Bool;
        value.text.assign (token);
        return value;
    }
    if (token == "null")
        return value;

    throw PdfError ("unexpected token '" + std::string (token) + "'");
}

// The same rules as readValue's, step for step; a change to one is a change
// to both (the parser's tests walk random inputs through the two).
PdfParser::Fault PdfParser::skipValue (Skipped& out, Watched* watched)
{
    try
    {
        // Recursion goes through skipLevel, not back through here, so one catch serves the whole
        // nest however deep the fault lies.
        return skipLevel (out, watched);
    }
    catch (const NestedTooDeeply&)
    {
        return Fault::nestedTooDeeply;
    }
}

// Text in `out` is a view into the parser's data, valid only while that data lives. Arrays and
// dictionaries report just their kind, set once they are skipped whole; after a fault `out` stays
// as reset.
PdfParser::Fault PdfParser::skipLevel (Skipped& out, Watched* watched)
{
    out = {};
    const auto held = level (true);
    if (! skipWhiteSpaceAndComments() || atEnd())
        return Fault::endOfFile;

    const size_t start = pos;
    const auto c = peek();

    if (c == '(')
    {
        if (! skipLiteralString())
            return Fault::openLiteralString;
        out.kind = PdfValue::String;
        out.text = { data + start, pos - start };
        return Fault::none;
    }

    if (c == '/')
    {
        ++pos;
        while (! atEnd() && ! isWhiteSpace (peek()) && ! isDelimiter (peek()))
            ++pos;
        out.kind = PdfValue::Name;
        out.text = { data + start, pos - start };
        return Fault::none;
    }

    if (c == '<' && pos + 1 < size && peek (1) == '<')
    {
        pos += 2;
        // Of the branches here only a dictionary gets `watched`, and its nested values are skipped
        // with nullptr, so only the outermost dictionary's own keys can match.
        const auto fault = skipDictionaryEntries (watched);
        if (fault == Fault::none)
            out.kind = PdfValue::Dict;
        return fault;
    }

    if (c == '<')
    {
        while (! atEnd() && peek() != '>')
            ++pos;
        if (! atEnd())
            ++pos;
        out.kind = PdfValue::String;
        out.text = { data + start, pos - start };
        return Fault::none;
    }

    if (c == '[')
    {
        ++pos;
        const auto fault = skipArrayItems();
        if (fault == Fault::none)
            out.kind = PdfValue::Array;
        return fault;
    }
    return skipAtom (out);
}

// The entries after "<<" up to and past ">>".
PdfParser::Fault PdfParser::skipDictionaryEntries (Watched* watched)
{
    for (;;)
    {
        const bool complete = skipWhiteSpaceAndComments();
        if (complete && pos + 1 < size && peek() == '>' && peek (1) == '>')
        {
            pos += 2;
            return Fault::none;
        }
        if (! complete || atEnd())
            return Fault::unterminatedDictionary;
        Skipped key, entry;
        if (const auto fault = skipLevel (key, nullptr); fault != Fault::none)
            return fault;
        if (key.kind != PdfValue::Name)
            return Fault::keyNotName;
        if (const auto fault = skipLevel (entry, nullptr); fault != Fault::none)
            return fault;
        // The first of repeated keys wins: watching Length in "<< /Length 5 /Length 9 >>" gives 5.
        // The found flags are not reset here, so one left set from an earlier pass keeps its old
        // value. Slots with an empty key are unused.
        if (watched != nullptr)
            for (size_t k = 0; k < Watched::maxKeys; ++k)
                if (! watched->found[k] && ! watched->keys[k].empty() && nameIs (key.text, watched->keys[k]))
                {
                    watched->found[k] = true;
                    watched->values[k] = entry;
                    break;
                }
    }
}

// The items after "[" up to and past "]".
PdfParser::Fault PdfParser::skipArrayItems()
{
    for (;;)
    {
        if (! skipWhiteSpaceAndComments() || atEnd())
            return Fault::unterminatedArray;
        if (peek() == ']')
        {
            ++pos;
            return Fault::none;
        }
        // Each item is dropped once skipped, but it must still be well formed: a fault inside it
        // ends the whole array.
        Skipped item;
        if (const auto fault = skipLevel (item, nullptr); fault != Fault::none)
            return fault;
    }
}

// A number, a reference, a boolean or null.
PdfParser::Fault PdfParser::skipAtom (Skipped& out)
{
    const auto token = readToken();
    if (token.empty())
        return Fault::unexpectedCharacter;

    double number = 0.0;
    if (parseNumber (token, number))
    {
        out.kind = PdfValue::Number;
        out.text = token;
        out.number = number;
        if (token.find ('.') == std::string_view::npos && token.front() != '+' && token.front() != '-')
        {
            const size_t afterNumber = pos;
            long long generation = 0;
            if (readUnsigned (generation) && acceptKeyword ("R"))
            {
                out.kind = PdfValue::Ref;
                // Clears the first number's token set above, as readAtom's reference carries no
                // text either.
                out.text = {};
                out.ref = { truncateToInt32 (number), truncateToInt32 (static_cast<double> (generation)) };
                return Fault::none;
            }
            // Gives back a number that was only looked at, so that it is skipped as an item of its
            // own.
            pos = afterNumber;
        }
        return Fault::none;
    }

    if (token == "true" || token == "false")
    {
        out.kind = PdfValue::Bool;
        out.text = token;
        return Fault::none;
    }
    // Null leaves `out` just as skipLevel reset it, so only the returned fault tells it from a
    // failed skip.
    if (token == "null")
        return Fault::none;
    return Fault::unexpectedToken;
}
} // namespace omv::pdf
