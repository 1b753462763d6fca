#include "tools/tb/line/TbLine.h"

#include "tools/tb/model/ChordLists.h"
#include "tools/tb/model/TbLimits.h"

#include <unordered_map>

namespace tb
{
namespace
{
// By whole octaves at once: a pitch from the host may be any 32-bit number,
// and a step at a time took hundreds of millions of steps.
int raiseTo (int x, int t)
{
    if (x >= t)
        return x;
    return static_cast<int> (x + 12 * ((static_cast<juce::int64> (t) - x + 11) / 12));
}

int lowerTo (int x, int t)
{
    if (x <= t)
        return x;
    return static_cast<int> (x - 12 * ((static_cast<juce::int64> (x) - t + 11) / 12));
}

bool contains (const std::vector<int>& list, int x) { return std::find (list.begin(), list.end(), x) != list.end(); }

std::optional<int> pitchOf (const std::vector<TbChordSegment::PitchSlot>& zone, bool last)
{
    if (zone.empty())
        return std::nullopt;
    return last ? zone.back().pitch : zone.front().pitch;
}

// The pitch moved to the octave (-1 to 9, MIDI 0 to 127) closest to the
// MIDI number, the lower octave on a tie.
std::optional<music::Pitch> matchOctave (music::Pitch pitch, int midi)
{
    std::optional<music::Pitch> best;
    int bestDistance = 0;
    for (int octave = -1; octave <= 9; ++octave)
    {
        pitch.setOctave (octave);
        const auto m = pitch.getMidiNumber();
        if (m < 0 || m > 127)
            continue;
        const auto d = std::abs (m - midi);
        if (! best || d < bestDistance)
        {
            best = pitch;
            bestDistance = d;
        }
    }
    return best;
}

// A bar that has no chord of its own repeats the last chord before it.
Chord copyForBar (const Chord& last, int barNumber)
{
    const auto src = last.getTree();
    juce::ValueTree tree (ids::CHORD);
    tree.setProperty (ids::barId, barNumber, nullptr);
    tree.setProperty (ids::pos, 0, nullptr);
    tree.setProperty (ids::name, src.getProperty (ids::name, juce::String()).toString(), nullptr);
    tree.setProperty (ids::pitchList, ChordPitchList::fromString (last.getPitchList()).toString(), nullptr);
    tree.setProperty (ids::chromaticBass, (int) src.getProperty (ids::chromaticBass, 0), nullptr);
    tree.setProperty (ids::diatonicBass, (int) src.getProperty (ids::diatonicBass, 0), nullptr);
    tree.setProperty (ids::diatonicRoot, (int) src.getProperty (ids::diatonicRoot, -1), nullptr);
    tree.setProperty (ids::chromaticRoot, (int) src.getProperty (ids::chromaticRoot, -1), nullptr);
    tree.setProperty (ids::suffixList, ChordSuffixList::fromString (last.getSuffixList()).toString(), nullptr);
    return Chord (tree);
}
} // namespace

std::optional<int> TbChordSegment::getStartPitch() const { return pitchOf (groundingZone, false); }
std::optional<int> TbChordSegment::getGroundingLastPitch() const { return pitchOf (groundingZone, true); }
std::optional<int> TbChordSegment::getLinkPitch() const { return pitchOf (linkZone, true); }
std::vector<int> TbChordSegment::getChordPitches() const { return ChordPitchList::fromString (chord.getPitchList()).get(); }

//==============================================================================
TbLine::TbLine (TbState s) : state (std::move (s)) {}

void TbLine::setPitchRange (int lowToUse, int highToUse)
{
    low = lowToUse;
    high = highToUse;
}

int TbLine::fold (int x) const { return lowerTo (raiseTo (x, low), high); }

lang::Outcome<bool> TbLine::generate (Score scoreToUse, Staff staffToUse)
{
    score = scoreToUse;
    staff = staffToUse;
    segments.clear();
    steps = 0;

    bars.emplace (*score);
    createChordSegments();
    addStartNotes();
    if (! addZones())
    {
        segments.clear();
        return lang::Outcome<bool>::failure (lang::Diagnostic::of (limits::maxPassageTicks.errorText (
            "a line of more than " + juce::String (limits::maxPassageTicks.value) + " ticks")));
    }
    addLinkNoteCandidates();
    addJumpNotes();
    electLinkNotes();
    fillPreLinkZone();
    writeScore();
    return true;
}

void TbLine::createChordSegments()
{
    const auto chords = staff->getAllChords();
    // Each bar's last chord, by bar number: the greatest offset, the first
    // of equal ones.
    std::unordered_map<int, size_t> lastInBar;
    for (size_t i = 0; i < chords.size(); ++i)
    {
        ++steps;
        segments.push_back ({ chords[i] });
        const auto [found, added] = lastInBar.try_emplace (chords[i].getBarId(), i);
        if (! added && chords[i].getPos() > chords[found->second].getPos())
            found->second = i;
    }

    std::optional<Chord> last;
    for (const auto& bar : score->findBarList())
    {
        ++steps;
        const int number = bar.getProperty (ids::barNumber);
        if (const auto found = lastInBar.find (number); found != lastInBar.end())
            last = chords[found->second];
        else if (last)
            segments.push_back ({ copyForBar (*last, number) });
    }

    std::stable_sort (segments.begin(), segments.end(), [] (const TbChordSegment& a, const TbChordSegment& b) {
        return std::make_pair (a.chord.getBarId(), a.chord.getPos()) < std::make_pair (b.chord.getBarId(), b.chord.getPos());
    });
}

void TbLine::addStartNotes()
{
    for (auto& s : segments)
    {
        // The chord's beat: its offset rounded to the nearest slot, halves upward.
        const auto t = s.chord.getPos() + slotLength / 2;
        const auto location = bars->getRealLocation (s.chord.getBarId(), t - t % slotLength);
        if (! bars->hasBar (location.bar))
            continue;

        Note note;
        note.setBarNumber (location.bar);
        note.setPosition (location.pos);
        note.setDuration (slotLength);
        note.setPitch (fold (s.chord.getChromaticBass()));
        s.startNote = note;
    }
}

bool TbLine::addZones()
{
    // Chords in order span the passage once; chords that stand past their
    // bars, out of order, could make each segment nearly as long as it.
    const auto most = limits::maxPassageTicks.value / slotLength;
    juce::int64 quarters = 0;
    for (size_t i = 0; i < segments.size(); ++i)
    {
        auto& s = segments[i];
        const auto* next = i + 1 < segments.size() ? &segments[i + 1] : nullptr;
        s.duration = 0;
        if (s.startNote && next != nullptr && next->startNote)
            s.duration = bars->ticksDiff (Poser::at (next->startNote->getBarNumber(), next->startNote->getPosition()),
                                          Poser::at (s.startNote->getBarNumber(), s.startNote->getPosition()));

        const auto n = s.duration / slotLength;
        quarters += std::max (n, 0);
        if (quarters > most)
            return false;
        s.groundingZone.push_back ({ s.startNote ? s.startNote->getPitch() : 0, {} });
        if (n >= 3)
            s.groundingZone.push_back ({});
        for (auto k = n - (int) s.groundingZone.size(); k > 0; --k)
            s.linkZone.push_back ({});
        steps += s.groundingZone.size() + s.linkZone.size();
    }
    return true;
}

std::vector<int> TbLine::getLinkNoteCandidatesPitches (const Chord& chord, const Note& next) const
{
    const auto target = next.getPitch();
    std::vector<int> candidates;
    std::optional<std::pair<int, int>> fallback; // position, distance

    const auto pitches = ChordPitchList::fromString (chord.getPitchList());
    for (auto c : pitches.get())
    {
        auto x = raiseTo (c % 12, low);
        for (auto y = x + 12; y <= high; y += 12)
            if (std::abs (y - target) < std::abs (x - target))
                x = y;

        const auto d = std::abs (x - target);
        if (d == 0)
            continue; // the next bass note itself leads nowhere
        if (d <= 2)
            candidates.push_back (x);
        if (! fallback || d < fallback->second)
            fallback = std::make_pair (x, d);
    }

    if (candidates.empty() && fallback)
        candidates.push_back (fallback->first);
    return candidates;
}

void TbLine::addLinkNoteCandidates()
{
    for (size_t k = 0; k + 1 < segments.size(); ++k)
        if (segments[k + 1].startNote)
            segments[k].linkNoteCandidates = getLinkNoteCandidatesPitches (segments[k].chord, *segments[k + 1].startNote);
}

TbLine::JumpSize TbLine::calculateJumpSize() const
{
    const auto c = state.getJumpToClosestWeight();
    const auto f = state.getJumpToFifthWeight();
    const auto o = state.getJumpToOctaveWeight();
    const auto s = f + c;
    const auto total = o + s;
    if (total == 0.0f)
        return JumpSize::closest;

    const auto r = total * juce::Random().nextFloat();
    if (r < c)
        return JumpSize::closest;
    if (r < s)
        return JumpSize::fifth;
    return JumpSize::octave;
}

int TbLine::getJumpNotePitch (const Note& start, const Chord& chord, TbJumpDirection direction, JumpSize size) const
{
    const auto p = start.getPitch();
    const auto list = ChordPitchList::fromString (chord.getPitchList()).get();
    const auto up = direction == TbJumpDirection::up;
    int x = p;

    switch (size)
    {
        case JumpSize::closest:
            if (up && list.size() >= 2)
                x = lowerTo (raiseTo (list[1], p), p + 12);
            else if (! up && ! list.empty())
                x = raiseTo (lowerTo (list.back(), p), p - 12);
            break;
        case JumpSize::fifth:
            if (list.size() >= 3)
                x = up ? lowerTo (raiseTo (list[2], p), p + 12) : raiseTo (lowerTo (list[2], p), p - 12);
            break;
        case JumpSize::octave:
            x = up ? p + 12 : p - 12;
            break;
    }
    return fold (x);
}

int TbLine::getJumpNotePitchAvoidRepeat (const Note& start, const Chord& chord, TbJumpDirection direction) const
{
    const auto drawn = calculateJumpSize();
    std::vector<JumpSize> order { drawn };
    for (auto size : { JumpSize::closest, JumpSize::fifth, JumpSize::octave })
        if (size != drawn)
            order.push_back (size);

    int pitch = start.getPitch();
    for (auto size : order)
    {
        pitch = getJumpNotePitch (start, chord, direction, size);
        if (pitch != start.getPitch())
            break;
    }
    return pitch;
}

void TbLine::addJumpNotes()
{
    for (size_t i = 0; i < segments.size(); ++i)
    {
        auto& s = segments[i];
        s.jumpDirection = i % 2 == 0 ? TbJumpDirection::up : TbJumpDirection::down;
        if (s.groundingZone.size() == 2 && s.startNote)
            s.groundingZone[1].pitch = getJumpNotePitchAvoidRepeat (*s.startNote, s.chord, s.jumpDirection);
    }
}

void TbLine::electLinkNotes()
{
    if (! score || segments.size() < 2)
        return;
    for (size_t i = 0; i + 1 < segments.size(); ++i)
    {
        auto& s = segments[i];
        if (! s.linkZone.empty() && ! s.linkNoteCandidates.empty())
            s.linkZone.back().pitch = s.linkNoteCandidates.back();
    }
}

std::optional<TbLine::PitchDistance> TbLine::getShortestPathAdjacents (int candidate, int a, int b, const std::vector<int>& excluded) const
{
    std::optional<PitchDistance> best;
    for (int i = low; i <= high; ++i)
    {
        if (i % 12 != candidate % 12 || contains (excluded, i))
            continue;
        const auto d = std::abs (a - i) + std::abs (b - i);
        if (! best || d < best->distance)
            best = PitchDistance { i, d };
    }
    return best;
}

int TbLine::getClosestToAnchors (const std::vector<int>& candidates, int a, int b, const std::vector<int>& excluded) const
{
    std::optional<PitchDistance> best;
    for (auto c : candidates)
        if (const auto r = getShortestPathAdjacents (c, a, b, excluded); r && (! best || r->distance < best->distance))
            best = r;
    return best ? best->pitch : 0;
}

void TbLine::fillPreLinkZone()
{
    for (auto& s : segments)
    {
        const auto groundingLast = s.getGroundingLastPitch();
        if (! s.getLinkPitch() || ! groundingLast)
            continue;

        // The chord's tones are weighed by pitch class, each class once: a
        // later tone of a class weighs as the first did and never wins a tie.
        const auto candidates = s.getChordPitches();
        std::vector<int> weighed;
        for (const auto c : candidates)
            if (std::none_of (weighed.begin(), weighed.end(), [c] (int w) { return w % 12 == c % 12; }))
                weighed.push_back (c);

        // Filled downward from the slot before the link note: no slot before
        // the one being filled has a pitch yet, so the pitch before it is the
        // last grounding pitch, and the nearest one after it is the last
        // pitch filled in. Looking for them slot by slot made a segment cost
        // the square of its length.
        auto& zone = s.linkZone;
        auto next = zone.back().pitch;
        for (int f = (int) zone.size() - 2; f >= 0; --f)
        {
            ++steps;
            auto& slot = zone[(size_t) f];
            std::vector<int> excluded;
            if (const auto after = zone[(size_t) f + 1].pitch)
                excluded.push_back (*after);
            if (f == 0)
                excluded.push_back (*groundingLast);

            slot.candidates = candidates;
            if (const auto pitch = getClosestToAnchors (weighed, *groundingLast, next.value_or (0), excluded); pitch != 0)
            {
                slot.pitch = pitch;
                next = pitch;
            }
        }
    }
}

void TbLine::writeScore()
{
    if (! staff)
        return;
    staff->clearNotes();

    // A note goes to the first bar of its number in the staff; one whose bar
    // the staff lacks is not written.
    std::unordered_map<int, StaffBar> staffBars;
    for (const auto& bar : staff->findStaffBarList())
        if (bar.hasType (ids::STAFF_BAR))
            staffBars.try_emplace ((int) bar.getProperty (ids::barNumber), StaffBar (bar));

    for (const auto& s : segments)
    {
        if (! s.startNote)
            continue;

        const auto spelled = s.chord.calcStaffPitches();
        auto location = Poser::at (s.startNote->getBarNumber(), s.startNote->getPosition());
        auto write = [&] (const TbChordSegment::PitchSlot& slot) {
            ++steps;
            if (const auto bar = staffBars.find (location.bar); slot.pitch && bar != staffBars.end())
            {
                Note note;
                note.setBarNumber (location.bar);
                note.setPosition (location.pos);
                note.setPitch (*slot.pitch);
                note.setDuration (slotLength);
                for (const auto& p : spelled)
                {
                    if (p.getMidiNumber() % 12 != *slot.pitch % 12)
                        continue;
                    if (const auto matched = matchOctave (p, *slot.pitch))
                    {
                        note.setDiatonicPitch (matched->getDiatonicNumber());
                        note.setInfo ("StaffPitch:" + matched->toString());
                    }
                    break;
                }
                bar->second.addNote (note);
            }
            location = bars->getRealLocation (location.bar, location.pos + slotLength);
        };
        for (const auto& slot : s.groundingZone)
            write (slot);
        for (const auto& slot : s.linkZone)
            write (slot);
    }
}
} // namespace tb
