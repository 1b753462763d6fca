/*
 * Splits a plug-in text into its named entries in one forward pass, without looking into the
 * method bodies. FileScanner supplies the current character and its position, and read walks from
 * the opening brace through name and quoted value pairs to the closing brace. The first departure
 * from the form throws a ScriptError, so no partial list is returned. Values keep their escapes;
 * dataText turns escaped quotes into plain ones for data entries afterwards.
 */
#include "tests/hosts/manuscript/PluginFile.h"

#include "lang/TextCursor.h"
#include "tests/hosts/manuscript/Diagnostic.h"

#include <set>

namespace manuscript
{
namespace
{
class FileScanner : public lang::TextCursor
{
public:
    explicit FileScanner (const juce::String& text) : TextCursor (text, 1, 1)
    {
        // A byte order mark may come before the opening brace and would otherwise be reported as a
        // wrong first character.
        if (ahead() == 0xfeff)
            advance();
    }

    juce::juce_wchar current() const { return ahead(); }

    void skipBlanks()
    {
        while (current() == ' ' || current() == '\t' || current() == '\r' || current() == '\n')
            advance();
    }

    [[noreturn]] void fail (const juce::String& message) const { fail (message, getLine(), getColumn()); }

    // Takes an explicit place for faults noticed after the scanner has moved on, such as an
    // unclosed text found at the end of the file but reported at its name.
    [[noreturn]] static void fail (const juce::String& message, int atLine, int atColumn)
    {
        Diagnostic where;
        where.line = atLine;
        where.column = atColumn;
        throw ScriptError (message, where);
    }

    juce::String describeCurrent() const
    {
        return current() == 0 ? juce::String ("the end of the file") : "'" + juce::String::charToString (current()) + "'";
    }
};

bool isNameStart (juce::juce_wchar c)
{
    // The limit of 128 keeps names to ASCII; isLetter alone would also accept accented and other
    // letters.
    return c == '_' || (c < 128 && juce::CharacterFunctions::isLetter (c));
}

bool isNameChar (juce::juce_wchar c)
{
    return c == '_' || (c < 128 && juce::CharacterFunctions::isLetterOrDigit (c));
}
} // namespace

std::vector<PluginEntry> PluginFile::read (const juce::String& text, const Limits& limits)
{
    // The size is checked before any scanning and in UTF-8 bytes, not characters. Line and column
    // 0 stand for the text as a whole.
    if ((size_t) text.getNumBytesAsUTF8() > limits.maxPluginBytes.value)
        FileScanner::fail (limits.maxPluginBytes.errorText ("the plug-in is larger than " + juce::String ((juce::int64) limits.maxPluginBytes.value) + " bytes"), 0, 0);

    FileScanner in (text);
    in.skipBlanks();
    if (in.current() != '{')
        in.fail ("a plug-in file starts with a line '{' but this one starts with " + in.describeCurrent());
    in.advance();

    std::vector<PluginEntry> entries;
    std::set<juce::String> names;

    for (;;)
    {
        in.skipBlanks();
        if (in.current() == '}')
        {
            in.advance();
            break;
        }
        if (in.current() == 0)
            in.fail ("the plug-in file ends without its closing line '}'");
        if (! isNameStart (in.current()))
            in.fail ("expected the name of a method or datum but found " + in.describeCurrent());

        PluginEntry entry;
        entry.line = in.getLine();
        entry.column = in.getColumn();
        while (isNameChar (in.current()))
        {
            entry.name += in.current();
            in.advance();
        }

        // Line ends are not skipped here, so the value has to open on the same line as its name.
        while (in.current() == ' ' || in.current() == '\t')
            in.advance();
        if (in.current() != '"')
            in.fail ("expected a blank and a double-quoted text after the name '" + entry.name + "' but found " + in.describeCurrent());
        in.advance();

        // Taken after the opening quote is passed, so the parser can count a method's positions
        // from its place in the file.
        entry.valueLine = in.getLine();
        entry.valueColumn = in.getColumn();
        for (;;)
        {
            const auto c = in.current();
            if (c == 0)
                FileScanner::fail ("the text of '" + entry.name + "' is not closed with a double quote", entry.line, entry.column);
            if (c == '"')
            {
                in.advance();
                break;
            }
            entry.value += c;
            in.advance();
            // A backslash and its follower are copied as a pair, so an escaped quote does not end
            // the value. After two backslashes a quote does end it, because the first has already
            // taken the second.
            if (c == '\\' && in.current() != 0)
            {
                entry.value += in.current();
                in.advance();
            }
        }

        // The first character that is not white space decides, so a datum whose text begins with a
        // parenthesis counts as a method.
        entry.isMethod = entry.value.trimStart().startsWithChar ('(');

        // A dialog definition follows its quoted type with a brace block.
        in.skipBlanks();
        if (in.current() == '{')
            FileScanner::fail ("'" + entry.name + "' is a dialog definition, which the runner does not model", entry.line, entry.column);

        // One set serves methods and data alike, so a method and a datum cannot share a name.
        if (! names.insert (entry.name).second)
            FileScanner::fail ("'" + entry.name + "' is defined twice", entry.line, entry.column);
        entries.push_back (std::move (entry));
    }

    in.skipBlanks();
    if (in.current() != 0)
        in.fail ("text after the plug-in's closing '}': " + in.describeCurrent());
    return entries;
}

juce::String PluginFile::dataText (const juce::String& value)
{
    // Other escapes stay as written: \n remains a backslash and an n.
    return value.replace ("\\\"", "\"");
}
} // namespace manuscript
