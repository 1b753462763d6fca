/*
 * Works out on the command line how the tracks area lays out a list of tracks, and prints the
 * result. Each argument after the height becomes a track in a fake tool's score; a TracksArea is
 * then synchronised from that score, given the visible height and asked for its layout. The steps
 * depend on their order: the tracks must be in the score before the area reads it, and the layout
 * must be computed before it is printed.
 */
#include "OxtwinRows.h"

#include "FakeOxtera.h"

#include "tools/oxt/window/TracksArea.h"

#include "tests/tools/support/DriverSupport.h"

#include <iostream>

namespace oxtwin
{
const char* const rowsUsage = "  rows <height> <track>...\n"
                              "                          the rows of the tracks area over that visible height, its\n"
                              "                          content bottom, largest scroll and scroll bar; each track is\n"
                              "                          auto (a staff sized automatically), fixed:N (a staff of fixed\n"
                              "                          height N) or audio[:N] (an audio track, of fixedHeight N)\n";

namespace
{
    const qvdrv::Driver rowsDriver { "oxtwin", rowsUsage };

    bool isInteger (const juce::String& text)
    {
        // The limit of nine digits keeps the value within an int: 999999999 fits, ten digits might
        // not. A lone minus sign is refused because no digits are left.
        const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
        return digits.isNotEmpty() && digits.containsOnly ("0123456789") && digits.length() <= 9;
    }

    // Adds the track a spec names; false for a spec of no known form.
    bool addTrack (oxt::Score& score, const juce::String& spec, int& nextStaffId)
    {
        const auto kind = spec.upToFirstOccurrenceOf (":", false, false);
        const auto hasNumber = spec.containsChar (':');
        const auto number = spec.fromFirstOccurrenceOf (":", false, false);

        // Catches "audio:" with nothing after the colon as well as text that is no number.
        if (hasNumber && ! isInteger (number))
            return false;

        if (kind == "audio")
        {
            auto track = score.addAudioTrack ("Audio");
            // addAudioTrack puts it first; the command line's order holds.
            auto list = score.getTrackList();
            // A ValueTree is a handle on shared data, so moving the child through this copy
            // reorders the score itself; index -1 means the end.
            list.moveChild (list.indexOf (track.getValueTree()), -1, nullptr);
            if (hasNumber)
                track.getValueTree().setProperty (oxt::ids::fixedHeight, number.getIntValue(), nullptr);
            return true;
        }

        // "auto:40" and a bare "fixed" both fall through to false. Only staves use up an id, so
        // audio tracks leave no gap in the staff numbers.
        if ((kind == "auto" && ! hasNumber) || (kind == "fixed" && hasNumber))
        {
            oxt::Staff staff (score.getOrCreateStaff (nextStaffId++));
            if (kind == "fixed")
            {
                auto metaData = staff.getOrCreateStaffMetaData();
                metaData.setKeyEditorHeightMode (oxt::HeightMode::Fixed);
                metaData.setKeyEditorFixedHeight (number.getIntValue());
            }
            return true;
        }

        return false;
    }
} // namespace

int rows (const juce::StringArray& args)
{
    if (args.isEmpty() || ! isInteger (args[0]))
        return rowsDriver.fail ("rows takes a visible height, then the tracks");

    oxt::test::FakeOxtera tool;
    int nextStaffId = 1;

    for (int i = 1; i < args.size(); ++i)
        if (! addTrack (tool.score, args[i], nextStaffId))
            return rowsDriver.fail ("not a track (auto, fixed:N, audio or audio:N): " + args[i]);

    auto state = tool.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
    oxt::TrackStyleSvc styles;
    oxt::TracksArea area (tool, oxt::LaneContext (tool.score, state.getOrCreateCameraState(), oxt::SnapSettings (state.getOrCreateSnapSettings())), styles);
    const auto height = args[0].getIntValue();
    // A negative height is accepted as input; the component gets at least 0, while the layout
    // below gets the number as typed.
    area.setSize (600, std::max (height, 0));
    area.syncTracksFromScore();

    juce::ScrollBar bar { true };
    int scrollY = 0;
    area.updateTrackLayout (0, scrollY, height, bar, scrollY);

    const auto& layout = area.getLayout();
    for (size_t i = 0; i < layout.rows.size(); ++i)
        std::cout << "row " << i << ": top " << layout.rows[i].top << ", height " << layout.rows[i].height << "\n";

    std::cout << "contentBottom: " << layout.contentBottom << "\n"
              << "maxScroll: " << layout.maxScroll << "\n";

    if (bar.isVisible())
        std::cout << "scrollBar: shown, range 0.." << bar.getMaximumRangeLimit() << ", step " << bar.getSingleStepSize() << "\n";
    else
        std::cout << "scrollBar: hidden\n";

    return 0;
}
} // namespace oxtwin
