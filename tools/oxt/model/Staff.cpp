/*
 * Reads and edits the child lists of one staff node: notes, curves, staff bars and wings. Wrappers
 * handed out refer to nodes in the tree, so a change made through them shows in the staff at once.
 * Staff bars are kept in bar order and found by binary search, while curves and wings are found by
 * walking their lists. Writes pass no undo manager, so none of them can be undone through one.
 */
#include "tools/oxt/model/Staff.h"

#include "engine/values/NamedEnum.h"
#include "tools/oxt/model/FindChild.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/SortedChildren.h"

namespace oxt
{
namespace
{
    // Any other text reads as not muted; a value outside the list writes
    // the empty text.
    struct MuteNames
    {
        using Value = Staff::Mute;
        // The order matches the values of Staff::Mute, 0 to 2.
        static constexpr const char* names[] = { "muted", "halfMuted", "notMuted" };
        static constexpr Value fallback = Staff::NotMuted;
        static constexpr bool unknownWritesEmpty = true;
    };

    using MuteText = values::EnumText<MuteNames>;

    void addWing (juce::ValueTree staff, const juce::Identifier& listType, int controlNum, juce::ValueTree node)
    {
        // The number is set before the node joins the list, so listeners on the staff see a wing
        // that already has its controller.
        node.setProperty (ids::controlNum, controlNum, nullptr);
        staff.getOrCreateChildWithName (listType, nullptr).appendChild (node, nullptr);
    }

    juce::ValueTree findWing (const juce::ValueTree& staff, const juce::Identifier& listType, int controlNum)
    {
        // A missing list gives an invalid tree without children, so the search falls through to
        // the invalid result. With several wings of one controller the earliest in the list wins.
        const auto list = staff.getChildWithName (listType);

        for (const auto& wing : list)
            if (static_cast<int> (wing[ids::controlNum]) == controlNum)
                return wing;

        return {};
    }

    void removeWing (juce::ValueTree staff, const juce::Identifier& listType, int controlNum)
    {
        // Only one wing goes per call: if two were added for the same controller, the second
        // remains and is the one found next.
        const auto wing = findWing (staff, listType, controlNum);

        if (wing.isValid())
            staff.getChildWithName (listType).removeChild (wing, nullptr);
    }

