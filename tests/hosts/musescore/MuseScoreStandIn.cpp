#include "tests/hosts/musescore/MuseScoreStandIn.h"
#include "tests/support/RunProgram.h"

#include <map>
#include <set>

namespace qvhosts
{
namespace
{
    // The versions a module of the stand-in provides, major to highest
    // minor, read from the exports of its type information
    // ("MuseScore/Score 3.0"); empty for a module the stand-in lacks.
    std::map<int, int> providedVersions (const juce::String& uri)
    {
        std::map<int, int> versions;
        const auto folder = juce::File (QV_QML_IMPORTS).getChildFile (uri.replaceCharacter ('.', '/'));
        for (const auto& types : folder.findChildFiles (juce::File::findFiles, false, "*.qmltypes"))
            for (const auto& line : juce::StringArray::fromLines (types.loadFileAsString()))
            {
                if (! line.trimStart().startsWith ("exports:"))
                    continue;
                auto rest = line.fromFirstOccurrenceOf ("[", false, false);
                while (rest.contains ("\""))
                {
                    const auto exported = rest.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
                    rest = rest.fromFirstOccurrenceOf ("\"", false, false).fromFirstOccurrenceOf ("\"", false, false);
                    if (! exported.startsWith (uri + "/"))
                        continue;
                    const auto version = exported.fromLastOccurrenceOf (" ", false, false);
                    const int major = version.upToFirstOccurrenceOf (".", false, false).getIntValue();
                    const int minor = version.fromFirstOccurrenceOf (".", false, false).getIntValue();
                    const auto held = versions.find (major);
                    versions[major] = held == versions.end() ? minor : std::max (held->second, minor);
                }
            }
        return versions;
    }

    // qmllint takes any version of a module it finds, but the runtime (and
    // MuseScore) refuse a version the module does not provide: an import
    // of the stand-in's modules must name a major version it exports and a
    // minor version no higher than that major's highest. A versionless
    // import is refused too, since Qt 5 requires the version.
    juce::StringArray checkImportVersions (const juce::File& qmlFile)
    {
        juce::StringArray warnings;
        const auto lines = juce::StringArray::fromLines (qmlFile.loadFileAsString());
        for (int i = 0; i < lines.size(); ++i)
        {
            const auto& line = lines[i];
            const auto trimmed = line.trimStart();
            if (! trimmed.startsWith ("import ") || trimmed.startsWith ("import \""))
                continue;
            const auto words = juce::StringArray::fromTokens (trimmed.upToFirstOccurrenceOf ("//", false, false), " \t;", "");
            const auto uri = words[1];
            const auto version = words.size() > 2 && words[2] != "as" ? words[2] : juce::String();
            const auto place = qmlFile.getFullPathName() + ":" + juce::String (i + 1) + ":";
            const auto uriAt = line.indexOf (uri);
            if (version.isEmpty())
            {
                warnings.add ("Warning: " + place + juce::String (uriAt + 1) + ": import " + uri
                              + " names no version; Qt 5 needs one");
                continue;
            }
            const auto provided = providedVersions (uri);
            if (provided.empty())
                continue; // not one of the stand-in's modules (QtQuick ...)
            const int major = version.upToFirstOccurrenceOf (".", false, false).getIntValue();
            const int minor = version.fromFirstOccurrenceOf (".", false, false).getIntValue();
            const auto held = provided.find (major);
            if (held == provided.end() || minor > held->second)
            {
                juce::StringArray offered;
                for (const auto& [m, highest] : provided)
                    offered.add (juce::String (m) + "." + juce::String (highest));
                const auto column = line.indexOf (uriAt + uri.length(), version) + 1;
                warnings.add ("Warning: " + place + juce::String (column) + ": module \"" + uri + "\" version " + version
                              + " is not provided (the stand-in has " + offered.joinIntoString (", ") + ")");
            }
        }
        return warnings;
    }

