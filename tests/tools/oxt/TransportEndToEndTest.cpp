#include "OxteraEndToEnd.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"
#include "tools/oxt/Oxtera.h"
#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/model/Ids.h"

#include <juce_audio_formats/juce_audio_formats.h>

using namespace oxt;

namespace
{
/** The kit over the fixture score (the flute soloed, its sound set
    NotePerformer), its timers on a clock the test advances. */
struct TransportEndToEnd : test::OxteraEndToEndBase
{
    std::shared_ptr<qvtest::ManualClock> clock = std::make_shared<qvtest::ManualClock>();
    TransportEndToEnd() { services.timers = clock; }

    // The host's reports of that position the trail holds back.
    static int held (const Transport& transport, Poser poser)
    {
        int n = 0;
        for (const auto& e : transport.getTrail().entries)
            n += Poser (e.barId, e.offset) == poser ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F (TransportEndToEnd, PlayFollowsTheLineLateStopsThriceAndScrubs)
{
    auto* tool = open();
    ASSERT_NE (tool, nullptr);
    ASSERT_EQ (tool->getTransport().getPlayLineDelayMillis(), 1000);

    // Only the soloed flute is selected while playing; the user's passage comes back.
    inHost ([this] { score->playback.bar = 1; score->playback.position = 0; return 0; });
    tool->sendWsTransport (actions::Transport::Play);
    ASSERT_TRUE (waitFor ([&] { return inHost ([&] { return score->playback.playing; }); })) << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_EQ (inHost ([&] { return score->playback.stavesSelectedAtPlay; }), std::vector<int> { 1 });
    EXPECT_TRUE (inHost ([&] { return score->selection->isPassage && score->selection->topStaff == 1 && score->selection->bottomStaff == 2; }));

    // The host's line moves; the tool shows it a second late: the polls'
    // reports wait in the trail until the first of them is a second old.
    inHost ([this] { score->playback.bar = 2; score->playback.position = 128; return 0; });
    const Poser moved (2, 128);
    ASSERT_TRUE (waitFor ([&] { return held (tool->getTransport(), moved) >= 1; }));
    clock->advance (999);
    const int heldBefore = held (tool->getTransport(), moved);
    ASSERT_TRUE (waitFor ([&] { return held (tool->getTransport(), moved) > heldBefore; })); // a later report, 999 ms on
    EXPECT_NE (tool->getTransport().getPlayLinePoser(), moved) << "shown too early";
    clock->advance (1);
    ASSERT_TRUE (waitFor ([&] { return tool->getTransport().getPlayLinePoser() == moved; }));
    EXPECT_EQ (tool->getTransport().getValueTree()[transportIds::playLineMeter].toString(), "3/4");

    // One stop reaches the host three times, 200 ms apart.
    const auto stopsBefore = inHost ([&] { return score->playback.stops; });
    auto stops = [&] { return inHost ([&] { return score->playback.stops; }); };
    tool->sendWsTransport (actions::Transport::Stop);
    ASSERT_TRUE (waitFor ([&] { return stops() == stopsBefore + 1; }));
    clock->advance (200);
    ASSERT_TRUE (waitFor ([&] { return stops() == stopsBefore + 2; }));
    clock->advance (200);
    ASSERT_TRUE (waitFor ([&] { return stops() == stopsBefore + 3; }));
    clock->advance (1000);
    // A fourth stop, had one been sent, would reach the host before a
    // request sent now has its reply. Only that reply carries the line's
    // new place: the stops' replies, which may still be on their way,
    // carry the old one.
    inHost ([this] { score->playback.bar = 1; score->playback.position = 64; return 0; });
    tool->requestPlaybackLinePositionUpdate();
    ASSERT_TRUE (waitFor ([&] { return tool->getTransport().getPlayLinePoser() == Poser (1, 64); }));
    EXPECT_EQ (stops(), stopsBefore + 3);
    EXPECT_FALSE (inHost ([&] { return score->playback.playing; }));

    // A scrub moves the tool's playback line at once, and Sibelius's.
    tool->getTransportMgr()->scrubPlayLineTo (Poser (3, 256));
    EXPECT_EQ (tool->getTransport().getPlayLinePoser(), Poser (3, 256));
    ASSERT_TRUE (waitFor ([&] { return inHost ([&] { return score->playback.bar == 3 && score->playback.position == 256; }); }));
    EXPECT_EQ (tool->getTransport().getPlayFromPoser(), Poser (3, 256));
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

TEST_F (TransportEndToEnd, AnAudioClipSurvivesClosingAndReopeningInTheSidecar)
{
    qvtest::TempFolder folder;
    const auto scoreFile = folder / "Song.sib";
    inHost ([&] { score->fileName = scoreFile.getFullPathName(); return 0; });
    const auto wav = folder / "drums.wav";
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (wav.createOutputStream().release(), 48000, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> buffer (1, 96000);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, 0.5f * std::sin ((float) i * 0.05f));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    auto* tool = open();
    ASSERT_NE (tool, nullptr);
    auto track = tool->addAudioTrack ("Drums");
    const auto root = folder / "Song.qvan";
    EXPECT_TRUE (root.getChildFile ("manifest.json").existsAsFile()) << "created with the first audio track";

    auto registry = tool->getScore().getOrCreateScoreMetaData().getOrCreateMediaRegistry();
    const auto mediaId = audio::registerFile (registry, wav);
    const auto clip = audio::addFullLengthClip (track, registry, tool->getScore(), mediaId, 0);
    ASSERT_TRUE (clip.has_value());
    tool->getMediaPeakCache().acquire (mediaId, wav);
    ASSERT_TRUE (waitFor ([&] { return tool->getMediaPeakCache().find (mediaId) != nullptr; }, 10000));

    tool->openInterface ({}); // closes the window, saving the sidecar
    ASSERT_EQ (tool->getKeyEditorWin(), nullptr);
    const auto trackFile = root.getChildFile ("tracks").getChildFile (track.getId() + ".json");
    EXPECT_EQ (jq (".sources[0].id + \" \" + .sources[0].status + \" \" + (.sources[0].lengthInSamples|tostring)", root.getChildFile ("media-pool.json")), mediaId + " Ok 96000");
    EXPECT_EQ (jq (".clips[0].mediaId + \" \" + (.clips[0].sourceLengthSamples|tostring)", trackFile), mediaId + " 96000");
    EXPECT_EQ (jq (".sibBaseName", root.getChildFile ("manifest.json")), "Song");
    const auto peaksFile = root.getChildFile ("peaks").getChildFile (mediaId + ".peaks");
    ASSERT_TRUE (peaksFile.existsAsFile());
    ASSERT_TRUE (waitFor ([&] { return inHost ([&] { return score->otherInformation.contains ("audioTracks"); }); }));

    // Reopening reads the clip back, and the peaks come from their file.
    tool->openInterface ({});
    ASSERT_TRUE (waitFor ([&] { return tool->getKeyEditorWin() != nullptr; }));
    ASSERT_TRUE (waitFor ([&] { return tool->getScore().hasAudioTracks(); }));
    Track reopened (tool->getScore().getTrackList().getChild (0));
    ASSERT_TRUE (reopened.isAudio());
    ASSERT_EQ (reopened.getValueTree().getNumChildren(), 1);
    EXPECT_EQ (reopened.getValueTree().getChild (0)[ids::mediaId].toString(), mediaId);

    MediaPeakCache fresh;
    fresh.setPeaksDir (tool->getMediaPeakCache().getPeaksDir());
    EXPECT_EQ (fresh.getPeaksDir(), root.getChildFile ("peaks"));
    fresh.acquire (mediaId, tool->getScore().getOrCreateScoreMetaData().getOrCreateMediaRegistry().resolveFile (mediaId));
    EXPECT_FALSE (fresh.isPending (mediaId)) << "no build";
    ASSERT_NE (fresh.find (mediaId), nullptr);
    EXPECT_EQ (fresh.find (mediaId)->getLengthInSamples(), 96000);
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
