/*
 * Keeps a note's written, sounding and previewed values side by side in one ValueTree and converts
 * between them. The written position and duration are the base; the sounding duration is stored on
 * its own, while the sounding position is stored as an offset from the written one. A tuplet ratio
 * converts written ticks to timeline ticks and back. A drag runs beginPreview, then updatePreview
 * as often as needed, then commitPreview, which applies the preview according to the note's type.
 */
#include "tools/oxt/model/Note.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/NotePreviewInfo.h"
#include "tools/oxt/model/ReadRules.h"
#include "tools/oxt/model/TickMath.h"

#include <algorithm>

namespace oxt
{
Note::PhantomIdf::PhantomIdf (int barIdToUse, int posToUse, int durToUse)
    : barId (barIdToUse), pos (posToUse), dur (durToUse)
{
}

juce::String Note::PhantomIdf::toString() const
{
    return juce::String (barId) + "," + juce::String (pos) + "," + juce::String (dur);
}

Note::PhantomIdf Note::PhantomIdf::fromString (juce::StringRef text)
{
    const auto parts = splitParts (text, ",");
    // The bounds test lets short text through: with two parts the duration reads 0. Parts after
    // the third are ignored.
    auto part = [&parts] (int i) { return i < parts.size() ? text::readScoreInt (parts[i]) : 0; };
    return { part (0), part (1), part (2) };
}

bool Note::isShown (const juce::Identifier& property)
{
    static const juce::Identifier shown[] = {
        ids::type, ids::barId, ids::pos, ids::dur, ids::pitch, ids::vel, ids::soundVel, ids::useSoundVel,
        ids::soundDur, ids::useSoundDur, ids::soundDelta, ids::useSoundDelta, ids::hasTuplet,
        ids::tupletLeftNumber, ids::tupletRightNumber, ids::phantomIdf, ids::selected, ids::deleteRequested,
        ids::previewMode, ids::previewInfo,
    };
    return std::find (std::begin (shown), std::end (shown), property) != std::end (shown);
}

Note::Note (juce::ValueTree node)
    : tree (std::move (node))
{
}

int Note::getInt (const juce::Identifier& key, int fallback) const
{
    return static_cast<int> (tree.getProperty (key, fallback));
}

int Note::getBarId() const { return getInt (ids::barId); }
int Note::getPos() const { return getInt (ids::pos); }
int Note::getDur() const { return getInt (ids::dur); }
int Note::getPitch() const { return getInt (ids::pitch); }
int Note::getVel() const { return getInt (ids::vel); }
int Note::getType() const { return getInt (ids::type); }
bool Note::isSelected() const { return static_cast<bool> (tree[ids::selected]); }
bool Note::isWritten() const { return getType() == Written; }
bool Note::isPhantom() const { return getType() == Phantom; }

void Note::setVel (int velocity)
{
    tree.setProperty (ids::vel, velocity, nullptr);
}

void Note::setType (Type type)
{
    tree.setProperty (ids::type, (type == Written || type == Phantom) ? static_cast<int> (type) : 0, nullptr);
}

int Note::getStaffId() const
{
    // The parent is the note list and its parent the staff. An invalid tree returns an invalid
    // parent and an empty property, so a detached note reads 0 here without a separate check.
    return static_cast<int> (tree.getParent().getParent()[ids::id]);
}

bool Note::soundDiffersFromWritten() const
{
    if (static_cast<bool> (tree[ids::useSoundDelta]) && tree.hasProperty (ids::soundDelta) && getInt (ids::soundDelta) != 0)
        return true;

    // An active sounding duration equal to the written one is no difference, so the flag alone
    // does not decide.
    if (static_cast<bool> (tree[ids::useSoundDur]))
        return getCalcSoundDur() != getDur();

    return false;
}

int Note::getCalcSoundDur() const
{
    return static_cast<bool> (tree[ids::useSoundDur]) ? getInt (ids::soundDur) : getDur();
}

int Note::getCalcSoundPos() const
{
    // The sum is formed in 64 bits and clamped afterwards, because adding two large ints could
    // overflow before any clamp could act.
    return clampTicks (juce::int64 { getPos() } + getInt (ids::soundDelta));
}

void Note::resetWrittenSound()
{
    tree.setProperty (ids::useSoundDur, false, nullptr);
    tree.setProperty (ids::useSoundDelta, false, nullptr);
    // The delta has to be zeroed along with its flag: getCalcSoundPos adds it without looking at
    // the flag.
    tree.setProperty (ids::soundDelta, 0, nullptr);
    tree.setProperty (ids::soundDur, getDur(), nullptr);
}

void Note::setSoundDurAndUse (int ticks)
{
    tree.setProperty (ids::useSoundDur, true, nullptr);
    tree.setProperty (ids::soundDur, ticks, nullptr);
}

void Note::setSoundDeltaAndUseFromPos (int soundPos)
{
    // With pos 256, a sounding position of 240 stores -16, and getCalcSoundPos gives 240 again.
    // Since only the offset is stored, a later change of pos moves the sounding position too.
    tree.setProperty (ids::soundDelta, clampTicks (juce::int64 { soundPos } - getPos()), nullptr);
    tree.setProperty (ids::useSoundDelta, true, nullptr);
}

bool Note::hasTupletScale() const
{
    if (! tree.hasProperty (ids::hasTuplet) || ! static_cast<bool> (tree[ids::hasTuplet]))
        return false;

    // Missing numbers read as 1, so a tuplet flag without numbers makes 1:1, which is no scale.
    // Requiring at least 1 also keeps zero out of the divisions in both tick conversions.
    const auto left = getInt (ids::tupletLeftNumber, 1);
    const auto right = getInt (ids::tupletRightNumber, 1);
    return left >= 1 && right >= 1 && left != right;
}

int Note::getVisualTicksForSound (int ticks) const
{
    if (! hasTupletScale())
        return ticks;

    const auto left = getInt (ids::tupletLeftNumber, 1);
    const auto right = getInt (ids::tupletRightNumber, 1);
    // Adding left / 2 before dividing rounds instead of truncating: with 3:2, 256 written ticks
    // give (512 + 1) / 3 = 171, where truncation would give 170.
    return clampTicks ((juce::int64 { ticks } * right + left / 2) / left);
}

int Note::getVisualSoundDurTicks() const
{
    return getVisualTicksForSound (getCalcSoundDur());
}

int Note::getVisualHeadDurTicks() const
{
    return getVisualTicksForSound (getDur());
}

int Note::soundTicksFromTimelineTicks (int ticks) const
{
    if (! hasTupletScale())
        return ticks;

    const auto left = getInt (ids::tupletLeftNumber, 1);
    const auto right = getInt (ids::tupletRightNumber, 1);
    // Integer division truncates toward zero, so the half must carry the sign of ticks: with 3:2,
    // 171 gives (513 + 1) / 2 = 257 and -171 gives -257. As 256 written ticks show as 171, a trip
    // there and back can be a tick off.
    const auto half = ticks < 0 ? -(right / 2) : right / 2;
    return clampTicks ((juce::int64 { ticks } * left + half) / right);
}

void Note::beginPreview()
{
    // A written note starts from its sounding values because those are what commitPreview writes
    // back; any other note starts from its stored position and duration.
    const auto preview = isWritten() ? NotePreviewInfo (getBarId(), getCalcSoundPos(), getCalcSoundDur())
                                     : NotePreviewInfo (getBarId(), getPos(), getDur());
    // Listeners are called from within setProperty, so storing the values before the flag means
    // that whoever reacts to the flag finds them in place.
    tree.setProperty (ids::previewInfo, preview.toString(), nullptr);
    tree.setProperty (ids::previewMode, true, nullptr);
}

void Note::updatePreview (int barId, int pos, int dur)
{
    tree.setProperty (ids::previewInfo, NotePreviewInfo (barId, pos, dur).toString(), nullptr);
}

void Note::commitPreview()
{
    // Needs a preview stored by beginPreview or updatePreview: absent or unreadable text reads as
    // (0, 0, 0), and those zeros would be applied to the note.
    const auto preview = NotePreviewInfo::fromString (tree[ids::previewInfo].toString());

    if (isWritten())
    {
        // Only duration and position are taken over; the written bar, position and duration stay
        // as they are.
        setSoundDurAndUse (preview.dur);
        setSoundDeltaAndUseFromPos (preview.pos);
    }
    else if (isPhantom())
    {
        tree.setProperty (ids::barId, preview.barId, nullptr);
        tree.setProperty (ids::pos, preview.pos, nullptr);
        tree.setProperty (ids::dur, preview.dur, nullptr);
    }

    // Cleared last, once the new values are in the tree. A note of neither type changes nothing
    // but still leaves preview mode.
    tree.setProperty (ids::previewMode, false, nullptr);
}
} // namespace oxt