    // The types of the stand-in's modules as their type information gives
    // them: each type's base, its members, the type of each property, and
    // the properties MuseScore keeps read-only, whose setter refuses every
    // write (refuseWriting_NAME) so that a run records it.
    struct QmlType
    {
        juce::String prototype;
        std::set<juce::String> members;
        std::map<juce::String, juce::String> propertyTypes;
        std::set<juce::String> readOnly;
    };

    // The tokens of a type information file: names, texts (a leading quote
    // marks them), numbers and the marks { } [ ] : ; ,
    juce::StringArray qmltypesTokens (const juce::String& text)
    {
        juce::StringArray tokens;
        const juce::String marks ("{}[]:;,");
        auto p = text.getCharPointer();
        while (! p.isEmpty())
        {
            const auto c = *p;
            if (juce::CharacterFunctions::isWhitespace (c))
                ++p;
            else if (c == '/' && p[1] == '/')
                while (! p.isEmpty() && *p != '\n')
                    ++p;
            else if (c == '"')
            {
                juce::String quoted ("\"");
                for (++p; ! p.isEmpty() && *p != '"'; ++p)
                    quoted += *p;
                if (! p.isEmpty())
                    ++p;
                tokens.add (quoted);
            }
            else if (marks.containsChar (c))
            {
                tokens.add (juce::String::charToString (c));
                ++p;
            }
            else
            {
                juce::String word;
                while (! p.isEmpty() && ! juce::CharacterFunctions::isWhitespace (*p) && ! marks.containsChar (*p) && *p != '"')
                    word += *p++;
                tokens.add (word);
            }
        }
        return tokens;
    }

    // Every type the modules' type information names, under its C++ name
    // and under the names the modules export it by.
    std::map<juce::String, QmlType> moduleTypes()
    {
        std::map<juce::String, QmlType> types;
        types["QObject"].members.insert ("objectName");
        for (const auto& file : juce::File (QV_QML_IMPORTS).findChildFiles (juce::File::findFiles, true, "*.qmltypes"))
        {
            const auto tokens = qmltypesTokens (file.loadFileAsString());
            juce::StringArray blocks; // the kind of each open block: Component, Property, Method ...
            QmlType current;
            juce::StringArray names;
            juce::String member, memberType;
            for (int i = 0; i < tokens.size(); ++i)
            {
                const auto& t = tokens[i];
                if (t == "{")
                {
                    blocks.add (tokens[i - 1]);
                    if (blocks.size() == 2 && blocks[1] == "Component")
                    {
                        current = {};
                        names.clear();
                    }
                    member = memberType = {};
                    continue;
                }
                if (t == "}")
                {
                    const auto closed = blocks[blocks.size() - 1];
                    if (blocks.size() == 3 && member.isNotEmpty() && (closed == "Property" || closed == "Method" || closed == "Signal"))
                    {
                        current.members.insert (member);
                        if (closed == "Property")
                            current.propertyTypes[member] = memberType;
                    }
                    if (blocks.size() == 2 && closed == "Component")
                        for (const auto& n : names)
                            types[n] = current;
                    blocks.remove (blocks.size() - 1);
                    continue;
                }
                if (tokens[i + 1] != ":" || i + 2 >= tokens.size())
                    continue;
                const auto value = tokens[i + 2].unquoted();
                if (blocks.size() == 2 && t == "name")
                    names.add (value);
                else if (blocks.size() == 2 && t == "prototype")
                    current.prototype = value;
                else if (blocks.size() == 2 && t == "exports")
                    // "MuseScore/Score 3.0": the name a text writes
                    for (int j = i + 3; j < tokens.size() && tokens[j] != "]"; ++j)
                        if (tokens[j].startsWith ("\""))
                            names.add (tokens[j].unquoted().fromFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf (" ", false, false));
                if (blocks.size() == 3 && t == "name")
                    member = value;
                else if (blocks.size() == 3 && t == "type")
                    memberType = value;
                else if (blocks.size() == 3 && t == "write" && value.startsWith ("refuseWriting_"))
                    current.readOnly.insert (member);
            }
        }
        return types;
    }

