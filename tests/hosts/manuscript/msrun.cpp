// msrun: the ManuScript runner from the command line.
//
//   msrun --check FILE.plg...
//   msrun [--with FILE.plg]... [--user-folder DIR] [--score FILE.json] [--print-score]
//         FILE.plg METHOD [ARGUMENT]... [--then METHOD [ARGUMENT]...]...
//
// --check loads the plug-ins together and prints every error the checker finds
// (exit 1 when there is one). Otherwise METHOD of FILE's plug-in runs with the
// arguments, each read as JSON or else taken as text, and the result, the
// files touched, the message boxes, launches and trace lines are printed
// (exit 0 when the method returned, 1 when it failed, 3 when it stopped).
// --score opens the stand-in score read from JSON first; each --then runs
// another method on the same plug-ins and score, while the ones before
// returned; --print-score prints the score as JSON at the end.

#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"

#include <iostream>

namespace
{
void print (const juce::String& line)
{
    std::cout << line << "\n";
}

int usage (std::ostream& out = std::cerr, int status = 2)
{
    out << "usage: msrun --check FILE.plg...\n"
                 "       msrun [--with FILE.plg]... [--user-folder DIR] [--score FILE.json] [--print-score]\n"
                 "             FILE.plg METHOD [ARGUMENT]... [--then METHOD [ARGUMENT]...]...\n";
    return status;
}

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool loadAll (manuscript::Session& session, const juce::Array<juce::File>& files)
{
    bool ok = true;
    for (const auto& file : files)
    {
        for (const auto& error : session.loadFile (file))
        {
            print (error.toString());
            ok = false;
        }
    }
    return ok;
}

void printSection (const char* title, const std::vector<juce::String>& lines)
{
    if (lines.empty())
        return;
    print (title);
    for (const auto& line : lines)
        print ("  " + line.replace ("\n", "\\n"));
}

int check (const juce::StringArray& paths)
{
    manuscript::Session session;
    juce::Array<juce::File> files;
    for (const auto& path : paths)
        files.add (fileArgument (path));

    bool ok = loadAll (session, files);
    for (const auto& error : session.check())
    {
        print (error.toString());
        ok = false;
    }
    return ok ? 0 : 1;
}

int run (const juce::StringArray& args)
{
    manuscript::HostOptions options;
    juce::Array<juce::File> files;
    juce::File scoreFile;
    bool printScore = false;
    int i = 0;
    for (; i < args.size(); ++i)
    {
        if (args[i] == "--with" && i + 1 < args.size())
            files.add (fileArgument (args[++i]));
        else if (args[i] == "--user-folder" && i + 1 < args.size())
            options.userSibeliusFolder = fileArgument (args[++i]);
        else if (args[i] == "--score" && i + 1 < args.size())
            scoreFile = fileArgument (args[++i]);
        else if (args[i] == "--print-score")
            printScore = true;
        else if (args[i].startsWith ("--"))
            return usage();
        else
            break;
    }
    if (args.size() - i < 2)
        return usage();

    const auto main = fileArgument (args[i]);
    files.add (main);

    // The methods in turn: METHOD [ARGUMENT]... separated by --then.
    std::vector<juce::StringArray> calls (1);
    for (int a = i + 1; a < args.size(); ++a)
    {
        if (args[a] == "--then")
            calls.emplace_back();
        else
            calls.back().add (args[a]);
    }
    for (const auto& call : calls)
        if (call.isEmpty())
            return usage();

    manuscript::Session session (options);
    if (scoreFile != juce::File())
    {
        juce::var json;
        if (const auto parsed = juce::JSON::parse (scoreFile.loadFileAsString(), json); parsed.failed())
        {
            std::cerr << "msrun: " << scoreFile.getFullPathName() << ": " << parsed.getErrorMessage() << "\n";
            return 2;
        }
        try
        {
            session.setScore (manuscript::FakeScoreJson::fromJson (json));
        }
        catch (const std::exception& e)
        {
            std::cerr << "msrun: " << scoreFile.getFullPathName() << ": " << e.what() << "\n";
            return 2;
        }
    }
    if (! loadAll (session, files))
        return 1;

    auto outcome = manuscript::CallResult::Outcome::returned;
    for (const auto& call : calls)
    {
        std::vector<manuscript::Value> arguments;
        for (int a = 1; a < call.size(); ++a)
        {
            juce::var json;
            if (juce::JSON::parse (call[a], json).wasOk())
                arguments.push_back (manuscript::JsonBridge::fromJson (session.getHost(), json));
            else
                arguments.push_back (manuscript::Value::text (call[a]));
        }

        const auto result = session.call (main.getFileNameWithoutExtension(), call[0], std::move (arguments));
        outcome = result.outcome;
        const auto prefix = calls.size() > 1 ? call[0] + " " : juce::String();
        switch (result.outcome)
        {
            case manuscript::CallResult::Outcome::returned: print (prefix + "result: " + manuscript::JsonBridge::describe (result.value)); break;
            case manuscript::CallResult::Outcome::stopped: print (prefix + "stopped" + (result.stopMessage.isEmpty() ? juce::String() : ": " + result.stopMessage)); break;
            case manuscript::CallResult::Outcome::failed: print (prefix + "error: " + result.error.toString()); break;
        }
        if (outcome != manuscript::CallResult::Outcome::returned)
            break;
    }

    const auto& record = session.getRecord();
    std::vector<juce::String> touched;
    for (const auto& touch : record.files)
        touched.push_back (touch.action + " " + touch.path);
    printSection ("files:", touched);
    printSection ("message boxes:", record.messageBoxes);
    printSection ("launched:", record.launches);
    printSection ("trace:", record.traces);
    printSection ("executed:", record.executed);
    if (printScore && session.getScore() != nullptr)
        print ("score: " + juce::JSON::toString (manuscript::FakeScoreJson::toJson (*session.getScore()), true));

    switch (outcome)
    {
        case manuscript::CallResult::Outcome::returned: return 0;
        case manuscript::CallResult::Outcome::failed: return 1;
        case manuscript::CallResult::Outcome::stopped: return 3;
    }
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty())
        return usage();
    if (args.size() == 1 && (args[0] == "help" || args[0] == "--help"))
        return usage (std::cout, 0);
    if (args[0] == "--check")
    {
        args.remove (0);
        return args.isEmpty() ? usage() : check (args);
    }
    return run (args);
}
