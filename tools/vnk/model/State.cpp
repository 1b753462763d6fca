/*
 * Reads and updates the score tree that drives part export. A host reply fills the part list; the
 * export run then walks it by part index, marking items pending, in progress or finished, and
 * builds each request's argument here. Items wrap ValueTree handles, so changing a copy changes
 * the shared node. Part indices may have gaps and need not follow list order, which is why lookups
 * compare indices rather than positions.
 */
#include "tools/vnk/model/State.h"

#include <optional>

namespace vnk
{
juce::String ScoreState::PartItem::getPdfFile() const
{
    const auto score = getSibFile();
    // "/music/a.sib" gives "/music/a.pdf". An empty or relative path gives an empty string, since
    // juce::File expects absolute paths.
    return juce::File::isAbsolutePath (score) ? juce::File (score).withFileExtension (".pdf").getFullPathName() : juce::String();
}

juce::String ScoreState::getPartsFolder() const
{
    const auto score = getScoreFile();
    return juce::File::isAbsolutePath (score) ? juce::File (score).getSiblingFile ("parts").getFullPathName() : juce::String();
}

juce::Array<ScoreState::PartItem> ScoreState::PartList::getItems() const
{
    juce::Array<PartItem> found;
    for (const auto& child : tree)
        if (child.hasType (ids::PART_ITEM))
            found.add (PartItem (child));
    return found;
}

void ScoreState::PartList::setPendingForAll()
{
    for (auto item : getItems())
        item.setExportStatus (ExportStatus::Pending);
}

void ScoreState::PartList::setPendingForAllInProgress()
{
    for (auto item : getItems())
        if (item.getExportStatus() == ExportStatus::InProgress)
            item.setExportStatus (ExportStatus::Pending);
}

// The run calls this at the top of each step, before testing for the end, so the last part is
// finished too. A refused part has already gone back to pending and is not touched.
void ScoreState::PartList::setFinishedForAllInProgress()
{
    for (auto item : getItems())
        if (item.getExportStatus() == ExportStatus::InProgress)
            item.setExportStatus (ExportStatus::Finished);
}

void ScoreState::PartList::setInProgressForIndex (int partIndex)
{
    // No early exit: items sharing an index are all marked, whereas findPartByIndex returns the
    // first.
    for (auto item : getItems())
        if (item.getPartIndex() == partIndex)
            item.setExportStatus (ExportStatus::InProgress);
}

ScoreState::PartItem ScoreState::PartList::findPartByIndex (int partIndex) const
{
    for (const auto& item : getItems())
        if (item.getPartIndex() == partIndex)
            return item;
    // An item on an invalid tree means "not found"; callers test isValid.
    return PartItem (juce::ValueTree());
}

ScoreState::PartList ScoreState::getOrCreatePartList()
{
    return PartList (tree.getOrCreateChildWithName (ids::PART_LIST, nullptr));
}

juce::Array<ScoreState::PartItem> ScoreState::getPartItems() const
{
    // Reading does not create the list: a missing PART_LIST gives an invalid tree and so an empty
    // array.
    return PartList (tree.getChildWithName (ids::PART_LIST)).getItems();
}

ScoreState::PartItem ScoreState::findPartByIndex (int partIndex) const
{
    return PartList (tree.getChildWithName (ids::PART_LIST)).findPartByIndex (partIndex);
}

void ScoreState::clearPartList()
{
    tree.getChildWithName (ids::PART_LIST).removeAllChildren (nullptr);
}

// One past the largest index, not the number of items: indices 0, 2 and 5 give 6. The export run
// uses it as its end mark.
int ScoreState::getPartCount() const
{
    const auto all = getPartItems();
    if (all.isEmpty())
        return 0;
    int largest = 0;
    for (const auto& item : all)
        largest = juce::jmax (largest, item.getPartIndex());
    return largest + 1;
}

// Finds the smallest index above the given one, whatever the list order. With 5, 2 and 9, after 2
// comes 5; after 9 comes the part count, 10, which ends the run.
int ScoreState::nextPartIndexAfter (int index) const
{
    std::optional<int> next;
    for (const auto& item : getPartItems())
        if (const auto at = item.getPartIndex(); at > index && (! next || at < *next))
            next = at;
    return next ? *next : getPartCount();
}

int ScoreState::getSelectedCount() const
{
    int count = 0;
    for (const auto& item : getPartItems())
        if (item.isSelected())
            ++count;
    return count;
}

int ScoreState::getCurrentPartPositionWithinSelected() const
{
    const int current = getCurrentPartIndex();
    int position = 0;
    for (const auto& item : getPartItems())
    {
        // Counted before the comparison, so a selected current part includes itself and positions
        // start at 1. With parts 0 and 2 selected, current 2 gives 2 and unselected 1 gives 1.
        // With no match, the result is the total selected.
        if (item.isSelected())
            ++position;
        if (item.getPartIndex() == current)
            return position;
    }
    return position;
}

void loadScoreStateFromData (ScoreState& scoreState, const juce::var& reply)
{
    // A reply that is not an object leaves the previous score and parts untouched.
    if (! reply.isObject())
        return;
    scoreState.setScoreFile (reply.getProperty (ids::scoreFile, {}).toString());
    scoreState.clearPartList();
    auto list = scoreState.getOrCreatePartList();
    // The pointer outlives the temporary var because the reply still holds the array. Without an
    // array the list stays empty.
    if (const auto* parts = reply.getProperty (ids::partList, {}).getArray())
        for (const auto& part : *parts)
        {
            if (! part.isObject())
                continue;
            ScoreState::PartItem item;
            item.setName (part.getProperty (ids::name, {}).toString());
            item.setPartIndex (part.getProperty (ids::partIndex, 0));
            item.setSibFile (part.getProperty (ids::sibFile, {}).toString());
            list.appendPartItem (item);
        }
    scoreState.setProcedureExportStatus (ExportStatus::Pending);
}

juce::DynamicObject buildPartsProcedureArg (const State& state, int currentPartIndex, ExportMode mode)
{
    juce::DynamicObject arg;
    arg.setProperty (ids::partTemplateFile, state.getPartTemplateFile());
    arg.setProperty (ids::currentPartIndex, currentPartIndex);
    // The mode travels as text, not as the enum's number.
    arg.setProperty (ids::exportMode, ExportModeText::toString (mode));
    return arg;
}
} // namespace vnk
