#pragma once

#include "tools/oxt/model/Score.h"

#include <vector>

namespace oxt
{
/** The tool's selection. It holds nothing itself: the selection is the
    `selected` property of NOTE, AUDIO_CLIP and TRACK nodes, so views repaint
    from their tree listeners. The three kinds are independent. A click on a
    track goes through lanes::selectFromMouse, which knows the modifier keys.
    Message thread only. */
class SelectionSvc
{
public:
    explicit SelectionSvc (Score& score);

    /** Selected notes of every track with a staff, in track order, then note order. */
    std::vector<Note> getSelectedNotes() const;

    /** Notes and clips; the track selection stays. */
    void clearAll();
    void clearNotes();
    void clearTrack (const Staff& staff);
    void clearClips();

    /** Writes the note's flag (also when unchanged); nothing for an invalid note. */
    void setSelected (const Note& note, bool selected);

    /** Clears notes and clips, then selects the one given. */
    void selectOnly (const Note& note);
    void selectOnly (AudioClip clip);

    void clearTracks();

    /** Writes the track's flag only when it changes. */
    void setSelected (Track track, bool selected);
    void addTrack (Track track);
    void selectOnly (Track track);

    /** Deletes every selected clip; true when any was removed. */
    bool removeSelectedClips();

    /** Calls fn (clip, its track) for each selected clip of the audio tracks. */
    template <typename Fn>
    void forEachSelectedClip (Fn&& fn) const
    {
        const auto list = score.findTrackList();

        if (! list)
            return;

        for (const auto& node : *list)
        {
            const Track track (node);

            if (track.isAudio())
                track.forEachClip ([&] (AudioClip clip) {
                    if (clip.isSelected())
                        fn (clip, track);
                });
        }
    }

private:
    template <typename Fn>
    void forEachStaff (Fn&& fn) const;

    Score& score;
};
} // namespace oxt
