// The stand-in's transport: where the playback line stands, going to the
// start, and the selection kept and restored around playing.

#include "tests/hosts/manuscript/FakeMusic.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SibeliusTypes.h"

namespace manuscript
{
namespace
{
    /** The staves a selection covers, as the selection's walk gives them. */
    std::vector<int> selectedStaves (const FakeScore& score, const FakeSelection& selection)
    {
        std::vector<int> staves;
        // Without a passage there are no staves, even if includedStaves holds some.
        if (! selection.isPassage)
            return staves;
        // Walking the score's staves gives score order and lists a staff once, even if it is both
        // in the range and among the included ones.
        for (const auto& staff : score.staves)
            if ((staff->staffNum >= selection.topStaff && staff->staffNum <= selection.bottomStaff)
                || std::find (selection.includedStaves.begin(), selection.includedStaves.end(), staff->staffNum) != selection.includedStaves.end())
                staves.push_back (staff->staffNum);
        return staves;
    }

    // Copies field by field into an existing selection, so that whoever holds that object sees the
    // change. A field added to FakeSelection and meant to survive a restore has to be added here
    // too.
    void copySelection (FakeSelection& to, const FakeSelection& from)
    {
        to.isPassage = from.isPassage;
        to.isSystemPassage = from.isSystemPassage;
        to.topStaff = from.topStaff;
        to.bottomStaff = from.bottomStaff;
        to.firstBarNumber = from.firstBarNumber;
        to.lastBarNumber = from.lastBarNumber;
        to.firstBarSr = from.firstBarSr;
        to.lastBarSr = from.lastBarSr;
        to.includedStaves = from.includedStaves;
        to.noteRests = from.noteRests;
    }
} // namespace

void registerTransportTypes (TypeRegistry& types)
{
    using Args = std::vector<Value>;

    types.add ("Score")
        .property<FakeScore> ("CurrentPlaybackPosBar", [] (Host&, FakeScore& s)
                              { return Value::integer (s.playback.bar); })
        .property<FakeScore> ("CurrentPlaybackPosSr", [] (Host&, FakeScore& s)
                              { return Value::integer (s.playback.position); });

    types.add ("Sibelius")
        .method<SibeliusModel> ("Play", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                {
            const auto score = host.getActiveScore();
            if (score == nullptr)
                return Value::boolean (false);
            // Playing is only a flag and a count; the playback position does not move.
            score->playback.playing = true;
            score->playback.plays++;
            // Taken at the moment of the call, so later changes of the selection do not show in
            // it. The next Play replaces it.
            score->playback.stavesSelectedAtPlay = selectedStaves (*score, *score->selection);
            return Value::boolean (true); })
        .method<SibeliusModel> ("Stop", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                {
            // Each call with a score open counts as a stop, playing or not. Unlike Play, it
            // answers true without a score as well.
            if (const auto score = host.getActiveScore())
            {
                score->playback.playing = false;
                score->playback.stops++;
            }
            return Value::boolean (true); })
        .method<SibeliusModel> ("GoToStart", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                {
            if (const auto score = host.getActiveScore())
            {
                // Bars count from 1 and positions from 0.
                score->playback.bar = 1;
                score->playback.position = 0;
            }
            return Value(); });

    types.add ("Selection")
        .method<FakeSelection> ("StoreCurrentSelection", 0, 0, [] (Host& host, FakeSelection& s, Args&)
                                {
            if (const auto score = host.getActiveScore())
            {
                // A separate object is needed, or later changes to the live selection would alter
                // the stored one. There is one slot for each score, and storing again replaces
                // what it held.
                score->playback.storedSelection = std::make_shared<FakeSelection>();
                copySelection (*score->playback.storedSelection, s);
            }
            return Value(); })
        .method<FakeSelection> ("RestoreSelection", 0, 0, [] (Host& host, FakeSelection& s, Args&)
                                {
            // The slot is that of the score active now, and it is kept, so a selection can be
            // restored repeatedly. With nothing stored the selection stays as it is.
            if (const auto score = host.getActiveScore(); score != nullptr && score->playback.storedSelection != nullptr)
                copySelection (s, *score->playback.storedSelection);
            return Value(); });
}
} // namespace manuscript
