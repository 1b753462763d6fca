// vnkdrv: the requests Vinsker's parts procedure sends to its host for a
// part list, from the command line.

#include "tools/vnk/Vinsker.h"

#include "tests/engine/product/TestServices.h"
#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/RecordingActionSender.h"

#include <iostream>

namespace
{
const qvdrv::Driver driver { "vnkdrv", "usage: vnkdrv <subcommand> ...\n"
                                       "  requests <reply.json> <template> [<mode> [<unticked indices>]]\n"
                                       "      runs the parts procedure on a \"fetchPartList\" reply (\"-\": standard input),\n"
                                       "      the host answering true; prints each \"partsProcedureRun\" argument\n"
                                       "      as JSON, then the parts' statuses; indices joined with \",\"\n" };

// Plays the host for one whole run without opening the window: loads the reply, clears the
// unticked parts, starts the procedure, then answers its requests until no more come.
int requests (const juce::StringArray& args)
{
    if (args.size() < 2 || args.size() > 4)
        return driver.fail ("requests needs a reply file and a template, then at most a mode and the unticked indices");
    juce::String text;
    if (args[0] == "-")
        text = qvdrv::readAll (std::cin);
    else if (! qvdrv::readFile (args[0], text))
        return driver.fail ("no such file: " + args[0]);
    const auto reply = juce::JSON::parse (text);
    // Text that does not parse gives a void value, so broken JSON ends here too.
    if (! reply.isObject())
        return driver.fail ("the reply is not a JSON object");

    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::RecordingActionSender sender;
    LiveTool<vnk::Vinsker> tool;
    tool.adopt ({ .actionSender = &sender, .services = services.services() });
    tool.loadScoreStateFromData (reply);
    tool.getState().setPartTemplateFile (args[1]);
    auto scoreState = tool.getScoreState();
    // Without a fourth argument there are no tokens and the selection stays as loaded. With parts
    // 0 to 4, "1,4" leaves 0, 2 and 3; an index that finds no part is skipped.
    for (const auto& index : juce::StringArray::fromTokens (args.size() > 3 ? args[3] : juce::String(), ",", ""))
        if (auto part = scoreState.findPartByIndex (index.getIntValue()); part.isValid())
            part.setSelected (false);

    // A missing mode means CreateParts. An unknown one returns before either procedure has
    // started.
    if (args.size() > 2 && args[2] == "MakePdfs")
        tool.makePdfs();
    else if (args.size() > 2 && args[2] != "CreateParts")
        return driver.fail ("the mode is CreateParts or MakePdfs, not " + args[2]);
    else
        tool.createParts();
    // One request at a time: the next goes out only once this one is answered.
    for (size_t answered = 0; answered < sender.getSent().size(); ++answered)
    {
        // Answering a request can make the tool send the next, so the list grows while the loop
        // walks it and its size is read again each time. The loop ends when an answer brings no
        // new request.
        qvdrv::printJson (sender.getSent()[answered].arg, true);
        sender.reply (answered, true);
    }
    // Unticked parts are listed as well, so a status's place in the line is its part's index,
    // counted from 0.
    juce::StringArray statuses;
    for (int i = 0; i < scoreState.getPartCount(); ++i)
        statuses.add (vnk::ExportStatusText::toString (scoreState.findPartByIndex (i).getExportStatus()));
    std::cout << statuses.joinIntoString (",") << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    return driver.dispatch (argc, argv, { { "requests", requests } });
}
