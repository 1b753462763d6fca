#include "tools/tb/line/TbLine.h"

#include "tools/tb/model/ChordLists.h"
#include "tools/tb/model/TbLimits.h"

#include "music/Utils.h"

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

int pitchClass (int x) { return ((x % 12) + 12) % 12; }

// N.C.: no chord sounds, and the bass rests until the next one.
bool isNoChord (const Chord& chord)
{
    const auto nc = ChordSuffix::fromSibeliusString ("nc");
    const auto ids = ChordSuffixList::fromString (chord.getSuffixList()).get();
    return std::find (ids.begin(), ids.end(), nc) != ids.end() || music::Utils::isNoChordName (chord.getName());
}

// The beat of a time signature in ticks: in a compound meter (a numerator
// divisible by three over eighths or shorter: 3/8, 6/8, 9/8, 12/8, 6/16)
// the dotted note of three of its parts, in every other a quarter.
int beatOfMeter (std::pair<int, int> meter)
{
    const auto [numerator, denominator] = meter;
    if (denominator >= 8 && numerator % 3 == 0)
        return 3 * 1024 / denominator;
    return TbLine::slotLength;
}

// Within a double sharp or flat of its letter: a spelling the host writes.
bool writable (const music::Pitch& p)
{
    return std::abs (p.getMidiNumber() - music::Pitch::fromDiatonicNumberAndAcc (p.getDiatonicNumber(), 0).getMidiNumber()) <= 2;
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

std::vector<int> TbChordSegment::getOwnTones() const
{
    const auto pitches = getChordPitches();
    const int root = chord.getTree().getProperty (ids::chromaticRoot, -1);
    if (root < 0)
        return pitches;

    // The host lists a chord's tones in close position above its root and
    // its tensions an octave and more above it; a tone up there of a pitch
    // class the chord holds below the ninth (its root again) is its own.
    std::vector<int> own { pitchClass (root) };
    const auto suffixes = ChordSuffixList::fromString (chord.getSuffixList());
    for (const auto id : suffixes.get())
        for (const auto& named : { ChordSuffix::getIntervals (id), ChordSuffix::getSpellingIntervals (id) })
            for (const auto& interval : named)
                if (std::abs (interval.getDegree().getNumber()) < 9)
                    own.push_back (pitchClass (root + interval.getSemitones()));

    std::vector<int> tones;
    for (const auto p : pitches)
        if (p < root + 12 || contains (own, pitchClass (p)))
            tones.push_back (p);
    return tones.empty() ? pitches : tones;
}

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
        return lang::Outcome<bool>::failure (limits::maxPassageTicks.errorText (
            "a line of more than " + juce::String (limits::maxPassageTicks.value) + " ticks"));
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

TbChordSegment::Beat TbLine::beatAt (int bar, int pos) const
{
    if (! bars->hasMeters())
    {
        // The chord's beat: its offset rounded to the nearest slot, halves upward.
        const auto t = pos + slotLength / 2;
        return { bars->getRealLocation (bar, t - t % slotLength), slotLength };
    }

    // To the nearest of the bar's beats and its end, halves later; a bar
    // holds only whole beats (the last eighth of 5/8 is none), and one
    // shorter than a beat one beat as long as it is.
    const auto location = bars->getRealLocation (bar, pos);
    const auto index = bars->indexOf (location.bar);
    if (! index)
        return { location, slotLength };
    const auto length = bars->lengthAt (*index);
    const auto beat = beatOfMeter (bars->meterAt (*index));
    const auto beats = std::max (length / beat, 1);
    const auto nearest = juce::jlimit (0, beats - 1, (location.pos + beat / 2) / beat) * beat;
    if (length - location.pos <= std::abs (location.pos - nearest) && *index + 1 < bars->size())
    {
        const auto next = bars->numberAt (*index + 1);
        return { Poser::at (next, 0), std::min (beatOfMeter (bars->meterAt (*index + 1)), std::max (bars->lengthAt (*index + 1), 0)) };
    }
    return { Poser::at (location.bar, nearest), std::min (beat, std::max (length - nearest, 0)) };
}

std::vector<TbChordSegment::Beat> TbLine::beatsOfSegment (const Note& start, int duration) const
{
    const TbChordSegment::Beat first { Poser::at (start.getBarNumber(), start.getPosition()), start.getDuration() };
    std::vector<TbChordSegment::Beat> beats { first };
    if (! bars->hasMeters())
    {
        // A slot every quarter, over the barlines as the ticks fall.
        auto at = first.at;
        for (int n = duration / slotLength; n > 1; --n)
        {
            at = bars->getRealLocation (at.bar, at.pos + slotLength);
            beats.push_back ({ at, slotLength });
        }
        return beats;
    }

    // Every beat of the bars from the start up to the next chord's, each
    // bar by its own time signature; a bar of no length has none.
    const auto index = bars->indexOf (first.at.bar);
    if (! index)
        return beats;
    const auto end = bars->startAt (*index) + first.at.pos + juce::int64 (duration);
    auto i = *index;
    auto pos = first.at.pos;
    for (;;)
    {
        const auto length = bars->lengthAt (i);
        const auto beat = beatOfMeter (bars->meterAt (i));
        pos += beat;
        if (pos + beat > length)
        {
            if (++i >= bars->size())
                break;
            pos = 0;
        }
        if (bars->lengthAt (i) <= 0)
            continue;
        if (bars->startAt (i) + pos >= end)
            break;
        beats.push_back ({ Poser::at (bars->numberAt (i), pos), std::min (beatOfMeter (bars->meterAt (i)), bars->lengthAt (i) - pos) });
    }
    return beats;
}

void TbLine::addStartNotes()
{
    for (auto& s : segments)
    {
        const auto beat = beatAt (s.chord.getBarId(), s.chord.getPos());
        if (! bars->hasBar (beat.at.bar))
            continue;

        Note note;
        note.setBarNumber (beat.at.bar);
        note.setPosition (beat.at.pos);
        note.setDuration (beat.length);
        s.silent = isNoChord (s.chord);
        note.setPitch (s.silent ? 0 : fold (s.chord.getChromaticBass()));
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

        quarters += std::max (s.duration / slotLength, 0);
        if (quarters > most)
            return false;
        // An N.C. gets no slot: the bass rests through it.
        if (s.silent)
            continue;
        if (s.startNote)
            s.beats = beatsOfSegment (*s.startNote, s.duration);
        steps += s.beats.size();
        const auto n = bars->hasMeters() ? (int) s.beats.size() : s.duration / slotLength;
        s.groundingZone.push_back ({ s.startNote ? s.startNote->getPitch() : 0, {} });
        if (n >= 3)
            s.groundingZone.push_back ({});
        for (auto k = n - (int) s.groundingZone.size(); k > 0; --k)
            s.linkZone.push_back ({});
        steps += s.groundingZone.size() + s.linkZone.size();
    }
    return true;
}

std::vector<int> TbLine::getLinkNoteCandidatesPitches (const Chord& chord, int target) const
{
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
    {
        auto& s = segments[k];
        const auto& next = segments[k + 1];
        if (! next.startNote || s.silent)
            continue;
        // Before an N.C. there is no bass note to lead into: the line turns
        // back to the chord's own.
        if (! next.silent)
            s.linkNoteCandidates = getLinkNoteCandidatesPitches (s.chord, next.startNote->getPitch());
        else if (s.startNote)
            s.linkNoteCandidates = getLinkNoteCandidatesPitches (s.chord, s.startNote->getPitch());
    }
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

int TbLine::getJumpNotePitch (const Note& start, const TbChordSegment& segment, TbJumpDirection direction, JumpSize size) const
{
    const auto p = start.getPitch();
    const auto list = segment.getOwnTones();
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

int TbLine::getJumpNotePitchAvoidRepeat (const Note& start, const TbChordSegment& segment, TbJumpDirection direction, std::optional<int> link, int slotsToLink) const
{
    const auto drawn = calculateJumpSize();
    std::vector<JumpSize> order { drawn };
    for (auto size : { JumpSize::closest, JumpSize::fifth, JumpSize::octave })
        if (size != drawn)
            order.push_back (size);

    // The first size that moves and leaves the link note within an octave
    // a slot, in the segment's direction and then, where none does, the
    // other way; when no jump does, the first that moves, as before. A jump
    // an octave down with the link note high above it leapt some two octaves.
    std::optional<int> moving;
    int pitch = start.getPitch();
    const auto other = direction == TbJumpDirection::up ? TbJumpDirection::down : TbJumpDirection::up;
    for (const auto way : { direction, other })
        for (auto size : order)
        {
            const auto p = getJumpNotePitch (start, segment, way, size);
            if (way == direction && ! moving)
                pitch = p;
            if (p == start.getPitch())
                continue;
            if (! link || std::abs (*link - p) <= 12 * slotsToLink)
                return p;
            if (way == direction && ! moving)
                moving = p;
        }
    return moving.value_or (pitch);
}

void TbLine::addJumpNotes()
{
    for (size_t i = 0; i < segments.size(); ++i)
    {
        auto& s = segments[i];
        s.jumpDirection = i % 2 == 0 ? TbJumpDirection::up : TbJumpDirection::down;
        if (s.groundingZone.size() != 2 || ! s.startNote)
            continue;
        // The link note is the last candidate (electLinkNotes).
        std::optional<int> link;
        if (! s.linkZone.empty() && ! s.linkNoteCandidates.empty())
            link = s.linkNoteCandidates.back();
        s.groundingZone[1].pitch = getJumpNotePitchAvoidRepeat (*s.startNote, s, s.jumpDirection, link, (int) s.linkZone.size());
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

std::optional<TbLine::PitchDistance> TbLine::getShortestPathAdjacents (int candidate, int a, int b, const std::vector<int>& excluded, std::optional<Reach> reach) const
{
    std::optional<PitchDistance> best;
    for (int i = low; i <= high; ++i)
    {
        if (i % 12 != candidate % 12 || contains (excluded, i))
            continue;
        if (reach && (std::abs (a - i) > reach->fromBefore || std::abs (b - i) > reach->toAfter))
            continue;
        const auto d = std::abs (a - i) + std::abs (b - i);
        if (! best || d < best->distance)
            best = PitchDistance { i, d };
    }
    return best;
}

int TbLine::getClosestToAnchors (const std::vector<int>& candidates, int a, int b, const std::vector<int>& excluded, std::optional<Reach> reach) const
{
    std::optional<PitchDistance> best;
    for (auto c : candidates)
        if (const auto r = getShortestPathAdjacents (c, a, b, excluded, reach); r && (! best || r->distance < best->distance))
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

        // The chord's own tones are weighed by pitch class, each class once:
        // a later tone of a class weighs as the first did and never wins a
        // tie. Its tensions stay off these beats: C13 put its ninth on beat 3.
        const auto candidates = s.getOwnTones();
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

            // Within an octave of the note after it, and near enough the
            // jump note for the slots before it to join them by an octave
            // at most each, where a tone lies so: the closest to both,
            // lowest on a tie, took the jump note's own pitch and left a
            // leap of a twelfth and more to the next (5/4, B flat 1 to F3).
            slot.candidates = candidates;
            auto pitch = getClosestToAnchors (weighed, *groundingLast, next.value_or (0), excluded, Reach { 12 * (f + 1), 12 });
            if (pitch == 0)
                pitch = getClosestToAnchors (weighed, *groundingLast, next.value_or (0), excluded);
            if (pitch != 0)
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
        if (! s.startNote || s.silent)
            continue;

        const auto spelled = s.chord.calcStaffPitches();
        size_t slotIndex = 0;
        auto write = [&] (const TbChordSegment::PitchSlot& slot) {
            ++steps;
            const auto& beat = s.beats[slotIndex++];
            const auto location = beat.at;
            if (const auto bar = staffBars.find (location.bar); slot.pitch && bar != staffBars.end() && beat.length > 0)
            {
                Note note;
                note.setBarNumber (location.bar);
                note.setPosition (location.pos);
                note.setPitch (*slot.pitch);
                note.setDuration (beat.length);
                // The first spelling of the pitch class that the host can
                // write: Cb's diminished seventh, Bbbb, is written Ab.
                for (const auto& p : spelled)
                {
                    if (p.getMidiNumber() % 12 != *slot.pitch % 12 || ! writable (p))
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
        };
        for (const auto& slot : s.groundingZone)
            write (slot);
        for (const auto& slot : s.linkZone)
            write (slot);
    }
}
} // namespace tb