    // The sort key of the staff bar list; both the search and the match test in
    // getOrCreateStaffBar use it, so they cannot disagree.
    int staffBarKey (const juce::ValueTree& staffBar)
    {
        return static_cast<int> (staffBar[ids::barId]);
    }
} // namespace

Staff::Staff (const juce::ValueTree& node)
    : tree (node)
{
}

// The explicit default keeps a missing id apart from staff 0, as a missing property would
// otherwise read as 0.
int Staff::getId() const { return static_cast<int> (tree.getProperty (ids::id, -1)); }

juce::String Staff::getName() const { return tree[ids::name].toString(); }
void Staff::setName (const juce::String& text) { tree.setProperty (ids::name, text, nullptr); }
juce::String Staff::getShortName() const { return tree[ids::shortName].toString(); }
void Staff::setShortName (const juce::String& text) { tree.setProperty (ids::shortName, text, nullptr); }
juce::String Staff::getInstrumentType() const { return tree[ids::instrumentType].toString(); }
void Staff::setInstrumentType (const juce::String& styleId) { tree.setProperty (ids::instrumentType, styleId, nullptr); }

StaffMetaData Staff::getOrCreateStaffMetaData()
{
    return StaffMetaData (tree.getOrCreateChildWithName (ids::STAFF_META_DATA, nullptr));
}

std::optional<StaffMetaData> Staff::findStaffMetaData() const
{
    return findChild<StaffMetaData> (tree, ids::STAFF_META_DATA);
}

juce::ValueTree Staff::getNoteListSt() const
{
    return tree.getChildWithName (ids::NOTELIST);
}

juce::ValueTree Staff::getOrCreateNoteListSt()
{
    return tree.getOrCreateChildWithName (ids::NOTELIST, nullptr);
}

Note Staff::makeNote (int barId, int pos, int pitch, int dur, Note::Type type)
{
    juce::ValueTree node (ids::NOTE);
    node.setProperty (ids::barId, barId, nullptr);
    node.setProperty (ids::pitch, pitch, nullptr);
    node.setProperty (ids::pos, pos, nullptr);
    node.setProperty (ids::dur, dur, nullptr);

    Note note (node);
    // The type goes in before the phantom test below, which asks the note itself.
    note.setType (type);

    // The phantomIdf is built from the bar, position and duration passed in, and is not updated
    // here if those properties change later.
    if (note.isPhantom())
        node.setProperty (ids::phantomIdf, Note::PhantomIdf (barId, pos, dur).toString(), nullptr);

    return note;
}

Note Staff::addNote (int barId, int pos, int pitch, int dur, Note::Type type)
{
    return addNote (makeNote (barId, pos, pitch, dur, type));
}

Note Staff::addNote (Note note)
{
    getOrCreateNoteListSt().appendChild (note.getValueTree(), nullptr);
    return note;
}

void Staff::removeNote (const Note& note)
{
    // The note is matched by node identity, not by its values, so another note with the same pitch
    // and position stays. A node that is not in the list, or a missing list, changes nothing.
    getNoteListSt().removeChild (note.getValueTree(), nullptr);
}

void Staff::removeAllNotes()
{
    // The list is looked up without creating it, and the NOTELIST node itself stays.
    auto list = getNoteListSt();

    if (list.isValid())
        list.removeAllChildren (nullptr);
}

Curve Staff::getOrCreateCurve (int controlNum)
{
    auto list = tree.getOrCreateChildWithName (ids::CURVELIST, nullptr);

    // Curves are in order of creation, not of controller number, so the whole list may have to be
    // walked.
    for (const auto& curve : list)
        if (static_cast<int> (curve[ids::controlNum]) == controlNum)
            return Curve (curve);

    juce::ValueTree curve (ids::CURVE);
    curve.setProperty (ids::controlNum, controlNum, nullptr);
    list.appendChild (curve, nullptr);
    return Curve (curve);
}

void Staff::clearCurves()
{
    // Only the children of each curve go, so Curve wrappers held elsewhere still refer to nodes in
    // the staff.
    for (auto curve : tree.getChildWithName (ids::CURVELIST))
        curve.removeAllChildren (nullptr);
}

StaffBar Staff::getOrCreateStaffBar (int barId, int length, int globalPos)
{
    auto list = tree.getOrCreateChildWithName (ids::STAFFBARLIST, nullptr);
    // This relies on the list being sorted by barId, so any other insertion must keep that order.
    // With bars 1, 2 and 5, looking for 4 gives index 2, which holds 5; the new bar is then
    // inserted there, before 5.
    const auto at = sorted::lowerBound (list, staffBarKey, barId);

    // The index equals the child count when every bar is lower. Without the range test, the
    // invalid child read there would have key 0 and pass for bar 0.
    if (at < list.getNumChildren() && staffBarKey (list.getChild (at)) == barId)
        return StaffBar (list.getChild (at));

    juce::ValueTree staffBar (ids::STAFFBAR);
    staffBar.setProperty (ids::staffId, getId(), nullptr);
    staffBar.setProperty (ids::barId, barId, nullptr);
    staffBar.setProperty (ids::length, length, nullptr);
    staffBar.setProperty (ids::globalPos, globalPos, nullptr);
    // The bar is inserted once all its properties are set, at the index from the search, which
    // keeps the list sorted without a second lookup.
    list.addChild (staffBar, at, nullptr);
    return StaffBar (staffBar);
}

bool Staff::getSolo() const { return static_cast<bool> (tree[ids::solo]); }
void Staff::setSolo (bool solo) { tree.setProperty (ids::solo, solo, nullptr); }

Staff::Mute Staff::getMute() const { return MuteText::fromString (tree[ids::mute].toString()); }
void Staff::setMute (Mute mute) { tree.setProperty (ids::mute, MuteText::toString (mute), nullptr); }

void Staff::addLeftWingNode (int controlNum, juce::ValueTree node) { addWing (tree, ids::LEFTWINGNODELIST, controlNum, std::move (node)); }
void Staff::addRightWingNode (int controlNum, juce::ValueTree node) { addWing (tree, ids::RIGHTWINGNODELIST, controlNum, std::move (node)); }
void Staff::removeLeftWingNode (int controlNum) { removeWing (tree, ids::LEFTWINGNODELIST, controlNum); }
void Staff::removeRightWingNode (int controlNum) { removeWing (tree, ids::RIGHTWINGNODELIST, controlNum); }
std::optional<WingNode> Staff::getLeftWingNode (int controlNum) const { return wrapIfValid<WingNode> (findWing (tree, ids::LEFTWINGNODELIST, controlNum)); }
std::optional<WingNode> Staff::getRightWingNode (int controlNum) const { return wrapIfValid<WingNode> (findWing (tree, ids::RIGHTWINGNODELIST, controlNum)); }
} // namespace oxt