    // The type of a property of the type or a base it has; empty for none.
    juce::String propertyType (const std::map<juce::String, QmlType>& types, juce::String type, const juce::String& member)
    {
        for (int guard = 0; guard < 16 && type.isNotEmpty(); ++guard)
        {
            const auto found = types.find (type);
            if (found == types.end())
                return {};
            if (const auto property = found->second.propertyTypes.find (member); property != found->second.propertyTypes.end())
                return property->second;
            type = found->second.prototype;
        }
        return {};
    }

    bool typeKeepsReadOnly (const std::map<juce::String, QmlType>& types, juce::String type, const juce::String& member)
    {
        for (int guard = 0; guard < 16 && type.isNotEmpty(); ++guard)
        {
            const auto found = types.find (type);
            if (found == types.end())
                return false;
            if (found->second.readOnly.count (member) != 0)
                return true;
            type = found->second.prototype;
        }
        return false;
    }

    bool typeHas (const std::map<juce::String, QmlType>& types, juce::String type, const juce::String& member)
    {
        for (int guard = 0; guard < 16 && type.isNotEmpty(); ++guard)
        {
            const auto found = types.find (type);
            if (found == types.end())
                return true; // a base the modules do not describe: say nothing
            if (found->second.members.count (member) != 0)
                return true;
            type = found->second.prototype;
        }
        return false;
    }

    // The text with its comments and the insides of its string literals
    // blanked, lines and columns kept, so that only code is matched.
    juce::String codeOnly (const juce::String& text)
    {
        juce::String out;
        auto p = text.getCharPointer();
        juce::juce_wchar quote = 0;
        while (! p.isEmpty())
        {
            const auto c = *p;
            if (quote != 0)
            {
                if (c == '\\' && p[1] != 0)
                {
                    out << "  ";
                    p += 2;
                    continue;
                }
                if (c == quote)
                    quote = 0;
                out += (c == quote || c == '\n' || quote == 0) ? c : ' ';
                ++p;
                continue;
            }
            if (c == '/' && p[1] == '/')
            {
                while (! p.isEmpty() && *p != '\n')
                {
                    out << " ";
                    ++p;
                }
                continue;
            }
            if (c == '/' && p[1] == '*')
            {
                while (! p.isEmpty() && ! (*p == '*' && p[1] == '/'))
                {
                    out += *p == '\n' ? juce::juce_wchar ('\n') : juce::juce_wchar (' ');
                    ++p;
                }
                if (! p.isEmpty())
                {
                    out << "  ";
                    p += 2;
                }
                continue;
            }
            if (c == '"' || c == '\'' || c == '`')
                quote = c;
            out += c;
            ++p;
        }
        return out;
    }

    bool isNamePart (juce::juce_wchar c) { return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '$'; }

