#pragma once

#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tools/cvt/chat/ScriptTool.h"

#include <gtest/gtest.h>

namespace cvttest
{
using juce::var;

/** The stand-in Sibelius with the engine plug-in and the assistant's, over a
    small score: a flute and a piano over four bars, the third and fourth in
    3/4; the flute's first bar holds four notes, and its first two bars are
    selected. Scripts are prepared exactly as the chat sends them (parsed,
    validated against the teaching catalogue) and run by the assistant's
    plug-in. */
struct NaturalScripts
{
    manuscript::Session session;
    std::shared_ptr<manuscript::FakeScore> score = session.getScore();

    NaturalScripts()
    {
        for (const auto* name : { "KWE", "QV_Corvent" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            for (const auto& error : session.load (name, platform::decodeText (bytes.data(), bytes.size())))
                ADD_FAILURE() << error.toString();
        }
        score->title = "Etude";
        score->setBarLengths ({ 1024, 1024, 768, 768 });
        score->setTimeSignature (3, 3, 4);
        auto& flute = score->addStaff();
        flute.fullName = "Flute";
        auto& piano = score->addStaff();
        piano.fullName = "Piano";
        auto& bar = *flute.bars[0];
        bar.addNoteRest (0, { "E4" });
        bar.addNoteRest (256, { "G5" });
        bar.addNoteRest (512, { "C4" });
        bar.addNoteRest (768, { "C6" });
        score->selection->selectPassage (1, 2, 1, 1);
    }

    /** The same plug-ins over another score, a real one converted from
        MusicXML among them; its selection stays as it is. */
    explicit NaturalScripts (std::shared_ptr<manuscript::FakeScore> other) : NaturalScripts()
    {
        session.setScore (other);
        score = std::move (other);
    }

    var context()
    {
        const auto result = session.call ("QV_Corvent", "runScript", { manuscript::JsonBridge::fromJson (session.getHost(), juce::JSON::parse (R"({"functions": [], "body": []})")) });
        return manuscript::JsonBridge::toJson (result.value)["context"];
    }

    /** The script prepared as the chat prepares a runScript call. */
    cvt::ScriptTool::Prepared prepare (const juce::String& source)
    {
        auto args = juce::JSON::parse (R"({"summary": "Test", "barNumbering": "internal"})");
        args.getDynamicObject()->setProperty ("source", source);
        return cvt::ScriptTool::prepare (args, context());
    }

    /** The printed lines, or the refusal or fault. */
    juce::String run (const juce::String& source)
    {
        const auto prepared = prepare (source);
        if (! prepared.payload.ok())
            return "refused: " + prepared.payload.errorText();
        return runPayload (prepared.payload.get(), false);
    }

    /** The printed lines of a prepared script's run (a dry run, or one that
        changes the score), each but an info with its level, or the fault. */
    juce::String runPayload (const var& prepared, bool dryRun)
    {
        const auto payload = cvt::ScriptTool::withDryRun (prepared, dryRun);
        const auto call = session.call ("QV_Corvent", "runScript", { manuscript::JsonBridge::fromJson (session.getHost(), payload) });
        if (! call.returned())
            return "fault: " + call.error.toString();
        const auto result = manuscript::JsonBridge::toJson (call.value);
        juce::StringArray lines;
        if (result["execution"].toString() != "ok")
            lines.add ("crashed: " + result["error"].toString());
        if (auto* messages = result["messages"].getArray())
            for (const auto& m : *messages)
                lines.add ((m["level"].toString() == "info" ? juce::String() : m["level"].toString() + ": ") + m["text"].toString());
        return lines.joinIntoString ("|");
    }

    std::vector<int> flutePitches() const
    {
        std::vector<int> pitches;
        for (const auto& nr : score->staves[0]->bars[0]->noteRests)
            for (const auto& n : nr->notes)
                pitches.push_back (n->pitch);
        return pitches;
    }
};
} // namespace cvttest
