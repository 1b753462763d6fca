/*
 * Drives audio clip editing from dropped files to the files on disk and back, with no real mouse.
 * A test opens the tool on a host score, adds audio tracks and builds Rows, which turns presses
 * and drags at pixel positions into calls on the roll grid tool. The edits land in the score's
 * value trees; clipsOf writes a track's clips as text, from the live tree or from the saved JSON,
 * so that plain string comparison shows whether saving and reopening kept them. Rows has to be
 * built after the tracks exist, since it makes its lanes once, in its constructor.
 */
#include "OxteraEndToEnd.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/oxt/AudioLaneSupport.h"
#include "tools/oxt/Oxtera.h"

using namespace oxt;

namespace
{
/** The kit over the fixture score, with the audio lanes of its audio
    tracks standing as the key editor's rows and the roll grid tool on them. */
struct AudioLanesEndToEnd : test::OxteraEndToEndBase
{
    // One row per audio track, 800 x 60 pixels each, at 4 ticks a pixel.
    struct Rows
    {
        explicit Rows (Oxtera& tool)
            : state (tool.getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState()),
              context (tool.getScore(), state.getOrCreateCameraState(), SnapSettings (state.getOrCreateSnapSettings()))
        {
            state.getOrCreateCameraState().setZoomX (0.25f);
            state.getOrCreateCameraState().setScrollX (0.0f);
            // With snapping off a pixel offset maps straight to ticks, so a drag of 64 px is
            // exactly 256 ticks; a grid could round it.
            SnapSettings (state.getOrCreateSnapSettings()).setEnabled (false);
            reference = std::make_unique<Lane> (context);
            rollTool = std::make_unique<roll::RollGridTool> (multiLane, *reference, state, tool);
            multiLane.rowHeight = 60.0f;
            // Other tracks are skipped, so a lane's index counts audio tracks only, in track list
            // order.
            for (const auto& node : tool.getScore().getTrackList())
                if (Track (node).isAudio())
                {
                    lanes.push_back (std::make_unique<AudioLane> (Track (node), context, tool.getMediaPeakCache(), rollTool.get()));
                    lanes.back()->setSize (800, 60);
                    multiLane.audioLanes.push_back (lanes.back().get());
                }
        }

        roll::PointerEvent at (int lane, float x, float dx = 0.0f)
        {
            return { lanes[(size_t) lane].get(), { x, 30.0f }, juce::ModifierKeys::leftButtonModifier, { dx, 0.0f } };
        }

        // A press at x on a lane, one drag by dx, the release.
        void gesture (int lane, float x, float dx)
        {
            // The hit is looked up on the lane where the press began, also for the drag; a change
            // of lane is told only through multiLane.laneUnderMouse. With dx at 0 no drag is sent,
            // which makes a plain click.
            rollTool->pointerDown (at (lane, x), lanes[(size_t) lane]->hitAt ({ x, 30.0f }));
            if (dx != 0.0f)
                rollTool->pointerDrag (at (lane, x + dx, dx), lanes[(size_t) lane]->hitAt ({ x + dx, 30.0f }));
            rollTool->pointerUp (at (lane, x + dx));
        }

        float viewX (int lane, int ticks) const { return lanes[(size_t) lane]->tickPositionToViewX (ticks); }

        KeyEditorState state;
        LaneContext context;
        test::FakeMultiLane multiLane;
        std::unique_ptr<Lane> reference;
        std::unique_ptr<roll::RollGridTool> rollTool;
        // Declared last and so destroyed first: the lanes hold a raw pointer to rollTool.
        std::vector<std::unique_ptr<AudioLane>> lanes;
    };

    // Must give the same text as the overload below, start+length@offset+samples: a clip at tick
    // 0, 400 ticks long, playing 48000 samples from the first, reads 0+400@0+48000.
    static juce::String clipsOf (const juce::File& trackFile)
    {
        return jq ("[.clips[] | \"\\(.startTicks)+\\(.lengthTicks)@\\(.sourceOffsetSamples)+\\(.sourceLengthSamples)\"] | join(\" \")", trackFile);
    }

    static juce::String clipsOf (const Track& track)
    {
        juce::StringArray out;
        track.forEachClip ([&] (AudioClip clip)
                           { out.add (juce::String (clip.getStartTicks()) + "+" + juce::String (clip.getLengthTicks()) + "@" + juce::String (clip.getSourceOffsetSamples()) + "+" + juce::String (clip.getSourceLengthSamples())); });
        return out.joinIntoString (" ");
    }
};
} // namespace

