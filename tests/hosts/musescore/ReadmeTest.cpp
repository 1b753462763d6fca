#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
// The members the stand-in's modules give plug-ins, read from the type
// information qmllint uses: "Type.member", "Type.method(" and "Type.VALUE".
juce::StringArray modelledMembers (const juce::File& qmltypes)
{
    juce::StringArray members;
    juce::String type, kind;
    // Names met before the component's exports line, when its type is not yet known. A component
    // without exports drops them at the next "Component {".
    juce::StringArray pending;
    auto quoted = [] (const juce::String& line, const char* key) {
        return line.fromFirstOccurrenceOf (key, false, false).fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    };

    for (auto line : juce::StringArray::fromLines (qmltypes.loadFileAsString()))
    {
        line = line.trim();
        if (line.startsWith ("Component {"))
        {
            type = {};
            kind = {};
            pending.clear();
            continue;
        }
        if (line.startsWith ("exports:"))
        {
            // "MuseScore/Cursor 3.0" gives "Cursor"; only the first export is read.
            type = quoted (line, "exports:").fromFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf (" ", false, false);
            for (const auto& p : pending)
                members.add (type + "." + p);
            pending.clear();
            continue;
        }
        for (const char* k : { "Property {", "Method {", "Signal {", "Enum {" })
            if (line.startsWith (k))
                kind = juce::String (k).upToFirstOccurrenceOf (" ", false, false);

        juce::StringArray found;
        if (kind == "Enum" && line.startsWith ("values:"))
        {
            found.addTokens (line.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false), ", ", "\"");
            found.removeEmptyStrings();
            for (auto& value : found)
                value = value.unquoted();
            // Clearing the kind stops later name lines in the same block, such as a method's
            // parameters, from counting as members.
            kind = {};
        }
        else if (kind.isNotEmpty() && kind != "Enum" && line.contains ("name: \""))
        {
            // The open bracket marks a method, so a README entry can go on with its arguments.
            found.add (quoted (line, "name:") + (kind == "Method" ? "(" : ""));
            kind = {};
        }
        for (const auto& f : found)
            if (type.isEmpty())
                pending.add (f);
            else
                members.add (type + "." + f);
    }
    members.removeDuplicates (false);
    return members;
}

TEST (MuseScoreReadme, ListsEveryModelledMember)
{
    const auto readme = juce::File (QV_MUSESCORE_DIR).getChildFile ("README.md").loadFileAsString();
    ASSERT_TRUE (readme.isNotEmpty());

    juce::StringArray all, missing;
    for (const auto& module : { "MuseScore", "FileIO" })
        for (const auto& f : juce::File (QV_QML_IMPORTS).getChildFile (module).findChildFiles (juce::File::findFiles, false, "*.qmltypes"))
            all.addArray (modelledMembers (f));

    for (const auto& m : all)
        if (! readme.contains ("`" + m))
            missing.add (m);
    // If the scan found nothing, nothing would be missing either; these samples make that case
    // fail.
    for (const auto* sample : { "MuseScore.curScore", "Cursor.addNote(", "Cursor.SCORE_START", "FileIO.source", "QProcess.start(" })
        EXPECT_TRUE (all.contains (sample)) << sample << " not read from: " << all.joinIntoString (", ");
    EXPECT_TRUE (missing.isEmpty()) << "not in README.md: " << missing.joinIntoString (", ");
}
} // namespace
