#pragma once

#include "resources/EmbeddedResources.h"
#include "tests/hosts/musescore/TestPlugins.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/musescore/MuseScoreFileBridge.h"
#include "tools/zlt/musescore/MuseScoreSnapshot.h"

#include <gtest/gtest.h>

namespace zlttest
{
using qvhosts::MuseScoreStandIn;
using zlt::MuseScoreFileBridge;

// Zeltran's MuseScore plug-in, installed in a plug-in folder of its own,
// running under the MuseScore stand-in; the tests talk to it through the
// kit's side of the mailbox.
struct ZeltranQml : ::testing::Test
{
    qvtest::TempFolder work;
    MuseScoreStandIn host { work / "host" };
    juce::File folder = work / "Plugins/Zeltran";
    juce::File comm = folder.getChildFile ("temp");
    juce::File qml;

    ZeltranQml()
    {
        comm.createDirectory();
        qml = qvhosts::writePlugin (folder, "Zeltran", shippedText().replace ("[NUV_APP_PATH]", "/opt/quorvia/quorvia-tools"));
    }

    static juce::String shippedText()
    {
        const auto bytes = resources::load ("musescore/Zeltran/Zeltran.qml");
        return juce::String::fromUTF8 ((const char*) bytes.data(), (int) bytes.size());
    }

    std::unique_ptr<MuseScoreStandIn::Copy> start (const juce::var& score = qvhosts::smallScore(), bool newElements = true, int timeLimitMs = MuseScoreStandIn::RunOptions::untilStopped)
    {
        MuseScoreStandIn::RunOptions options;
        options.score = score;
        options.newElements = newElements;
        options.timeLimitMs = timeLimitMs;
        auto copy = host.start (qml, options);
        // Serving once the lock names a leader.
        EXPECT_TRUE (qvtest::runUntil ([&] { return comm.getChildFile ("plugin-lock.json").loadFileAsString().contains ("leader"); }, 10000));
        return copy;
    }

    // The reply to the command, waited for as the tool polls; generous, since
    // the stand-in shares the machine with the rest of the suite.
    zlt::MuseScoreReply awaitReply (const juce::String& id, int timeoutMs = 15000)
    {
        zlt::MuseScoreReply reply;
        qvtest::runUntil ([&] { reply = MuseScoreFileBridge::tryReadReply (comm, id); return ! reply.pending; }, timeoutMs);
        return reply;
    }

    // The same, from a copy that may end before it replies: a copy that has
    // ended (a fault nothing caught ends it) replies no more, and the wait
    // ends with it.
    zlt::MuseScoreReply awaitReply (const MuseScoreStandIn::Copy& copy, const juce::String& id, int timeoutMs = 15000)
    {
        zlt::MuseScoreReply reply;
        qvtest::runUntil ([&] { reply = MuseScoreFileBridge::tryReadReply (comm, id); return ! reply.pending || copy.hasEnded(); }, timeoutMs);
        return reply;
    }

    juce::var replyFile() const { return juce::JSON::parse (comm.getChildFile ("musescore-to-zlt.json")); }

    // The lock as a copy last wrote it; void while it cannot be read whole.
    juce::var lock() const { return juce::JSON::parse (comm.getChildFile ("plugin-lock.json").loadFileAsString()); }

    // Waits until the leader has written n heartbeats after this call. It
    // writes one as each poll begins, so every poll before the last seen has
    // run whole: what those polls would have done is done.
    bool awaitHeartbeats (int n, int timeoutMs = 30000) const
    {
        auto last = lock()["hb"];
        int seen = 0;
        return qvtest::runUntil ([&]
                                 {
                                     const auto hb = lock()["hb"];
                                     if (! hb.isVoid() && hb != last)
                                     {
                                         last = hb;
                                         ++seen;
                                     }
                                     return seen >= n; },
                                 timeoutMs);
    }

    static int countWrites (const juce::var& record, const juce::String& name)
    {
        int n = 0;
        if (const auto* files = record["filesWritten"].getArray())
            for (const auto& f : *files)
                n += f.toString().endsWith ("/" + name) ? 1 : 0;
        return n;
    }

    // Staff 0's chords after the run as "tick:ticks:pitch[~]", tied notes marked.
    static std::string chords (const juce::var& record, int staff)
    {
        juce::StringArray out;
        if (const auto* list = record["score"]["chords"].getArray())
            for (const auto& c : *list)
                if ((int) c["staff"] == staff)
                    for (const auto& n : *c["notes"].getArray())
                        out.add (c["tick"].toString() + ":" + c["ticks"].toString() + ":" + n["pitch"].toString() + ((bool) n["tie"] ? "~" : ""));
        return out.joinIntoString (" ").toStdString();
    }
};
} // namespace zlttest