TEST_F (AudioLanesEndToEnd, DroppedClipsMovedTrimmedAndSplitReachTheSidecarAndComeBack)
{
    qvtest::TempFolder folder;
    // Set before the tool opens; the Song.qvan folder checked below takes its name from this path.
    inHost ([&] { score->fileName = (folder / "Song.sib").getFullPathName(); return 0; });
    const auto kick = folder / "kick.wav";
    const auto snare = folder / "snare.wav";
    test::writeSilentWav (kick, 48000);
    // Twice as long as the kick, so the second clip covers the ticks from length to three times
    // length.
    test::writeSilentWav (snare, 96000);

    auto* tool = open();
    ASSERT_NE (tool, nullptr);
    const auto lower = tool->addAudioTrack ("Bass");
    const auto upper = tool->addAudioTrack ("Drums"); // new tracks go on top
    const auto root = folder / "Song.qvan";

    {
        // The inner block ends the lanes and their tool before the window is closed below.
        Rows rows (*tool);
        ASSERT_EQ (rows.lanes.size(), 2u);
        EXPECT_TRUE (rows.lanes[0]->isInterestedInFileDrag ({ kick.getFullPathName(), snare.getFullPathName() }));
        rows.lanes[0]->filesDropped ({ kick.getFullPathName(), snare.getFullPathName() }, 0, 30);
        ASSERT_EQ (rows.lanes[0]->getClipElems().size(), 2u);
        const auto first = rows.lanes[0]->getClipElems()[0]->getClip();
        const auto second = rows.lanes[0]->getClipElems()[1]->getClip();
        const auto length = first.getLengthTicks();
        // Leaves more than 100 ticks of the clip after the trim.
        ASSERT_GT (length, 200);
        ASSERT_EQ (first.getStartTicks(), 0);
        ASSERT_EQ (second.getStartTicks(), length);

        // The second clip goes down to the other track, 256 ticks later.
        rows.multiLane.laneUnderMouse = rows.lanes[1].get();
        // Twice length is the middle of the second clip, well away from its edges, so the press
        // moves it and does not trim it.
        rows.gesture (0, rows.viewX (0, length + length), 64.0f);
        // The clip's own node changes parent, so the handle taken before the drag still reads the
        // moved clip.
        EXPECT_EQ (second.getValueTree().getParent(), lower.getValueTree());
        EXPECT_EQ (second.getStartTicks(), length + 256);

        // The first loses its last 100 ticks.
        rows.gesture (0, rows.viewX (0, length) - 1.0f, -25.0f);
        // The press fell one pixel inside the right edge, and 25 px to the left at 4 ticks a pixel
        // is 100 ticks.
        EXPECT_EQ (first.getLengthTicks(), length - 100);

        // The moved one is cut 512 ticks in.
        tool->getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState().setActiveTool (KeyEditorActiveTool::Scissors);
        rows.gesture (1, rows.viewX (1, length + 256 + 512), 0.0f);
        EXPECT_EQ (rows.lanes[1]->getClipElems().size(), 2u);
        tool->getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState().setActiveTool (KeyEditorActiveTool::Pointer);
    }
    const auto upperClips = clipsOf (upper);
    const auto lowerClips = clipsOf (lower);
    EXPECT_EQ (upperClips.upToFirstOccurrenceOf ("@", false, false), "0+" + juce::String (AudioClip (upper.getValueTree().getChild (0)).getLengthTicks()));
    // Clips are joined by a space, so one in the text means the cut left at least two.
    EXPECT_TRUE (lowerClips.contains (" ")) << lowerClips;

    tool->openInterface ({}); // closes the window, saving the sidecar
    ASSERT_EQ (tool->getKeyEditorWin(), nullptr);
    const auto tracks = root.getChildFile ("tracks");
    EXPECT_EQ (clipsOf (tracks.getChildFile (upper.getId() + ".json")), upperClips);
    EXPECT_EQ (clipsOf (tracks.getChildFile (lower.getId() + ".json")), lowerClips);
    ASSERT_TRUE (waitFor ([&] { return inHost ([&] { return score->otherInformation.contains ("audioTracks"); }); }));

    // Reopening shows the same clips on the same tracks.
    tool->openInterface ({});
    ASSERT_TRUE (waitFor ([&] { return tool->getKeyEditorWin() != nullptr; }));
    ASSERT_TRUE (waitFor ([&] { return tool->getScore().hasAudioTracks(); }));
    juce::StringArray reopened;
    // The tracks are read afresh from the reopened score, and the joined text checks their order
    // too, upper before lower.
    for (const auto& node : tool->getScore().getTrackList())
        if (Track (node).isAudio())
            reopened.add (clipsOf (Track (node)));
    EXPECT_EQ (reopened.joinIntoString (" | "), upperClips + " | " + lowerClips);
    Rows rows (*tool);
    EXPECT_EQ (rows.lanes[1]->getClipElems().size(), 2u);
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
