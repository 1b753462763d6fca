/*
 * Keeps the selection as flags on the score's own nodes, so each query walks the tree afresh.
 * Notes are reached through the staff of a track, clips through the audio tracks, and track flags
 * directly on the track list. Each selectOnly clears its own group first and then sets one flag.
 * Without a track list the walks visit nothing.
 */
#include "tools/oxt/model/SelectionSvc.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
SelectionSvc::SelectionSvc (Score& scoreToUse)
    : score (scoreToUse)
{
}

template <typename Fn>
void SelectionSvc::forEachStaff (Fn&& fn) const
{
    if (const auto list = score.findTrackList())
        for (const auto& node : *list)
            if (auto staff = Track (node).findStaff())
                fn (*staff);
}

std::vector<Note> SelectionSvc::getSelectedNotes() const
{
    std::vector<Note> notes;

    forEachStaff ([&notes] (const Staff& staff) {
        for (const auto& node : staff.getNoteListSt())
            if (Note note (node); note.isSelected())
                notes.push_back (note);
    });

    return notes;
}

void SelectionSvc::clearAll()
{
    clearNotes();
    clearClips();
}

void SelectionSvc::clearNotes()
{
    forEachStaff ([this] (const Staff& staff) { clearTrack (staff); });
}

void SelectionSvc::clearTrack (const Staff& staff)
{
    // Only selected notes are written, so listeners hear nothing about the others. A staff without
    // a note list gives an invalid tree, which has no children to visit.
    for (auto node : staff.getNoteListSt())
        if (Note (node).isSelected())
            node.setProperty (ids::selected, false, nullptr);
}

void SelectionSvc::clearClips()
{
    forEachSelectedClip ([] (AudioClip clip, const Track&) { clip.setSelected (false); });
}

void SelectionSvc::setSelected (const Note& note, bool selected)
{
    if (note.isValid())
        note.getValueTree().setProperty (ids::selected, selected, nullptr);
}

void SelectionSvc::selectOnly (const Note& note)
{
    // The clearing also covers the given note, so it must come before the flag is set. With an
    // invalid note the call just clears.
    clearAll();
    setSelected (note, true);
}

void SelectionSvc::selectOnly (AudioClip clip)
{
    clearAll();

    if (clip.isValid())
        clip.setSelected (true);
}

void SelectionSvc::clearTracks()
{
    if (const auto list = score.findTrackList())
        for (const auto& node : *list)
            setSelected (Track (node), false);
}

void SelectionSvc::setSelected (Track track, bool selected)
{
    auto node = track.getValueTree();

    if (! node.isValid())
        return;

    // An absent flag counts as not selected: clearing such a track writes nothing, while selecting
    // it adds the property.
    if (node.hasProperty (ids::selected) ? static_cast<bool> (node[ids::selected]) == selected : ! selected)
        return;

    node.setProperty (ids::selected, selected, nullptr);
}

void SelectionSvc::addTrack (Track track)
{
    setSelected (track, true);
}

void SelectionSvc::selectOnly (Track track)
{
    clearTracks();
    setSelected (track, true);
}

bool SelectionSvc::removeSelectedClips()
{
    // The clips are gathered before any is removed, because removing one during the walk would
    // change the list being walked.
    std::vector<std::pair<AudioClip, Track>> doomed;
    forEachSelectedClip ([&doomed] (AudioClip clip, const Track& track) { doomed.emplace_back (clip, track); });

    for (auto& [clip, track] : doomed)
        track.removeClip (clip);

    return ! doomed.empty();
}
} // namespace oxt
