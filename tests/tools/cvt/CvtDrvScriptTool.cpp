// cvtdrv's commands over the chat's script tool (JSON files in, answers out):
//   cvtdrv prepare ARGS CONTEXT           the prepared call {ok, error,
//                                         summary, mutating, payload,
//                                         rejectionCategory, rejectionConstruct}
//   cvtdrv classify STAGE MESSAGE         {category, construct} (MESSAGE is text)
//   cvtdrv with-dry-run PAYLOAD true|false  the payload with completed options
//   cvtdrv dry-run-text RESULT CONTEXT    the "This will:" proposal, as text
//   cvtdrv user-result RESULT SUMMARY [--detail]  the chat's text (SUMMARY is text)
//   cvtdrv tool-result RESULT             the answer for the model
//   cvtdrv selftest rejection             the rejection log's self-test report
// A file that cannot be read or is not JSON: the reason, exit status 1.

#include "tests/tools/cvt/CvtDrvScriptTool.h"

#include "engine/text/OutsideText.h"
#include "tools/cvt/chat/ScriptRejectionLog.h"
#include "tools/cvt/chat/ScriptTool.h"

#include <iostream>

namespace cvtdrv
{
namespace
{
    using juce::var;
    using cvt::ScriptTool;

    juce::String text (const std::string& s) { return juce::String::fromUTF8 (s.c_str()); }

    bool readJson (const std::string& path, var& value)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (text (path));
        if (! file.existsAsFile())
        {
            std::cout << "cannot read " << file.getFullPathName().toStdString() << "\n";
            return false;
        }
        const auto parsed = ::text::parseOutsideJson (file.loadFileAsString());
        value = parsed.valueOr ({});
        if (! parsed.ok())
        {
            std::cout << "not JSON: " << file.getFullPathName().toStdString() << ": " << parsed.errorText().toStdString() << "\n";
            return false;
        }
        return true;
    }

    int print (const juce::String& answer)
    {
        std::cout << answer.toStdString() << "\n";
        return 0;
    }

    int printJson (const var& answer) { return print (juce::JSON::toString (answer, true)); }

    var preparedVar (const ScriptTool::Prepared& p)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("ok", p.payload.ok());
        o->setProperty ("error", p.payload.errorText());
        o->setProperty ("summary", p.summary);
        o->setProperty ("mutating", p.mutating);
        o->setProperty ("payload", p.payload.valueOr ({}));
        o->setProperty ("rejectionCategory", p.rejectionCategory);
        o->setProperty ("rejectionConstruct", p.rejectionConstruct);
        return var (o);
    }
} // namespace

int runScriptToolCommand (const std::vector<std::string>& all)
{
    if (all.empty())
        return -1;
    const auto& command = all[0];
    const auto count = all.size() - 1;
    const auto need = [&] (size_t n) { return count >= n; };

    if (command == "selftest" && count == 1 && all[1] == "rejection")
    {
        const auto report = cvt::ScriptRejectionLog::runSelfTests();
        print (report);
        return (bool) juce::JSON::parse (report)["ok"] ? 0 : 1;
    }
    if (command == "classify")
    {
        if (! need (2))
            return 2;
        const auto r = cvt::ScriptRejectionLog::classify (text (all[2]), text (all[1]));
        auto* o = new juce::DynamicObject();
        o->setProperty ("category", r.category);
        o->setProperty ("construct", r.construct);
        return printJson (var (o));
    }

    var first, second;
    if (command == "prepare" || command == "dry-run-text")
    {
        if (! need (2))
            return 2;
        if (! readJson (all[1], first) || ! readJson (all[2], second))
            return 1;
        if (command == "prepare")
            return printJson (preparedVar (ScriptTool::prepare (first, second)));
        return print (ScriptTool::describeDryRun (first, second));
    }
    if (command == "with-dry-run")
    {
        if (! need (2) || (all[2] != "true" && all[2] != "false"))
            return 2;
        if (! readJson (all[1], first))
            return 1;
        return printJson (ScriptTool::withDryRun (first, all[2] == "true"));
    }
    if (command == "user-result")
    {
        if (! need (2))
            return 2;
        if (! readJson (all[1], first))
            return 1;
        return print (ScriptTool::formatUserResult (first, text (all[2]), count >= 3 && all[3] == "--detail"));
    }
    if (command == "tool-result")
    {
        if (! need (1))
            return 2;
        if (! readJson (all[1], first))
            return 1;
        return print (ScriptTool::formatToolResult (first));
    }
    return -1;
}
} // namespace cvtdrv
