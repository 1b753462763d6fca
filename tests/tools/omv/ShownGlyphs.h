/*
 * Replays the text operators of a parsed content stream and compares two such replays glyph by
 * glyph. The font widths have to be read first, because the place of each glyph depends on the
 * widths of those shown before it in the same string or line. The replay decodes each string to
 * bytes, cuts these into codes, records a glyph per code and moves the text matrix on. The
 * comparison then pairs the glyphs of two replays and reports what is left over on either side. No
 * state is kept between calls.
 */
#pragma once

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/rounding/ContentToken.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

// Where a viewer draws every glyph of a content stream, by the text rules
// of the PDF format written out here on their own, apart from the rounding
// engine's: a check of the engine's text handling that shares none of it.
namespace omvtest
{
/** A font as a viewer advances by it: bytes per code and the width of each
    code in thousandths of text space. */
struct ShownFont
{
    // Decides how a string is cut into codes: 1 for a simple font, 2 for a composite one.
    int codeBytes = 1;
    std::map<int, double> widths;
    // Used for a code that has no entry in the widths.
    double defaultWidth = 0.0;
};

using ShownFonts = std::map<std::string, ShownFont>;

/** One glyph drawn: its font, code, size, render mode and its origin on the
    page, in points. */
struct ShownGlyph
{
    // The resource name with its escapes decoded and no leading slash, not the name of the
    // typeface.
    std::string font;
    int code = 0;
    // As set by Tf; the scaling by the text matrix and the page's matrix is in the axes instead.
    double size = 0.0;
    int renderMode = 0;
    double x = 0.0, y = 0.0;
    /** The text space's axes on the page, which scale and turn the glyph. */
    std::array<double, 4> axes {};
};

/** The widths of the fonts of a resources dictionary, read from their
    dictionaries: /FirstChar, /Widths and /MissingWidth of a simple font, /W
    and /DW of an Identity-encoded composite one. */
inline ShownFonts shownFonts (const omv::pdf::PdfDocument& doc, const omv::pdf::PdfValue* resources)
{
    using omv::pdf::PdfValue;
    ShownFonts fonts;
    const auto* dict = resources != nullptr ? doc.resolveDict (resources->get ("Font")) : nullptr;
    if (dict == nullptr)
        return fonts;
    // Follows a reference to its number, and gives the fallback both for an absent entry and for
    // one that is not a number.
    auto number = [&] (const PdfValue* v, double otherwise)
    {
        if (v == nullptr)
            return otherwise;
        const auto& r = doc.resolve (*v);
        return r.kind == PdfValue::Number ? r.number : otherwise;
    };
    for (const auto& [key, value] : dict->entries)
    {
        const auto* font = doc.resolveDict (&value);
        if (font == nullptr)
            continue;
        ShownFont shown;
        const auto* subtype = font->get ("Subtype");
        if (subtype != nullptr && doc.resolve (*subtype).isName ("Type0"))
        {
            shown.codeBytes = 2;
            const auto* listed = font->get ("DescendantFonts");
            const auto* descendants = listed != nullptr ? &doc.resolve (*listed) : nullptr;
            const auto* cid = descendants == nullptr || descendants->items.empty() ? nullptr : doc.resolveDict (&descendants->items[0]);
            if (cid == nullptr)
                continue;
            // 1000 is the default the PDF format sets for a composite font without /DW.
            shown.defaultWidth = number (cid->get ("DW"), 1000.0);
            if (const auto* w = cid->get ("W"))
            {
                const auto& list = doc.resolve (*w);
                // Two forms may be mixed in one list: a first code with an array of widths, or a
                // first code, a last code and one width for the range. [10 [500 600] 20 22 700]
                // gives 500 to code 10, 600 to 11 and 700 to 20, 21 and 22. The index moves by 2
                // or 3 inside the loop, according to the form.
                for (size_t i = 0; i + 1 < list.items.size();)
                {
                    const int first = static_cast<int> (number (&list.items[i], 0.0));
                    const auto& next = doc.resolve (list.items[i + 1]);
                    if (next.kind == PdfValue::Array)
                    {
                        for (size_t k = 0; k < next.items.size(); ++k)
                            shown.widths[first + static_cast<int> (k)] = number (&next.items[k], 0.0);
                        i += 2;
                    }
                    else
                    {
                        for (int c = first; c <= static_cast<int> (number (&next, 0.0)); ++c)
                            shown.widths[c] = number (&list.items[i + 2], 0.0);
                        i += 3;
                    }
                }
            }
        }
        else
        {
            const auto* descriptor = doc.resolveDict (font->get ("FontDescriptor"));
            // A simple font without a descriptor, or with one that lacks /MissingWidth, advances
            // by 0 for codes outside /Widths.
            shown.defaultWidth = descriptor != nullptr ? number (descriptor->get ("MissingWidth"), 0.0) : 0.0;
            const int firstChar = static_cast<int> (number (font->get ("FirstChar"), 0.0));
            if (const auto* w = font->get ("Widths"))
            {
                const auto& list = doc.resolve (*w);
                // The first width belongs to /FirstChar, so with a /FirstChar of 32 the third
                // entry is for code 34.
                for (size_t i = 0; i < list.items.size(); ++i)
                    shown.widths[firstChar + static_cast<int> (i)] = number (&list.items[i], 0.0);
            }
        }
        // Stored under the decoded name, because the Tf operand is decoded too before it is looked
        // up; two spellings of one name then meet.
        fonts[omv::pdf::decodeName (key)] = std::move (shown);
    }
    return fonts;
}

/** The bytes a string token holds, hex or literal. */
inline std::string shownBytes (const omv::rounding::Token& t)
{
    std::string out;
    if (t.kind == omv::rounding::Token::HexString)
    {
        // Holds the first digit of a pair until the second comes; -1 means none is waiting.
        int high = -1;
        for (char c : t.text)
        {
            const int v = std::isxdigit (static_cast<unsigned char> (c)) ? std::stoi (std::string (1, c), nullptr, 16) : -1;
            // Skips the angle brackets as well as any white space between digits.
            if (v < 0)
                continue;
            if (high < 0)
                high = v;
            else
            {
                out += static_cast<char> (high * 16 + v);
                high = -1;
            }
        }
        // An odd last digit counts as if a 0 followed it: <415> gives the bytes 0x41 and 0x50.
        if (high >= 0)
            out += static_cast<char> (high * 16);
        return out;
    }
    const std::string& s = t.text;
    // Starts after the opening parenthesis and stops before the closing one, both of which are
    // part of the token's text.
    for (size_t i = 1; i + 1 < s.size(); ++i)
    {
        if (s[i] != '\\')
        {
            out += s[i];
            continue;
        }
        const char e = s[++i];
        if (e >= '0' && e <= '7')
        {
            int v = 0;
            // Takes at most three octal digits, so \0533 is the byte 43 followed by the character
            // 3.
            for (int k = 0; k < 3 && i < s.size() - 1 && s[i] >= '0' && s[i] <= '7'; ++k, ++i)
                v = v * 8 + (s[i] - '0');
            // The digit loop stops one past the last digit and the outer loop steps on again, so
            // without this the next character would be lost.
            --i;
            out += static_cast<char> (v);
        }
        else if (e == 'n')
            out += '\n';
        else if (e == 'r')
            out += '\r';
        else if (e == 't')
            out += '\t';
        else if (e == 'b')
            out += '\b';
        else if (e == 'f')
            out += '\f';
        else if (e == '\r' || e == '\n')
        {
            // A backslash before a line end joins the two lines and adds nothing; a carriage
            // return with its line feed counts as one line end.
            if (e == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        }
        else
            out += e;
    }
    return out;
}

/** Every glyph the operations draw, in order. */
inline std::vector<ShownGlyph> shownGlyphs (const std::vector<omv::rounding::ContentOp>& ops, const ShownFonts& fonts)
{
    using M = std::array<double, 6>;
    // Applies a first and then b, as PDF multiplies its row vectors; swapping the arguments
    // changes the result. A shift of 5 followed by a scale of 2 ends at 10, the other way round at
    // 5.
    auto mul = [] (const M& a, const M& b) -> M
    {
        return { a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5] };
    };
    struct Graphics
    {
        // What q saves and Q restores. The text settings belong here, so they outlast BT and ET,
        // while the two text matrices are kept outside and are not restored by Q.
        M ctm { 1, 0, 0, 1, 0, 0 };
        double tc = 0, tw = 0, th = 1, tl = 0, fs = 0, rise = 0;
        int mode = 0;
        std::string font;
    };
    Graphics g;
    std::vector<Graphics> stack;
    // The matrix tm moves with every glyph; tlm stays at the start of the line, from which the
    // next line is measured.
    M tm { 1, 0, 0, 1, 0, 0 }, tlm = tm;
    std::vector<ShownGlyph> out;
    auto num = [] (const omv::rounding::Token& t)
    { return t.number; };
    auto nextLine = [&] (double tx, double ty)
    {
        // Starts from the line matrix, not from where the last glyph ended, so the length of the
        // text shown does not shift the next line.
        tlm = mul ({ 1, 0, 0, 1, tx, ty }, tlm);
        tm = tlm;
    };
    auto show = [&] (const omv::rounding::Token& string)
    {
        // A font missing from the map still yields glyphs, read one byte at a time and advanced by
        // the spacing alone.
        const auto f = fonts.find (g.font);
        const int bytes = f != fonts.end() ? f->second.codeBytes : 1;
        const auto data = shownBytes (string);
        // Only whole codes are read; an odd byte at the end of a two-byte string draws nothing.
        for (size_t i = 0; i + static_cast<size_t> (bytes) <= data.size(); i += static_cast<size_t> (bytes))
        {
            int code = static_cast<unsigned char> (data[i]);
            // The high byte comes first: the bytes 1 and 2 make code 258.
            if (bytes == 2)
                code = code * 256 + static_cast<unsigned char> (data[i + 1]);
            // The rise is applied first, so it shifts the origin along the text's own vertical
            // axis and leaves the axes unchanged.
            const auto at = mul ({ 1, 0, 0, 1, 0, g.rise }, mul (tm, g.ctm));
            out.push_back ({ g.font, code, g.fs, g.mode, at[4], at[5], { at[0], at[1], at[2], at[3] } });
            double w = 0.0;
            if (f != fonts.end())
            {
                const auto found = f->second.widths.find (code);
                w = found != f->second.widths.end() ? found->second : f->second.defaultWidth;
            }
            // Width 500 at size 12 without spacing advances 6 units, or 3 under a Tz of 50. Word
            // spacing counts only for the single-byte code 32, not for a two-byte code of the same
            // value.
            const double tx = (w / 1000.0 * g.fs + g.tc + (bytes == 1 && code == 32 ? g.tw : 0.0)) * g.th;
            tm = mul ({ 1, 0, 0, 1, tx, 0 }, tm);
        }
    };
    for (const auto& op : ops)
    {
        const auto& o = op.op;
        const auto& a = op.operands;
        // Wants exactly n operands, all numbers; an operator that fails this matches no later
        // branch and leaves the state as it was.
        auto numbers = [&] (size_t n)
        { return a.size() == n && std::all_of (a.begin(), a.end(), [] (const auto& t)
                                               { return t.kind == omv::rounding::Token::Number; }); };
        if (o == "q")
            stack.push_back (g);
        else if (o == "Q" && ! stack.empty())
        {
            g = stack.back();
            stack.pop_back();
        }
        else if (o == "cm" && numbers (6))
            g.ctm = mul ({ num (a[0]), num (a[1]), num (a[2]), num (a[3]), num (a[4]), num (a[5]) }, g.ctm);
        else if (o == "BT")
            tm = tlm = { 1, 0, 0, 1, 0, 0 };
        else if (o == "Tf" && a.size() == 2)
        {
            // Drops the slash that begins the name token, so that the name matches the keys of the
            // font map.
            g.font = omv::pdf::decodeName (a[0].text.substr (1));
            g.fs = num (a[1]);
        }
        else if (o == "Tc" && numbers (1))
            g.tc = num (a[0]);
        else if (o == "Tw" && numbers (1))
            g.tw = num (a[0]);
        else if (o == "Tz" && numbers (1))
            g.th = num (a[0]) / 100.0;
        else if (o == "TL" && numbers (1))
            g.tl = num (a[0]);
        else if (o == "Ts" && numbers (1))
            g.rise = num (a[0]);
        else if (o == "Tr" && numbers (1))
            g.mode = static_cast<int> (num (a[0]));
        else if (o == "Tm" && numbers (6))
            tm = tlm = { num (a[0]), num (a[1]), num (a[2]), num (a[3]), num (a[4]), num (a[5]) };
        else if (o == "Td" && numbers (2))
            nextLine (num (a[0]), num (a[1]));
        else if (o == "TD" && numbers (2))
        {
            // Sets the leading as well as moving: after 0 -14 TD the leading is 14, and T* goes
            // down by another 14.
            g.tl = -num (a[1]);
            nextLine (num (a[0]), num (a[1]));
        }
        else if (o == "T*")
            nextLine (0, -g.tl);
        else if (o == "Tj" && a.size() == 1)
            show (a[0]);
        else if (o == "'" && a.size() == 1)
        {
            nextLine (0, -g.tl);
            show (a[0]);
        }
        else if (o == "\"" && a.size() == 3)
        {
            // Both spacings stay set for the strings that follow, as if Tw and Tc had been given.
            g.tw = num (a[0]);
            g.tc = num (a[1]);
            nextLine (0, -g.tl);
            show (a[2]);
        }
        else if (o == "TJ" && a.size() == 1)
            for (const auto& item : a[0].items)
            {
                // A number moves against the writing direction, in thousandths of the size: 120 at
                // size 10 goes back 1.2 units. Character and word spacing take no part in it.
                if (item.kind == omv::rounding::Token::Number)
                    tm = mul ({ 1, 0, 0, 1, -num (item) / 1000.0 * g.fs * g.th, 0 }, tm);
                else
                    show (item);
            }
    }
    return out;
}

/** The glyphs of `before` that `after` draws nowhere, each taken once; and
    in `moved` those of `after` that `before` draws nowhere. A glyph is the
    same when its font, code, size and mode are, its axes within a ten
    thousandth and its origin within 0.002 points. */
inline std::vector<ShownGlyph> glyphsGone (const std::vector<ShownGlyph>& before, const std::vector<ShownGlyph>& after, std::vector<ShownGlyph>& moved)
{
    // Only values compared exactly go into the key; size, axes and origin need a tolerance and are
    // compared within each group.
    auto key = [] (const ShownGlyph& g)
    { return g.font + "|" + std::to_string (g.code) + "|" + std::to_string (g.renderMode); };
    // Holds pointers into `before`, which therefore must not change while the matching runs.
    std::map<std::string, std::vector<const ShownGlyph*>> left;
    for (const auto& g : before)
        left[key (g)].push_back (&g);
    // Drops whatever the caller had in it, so `moved` must be a different vector from both
    // `before` and `after`.
    moved.clear();
    for (const auto& g : after)
    {
        auto& candidates = left[key (g)];
        const auto match = std::find_if (candidates.begin(), candidates.end(), [&] (const ShownGlyph* b)
                                         {
                                             bool same = std::abs (b->x - g.x) < 0.002 && std::abs (b->y - g.y) < 0.002 && std::abs (b->size - g.size) < 1e-6;
                                             // The allowance grows with the value: 0.0001 for an
                                             // axis of 0, 0.0013 for one of 12.
                                             for (size_t k = 0; k < 4; ++k)
                                                 same = same && std::abs (b->axes[k] - g.axes[k]) <= 1e-4 * (1.0 + std::abs (b->axes[k]));
                                             return same; });
        if (match == candidates.end())
            moved.push_back (g);
        else
            candidates.erase (match);
    }
    std::vector<ShownGlyph> gone;
    // The result is grouped by key in string order; the drawing order holds only within a group.
    for (const auto& [k, rest] : left)
        for (const auto* g : rest)
            gone.push_back (*g);
    return gone;
}
} // namespace omvtest