    // qmllint refuses a read of a member a known type lacks, but lets a
    // write to a member the type lacks through: MuseScore keeps such a value
    // on the script's side and changes nothing (curScore.titel = "New"
    // retitles nothing). Nor does it see the properties MuseScore keeps
    // read-only, whose setters here refuse the write at run time. Written
    // through curScore, or through the id of an object of the stand-in's
    // modules, either write is refused here, by file, line and column.
    juce::StringArray checkMemberWrites (const juce::File& qmlFile)
    {
        const auto types = moduleTypes();
        const auto code = codeOnly (qmlFile.loadFileAsString());
        const auto lines = juce::StringArray::fromLines (code);

        // Objects of the modules' types named by an id, with the members
        // their QML declares beside those of their type.
        std::map<juce::String, juce::String> idTypes { { "curScore", "Score" } };
        std::map<juce::String, std::set<juce::String>> declared;
        {
            juce::StringArray objects; // the object type of each open brace, empty for a block
            juce::String word, previousWord;
            for (auto p = code.getCharPointer(); ! p.isEmpty(); ++p)
            {
                const auto c = *p;
                if (isNamePart (c))
                {
                    word += c;
                    continue;
                }
                if (word.isNotEmpty())
                {
                    previousWord = word;
                    word = {};
                }
                if (c == '{')
                    objects.add (juce::CharacterFunctions::isUpperCase (previousWord[0]) ? previousWord : juce::String());
                else if (c == '}' && ! objects.isEmpty())
                    objects.remove (objects.size() - 1);
                else if (c == ':' && previousWord == "id" && ! objects.isEmpty() && types.count (objects[objects.size() - 1]) != 0)
                {
                    auto q = p + 1;
                    while (! q.isEmpty() && juce::CharacterFunctions::isWhitespace (*q))
                        ++q;
                    juce::String id;
                    while (! q.isEmpty() && isNamePart (*q))
                        id += *q++;
                    if (id.isNotEmpty())
                        idTypes[id] = objects[objects.size() - 1];
                }
                if (! juce::CharacterFunctions::isWhitespace (c))
                    previousWord = c == ':' ? previousWord : juce::String();
            }
            // "property TYPE NAME" inside such an object adds a member of its own.
            for (const auto& line : lines)
            {
                const auto words = juce::StringArray::fromTokens (line.trim(), " \t:", "");
                const int at = words.indexOf ("property");
                if (at >= 0 && at + 2 < words.size())
                    for (const auto& [id, type] : idTypes)
                        declared[id].insert (words[at + 2]);
            }
        }

        juce::StringArray warnings;
        for (int li = 0; li < lines.size(); ++li)
        {
            const auto& line = lines[li];
            for (int i = 0; i < line.length(); ++i)
            {
                if (! isNamePart (line[i]) || (i > 0 && (isNamePart (line[i - 1]) || line[i - 1] == '.')))
                    continue;
                int end = i;
                while (end < line.length() && isNamePart (line[end]))
                    ++end;
                const auto root = line.substring (i, end);
                const auto rootType = idTypes.find (root);
                if (rootType == idTypes.end() || line[end] != '.')
                {
                    i = end;
                    continue;
                }
                // root.a.b ... followed by an assignment.
                juce::StringArray chain;
                juce::Array<int> columns;
                int j = end;
                while (j < line.length() && line[j] == '.')
                {
                    int k = j + 1;
                    while (k < line.length() && isNamePart (line[k]))
                        ++k;
                    chain.add (line.substring (j + 1, k));
                    columns.add (j + 2);
                    j = k;
                }
                int after = j;
                while (after < line.length() && line[after] == ' ')
                    ++after;
                const auto rest = line.substring (after);
                const bool assigns = (rest.startsWith ("=") && ! rest.startsWith ("==")) || rest.startsWith ("+=") || rest.startsWith ("-=")
                                     || rest.startsWith ("*=") || rest.startsWith ("/=") || rest.startsWith ("++") || rest.startsWith ("--");
                i = j;
                if (! assigns || chain.contains ({}))
                    continue;
                auto type = rootType->second;
                for (int m = 0; m < chain.size(); ++m)
                {
                    const bool last = m == chain.size() - 1;
                    const auto& member = chain[m];
                    if (! last)
                    {
                        // qmllint reads the way there; past a member of no
                        // known type nothing more is known.
                        const auto next = propertyType (types, type, member);
                        if (next.isEmpty() || types.count (next) == 0)
                            break;
                        type = next;
                        continue;
                    }
                    if (m == 0 && declared[root].count (member) != 0)
                        break;
                    if (! typeHas (types, type, member))
                        warnings.add ("Warning: " + qmlFile.getFullPathName() + ":" + juce::String (li + 1) + ":" + juce::String (columns[m]) + ": Property \""
                                      + member + "\" not found on type \"" + type + "\", written here (MuseScore would keep the value on the script's side and change nothing)");
                    else if (typeKeepsReadOnly (types, type, member))
                        warnings.add ("Warning: " + qmlFile.getFullPathName() + ":" + juce::String (li + 1) + ":" + juce::String (columns[m]) + ": Property \""
                                      + member + "\" of type \"" + type + "\" is read-only, written here (MuseScore refuses the write)");
                }
            }
        }
        return warnings;
    }
} // namespace

MuseScoreStandIn::MuseScoreStandIn (const juce::File& f) : folder (f)
{
    folder.createDirectory();
    getTempFolder().createDirectory();
}

MuseScoreStandIn::LintResult MuseScoreStandIn::lint (const juce::File& qmlFile)
{
    LintResult result;
    const auto lint = qvtest::runProgram ({ QV_QMLLINT, "-I", QV_QML_IMPORTS, qmlFile.getFullPathName() }, 60000);
    if (! lint.started)
    {
        result.output = "qmllint did not start";
        return result;
    }
    result.output = lint.all();
    for (const auto& line : juce::StringArray::fromLines (result.output))
        // Warnings come as "Warning: FILE:LINE:COLUMN: text", syntax errors
        // as "FILE:LINE:COLUMN: text"; the lines between quote the source.
        if (line.startsWith ("Warning:") || line.startsWith ("Error:") || line.startsWith (qmlFile.getFullPathName() + ":"))
            result.warnings.add (line);
    auto own = checkImportVersions (qmlFile);
    own.addArray (checkMemberWrites (qmlFile));
    result.warnings.addArray (own);
    if (! own.isEmpty())
        result.output += own.joinIntoString ("\n") + "\n";
    result.ok = lint.succeeded() && result.warnings.isEmpty();
    return result;
}

std::unique_ptr<MuseScoreStandIn::Copy> MuseScoreStandIn::start (const juce::File& plugin, const RunOptions& options)
{
    const int n = ++copies;
    auto copy = std::make_unique<Copy>();
    copy->recordFile = folder.getChildFile ("record-" + juce::String (n) + ".json");
    copy->stopFile = folder.getChildFile ("stop-" + juce::String (n));
    copy->recordFile.deleteFile();
    copy->stopFile.deleteFile();

    juce::StringArray args { QV_QMLRUN,      "--temp",      getTempFolder().getFullPathName(),
                             "--record",     copy->recordFile.getFullPathName(),
                             "--stop-file",  copy->stopFile.getFullPathName(),
                             "--time-limit", juce::String (options.timeLimitMs) };
    if (! options.score.isVoid())
    {
        const auto scoreFile = folder.getChildFile ("score-" + juce::String (n) + ".json");
        scoreFile.replaceWithText (juce::JSON::toString (options.score));
        args.addArray ({ "--score", scoreFile.getFullPathName() });
    }
    if (options.allowStart)
        args.add ("--allow-start");
    if (! options.newElements)
        args.add ("--no-new-elements");
    args.add (plugin.getFullPathName());

    if (! copy->process.start (args))
    {
        copy->ended = true;
        copy->record = juce::JSON::parse (R"({"end": "noRecord", "output": "qmlrun did not start"})");
    }
    return copy;
}

juce::var MuseScoreStandIn::run (const juce::File& plugin, const RunOptions& options)
{
    return start (plugin, options)->wait (options.timeLimitMs + 30000);
}

MuseScoreStandIn::Copy::~Copy()
{
    if (! ended)
        process.kill();
}

void MuseScoreStandIn::Copy::stop()
{
    stopFile.create();
}

juce::var MuseScoreStandIn::Copy::wait (int timeoutMs)
{
    if (ended)
        return record;
    ended = true;

    // The runtime prints a few lines at most, which the pipe holds until
    // the copy ends; a copy that hangs is killed at the deadline.
    juce::String output;
    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        output = "(killed at the deadline)\n";
    }
    output += process.readAllProcessOutput();

    record = juce::JSON::parse (recordFile);
    if (! record.isObject())
        record = juce::JSON::parse (R"({"end": "noRecord"})");
    record.getDynamicObject()->setProperty ("output", output);
    return record;
}
} // namespace qvhosts
