/*
 * Changes a track's row height by mouse. A press notes the pointer's position and the current
 * height, and each drag event works out a new height from those two, snaps it and stores it in the
 * model. The handle doesn't resize the row itself. Audio tracks keep the height on their own node,
 * other tracks in their staff's metadata.
 */
#include "tools/oxt/window/TrackHeightResizeHandle.h"

#include "tools/oxt/lanes/Cursors.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/window/TrackLayoutManager.h"

namespace oxt
{
TrackHeightResizeHandle::TrackHeightResizeHandle (Track t)
    : track (std::move (t))
{
}

void TrackHeightResizeHandle::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (cursors::get (cursors::VerticalResize));
}

void TrackHeightResizeHandle::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (cursors::get (cursors::Normal));
}

int TrackHeightResizeHandle::snapHeight (int raw)
{
    // 159 becomes 20 * 7 = 140; 95 becomes 80 and is then raised to 120.
    return std::max (20 * (raw / 20), TrackLayoutManager::minRowHeight);
}

int TrackHeightResizeHandle::storedHeight()
{
    int stored = TrackLayoutManager::minRowHeight;

    if (track.isAudio())
        stored = static_cast<int> (track.getValueTree()[ids::fixedHeight]);
    else if (auto staff = track.findStaff())
        stored = staff->getOrCreateStaffMetaData().getKeyEditorFixedHeight();

    return std::max (stored, TrackLayoutManager::minRowHeight);
}

void TrackHeightResizeHandle::mouseDown (const juce::MouseEvent& e)
{
    if (onPressed)
        onPressed();

    dragStartScreenY = e.getScreenY();
    // Starts from the height on screen, so a row that isn't fixed doesn't jump when the drag
    // begins.
    dragStartHeight = getParentComponent() != nullptr ? getParentComponent()->getHeight() : storedHeight();
}

void TrackHeightResizeHandle::mouseDrag (const juce::MouseEvent& e)
{
    // Screen coordinates are needed because the handle moves with the edge it drags. Measuring
    // from the start of the drag keeps rounding from adding up: from 140, a move of 35 gives 175,
    // stored as 160.
    storeHeight (snapHeight (dragStartHeight + (e.getScreenY() - dragStartScreenY)));
}

void TrackHeightResizeHandle::storeHeight (int height)
{
    if (track.isAudio())
    {
        auto node = track.getValueTree();

        if (! (node.hasProperty (ids::fixedHeight) && static_cast<int> (node[ids::fixedHeight]) == height))
            node.setProperty (ids::fixedHeight, height, nullptr);

        return;
    }

    auto staff = track.findStaff();

    if (! staff)
        return;

    auto metaData = staff->getOrCreateStaffMetaData();
    const auto node = metaData.getValueTree();

    // Skips repeated writes while the pointer stays within one step. The property must really be
    // present, so a height that was never stored is written even if the getter reports the same
    // number.
    if (metaData.getKeyEditorHeightMode() == HeightMode::Fixed && node.hasProperty (ids::keyEditorFixedHeight)
        && metaData.getKeyEditorFixedHeight() == height)
        return;

    metaData.setKeyEditorHeightMode (HeightMode::Fixed);
    metaData.setKeyEditorFixedHeight (height);
}
} // namespace oxt
