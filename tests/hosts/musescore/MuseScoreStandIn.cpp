#include "tests/hosts/musescore/MuseScoreStandIn.h"
#include "tests/support/RunProgram.h"

#include <map>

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
    const auto versions = checkImportVersions (qmlFile);
    result.warnings.addArray (versions);
    if (! versions.isEmpty())
        result.output += versions.joinIntoString ("\n") + "\n";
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
