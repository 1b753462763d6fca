/*
 * Shows the current clip as one of two overlaid chips and moves MIDI files in and out by drag and
 * drop. The direction lives in the state tree and is read afresh on each use, while the clip, its
 * preview image and the drag file's path are kept here. A new clip passes through setClip, which
 * updates direction, visibility, layout and preview in that order, each step relying on the ones
 * before. Dropped files are only filtered and handed to onFilesDropped; an export file is written
 * when a drag begins.
 */
#include "tools/zlt/ui/ChipContainerWidget.h"

#include "tools/zlt/payload/ScorePayload.h"
#include "tools/zlt/tracking/FilePaths.h"
#include "tools/zlt/ui/Constants.h"
#include "tools/zlt/ui/ZltMidiClipPreviewRenderer.h"
#include "ui/gfx/FontStyle.h"

namespace zlt
{
namespace
{
void paintChip (juce::Graphics& g, const juce::Component& chip, const IChipContainerWidget& area, juce::Colour face, juce::Colour outline)
{
    const auto bounds = chip.getLocalBounds().toFloat();
    g.setColour (face);
    g.fillRoundedRectangle (bounds, 2.0f);
    if (area.hasClipPreviewImage())
        g.drawImage (area.getClipPreviewImage(),
                     { bounds.getX() + 1.0f, bounds.getY() + 1.0f, std::max (bounds.getWidth() - 2.0f, 0.0f), std::max (bounds.getHeight() - 2.0f, 0.0f) },
                     juce::RectanglePlacement::stretchToFit);
    // Drawn last, over the picture's edge. The inset of 0.75 is half the 1.5 stroke, which keeps
    // the whole line inside the chip.
    g.setColour (outline);
    g.drawRoundedRectangle (bounds.reduced (0.75f), 2.0f, 1.5f);
}
} // namespace

//==============================================================================
ExportChip::ExportChip (IChipContainerWidget& a)
    : area (a)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    startExternalDrag = [this] (const juce::String& path)
    { juce::DragAndDropContainer::performExternalDragDropOfFiles ({ path }, false, this); };
}

void ExportChip::mouseDrag (const juce::MouseEvent& e)
{
    // A press must travel 8 pixels before it counts as a drag, so a click writes no file.
    if (dragStarted || e.getDistanceFromDragStart() < 8)
        return;
    // When no file can be had, dragStarted stays false and the next mouse move of the same press
    // tries again.
    if (! area.ensureExportMidiFile())
        return;
    // Set before the platform's drag starts, so that a further mouseDrag during it cannot start a
    // second one.
    dragStarted = true;
    if (startExternalDrag)
        startExternalDrag (area.getMidiPath());
}

void ExportChip::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.fillRoundedRectangle (bounds.translated (2.0f, 2.0f), 2.0f);
    paintChip (g, *this, area, Constants::kExportChipFill, Constants::kColorExportDraggerBorder);
}

void ImportChip::paint (juce::Graphics& g)
{
    paintChip (g, *this, area, Constants::kImportChipFill, Constants::kColorImportDraggerBorder);
}

//==============================================================================
ChipContainerWidget::ChipContainerWidget (State& s, ToolFiles& f, DragFileMaker maker)
    : state (s), files (f), makeDragFile (std::move (maker))
{
    // Both chips must exist before setSize below, which calls resized() and so lays them out. They
    // are added hidden, and updateChipVisibility decides which one shows.
    exportChip = std::make_unique<ExportChip> (*this);
    importChip = std::make_unique<ImportChip> (*this);
    addChildComponent (*exportChip);
    addChildComponent (*importChip);
    exportChip->addMouseListener (this, false);
    importChip->addMouseListener (this, false);
    setSize (120, 60);
    updateChipVisibility();
}

// The slide-in's ticker stops as it goes.
ChipContainerWidget::~ChipContainerWidget() = default;

bool ChipContainerWidget::isImportMode() const
{
    return TransferMode::fromString (state.getTree()[State::transferMode].toString()) == TransferMode::Import;
}

juce::Component* ChipContainerWidget::shownChip() const
{
    return isImportMode() ? static_cast<juce::Component*> (importChip.get()) : exportChip.get();
}

void ChipContainerWidget::updateChipVisibility()
{
    // At most one chip is visible, and neither without a clip.
    const bool hasClip = scorePayload.isObject();
    exportChip->setVisible (hasClip && ! isImportMode());
    importChip->setVisible (hasClip && isImportMode());
}

void ChipContainerWidget::layoutChips()
{
    // Both chips share the same bounds, so a change of direction needs no new layout. At the
    // initial 120 by 60 a chip is 92 by 32, 4 pixels inside the well that paint() fills on each
    // side.
    const auto chipBounds = getLocalBounds().reduced (14);
    exportChip->setBounds (chipBounds);
    importChip->setBounds (chipBounds);
}

void ChipContainerWidget::resized()
{
    layoutChips();
    // The picture is made at the chip's exact size, so a new size needs a new picture.
    if (scorePayload.isObject())
        rebuildClipPreview();
}

void ChipContainerWidget::mouseEnter (const juce::MouseEvent& e)
{
    // The widget hears its own mouse events as well as both chips'; only those of the shown chip
    // count.
    if (e.eventComponent == shownChip())
        layoutChips();
}

void ChipContainerWidget::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent == shownChip())
        layoutChips();
}

void ChipContainerWidget::setClip (const juce::var& payload, TransferMode mode)
{
    // Written first, because the visibility, the animation and the preview below all read the
    // direction back from the state.
    state.getTree().setProperty (State::transferMode, mode.toString(), nullptr);
    // The path belongs to the previous clip's drag file, and must not be offered for the new one.
    midiPath.clear();
    scorePayload = payload;
    updateChipVisibility();
    if (payload.isObject())
        startChipAnimation();
    layoutChips();
    // Comes after visibility and layout: it draws nothing for a hidden chip and takes its size
    // from the chip's bounds.
    rebuildClipPreview();
    repaint();
}

void ChipContainerWidget::setExportClip (const juce::var& payload)
{
    setClip (payload, { TransferMode::Export });
}

void ChipContainerWidget::setImportClip (const juce::var& payload)
{
    setClip (payload, { TransferMode::Import });
}

void ChipContainerWidget::clearClip()
{
    // The slide may be cut off midway, so both chips are put back in place; otherwise the offset
    // would remain on the next clip taken by syncFromState, which does not animate.
    animation.stopTimer();
    exportChip->setTransform ({});
    importChip->setTransform ({});
    animationProgress = 0.0f;
    midiPath.clear();
    scorePayload = juce::var();
    clipPreviewImage = {};
    hasClipPreview = false;
    updateChipVisibility();
    repaint();
}

// Takes up the clip and direction already in the state, without writing to it and without the
// slide-in.
void ChipContainerWidget::syncFromState()
{
    scorePayload = state.getChipContentVar();
    midiPath.clear();
    updateChipVisibility();
    layoutChips();
    if (scorePayload.isObject())
        rebuildClipPreview();
    repaint();
}

void ChipContainerWidget::rebuildClipPreview()
{
    // Dropped before the early return, so a cleared or hidden clip leaves no old picture behind.
    hasClipPreview = false;
    clipPreviewImage = {};
    auto* chip = shownChip();
    if (! scorePayload.isObject() || chip == nullptr || ! chip->isVisible())
        return;
    // At least 1 by 1, since a chip without area could not give a valid image.
    clipPreviewImage = juce::Image (juce::Image::ARGB, std::max (1, chip->getWidth()), std::max (1, chip->getHeight()), true);
    ZltMidiClipPreviewRenderer::renderToImage (scorePayload, clipPreviewImage, isImportMode() ? Constants::kImportChipFill : Constants::kExportChipFill);
    hasClipPreview = clipPreviewImage.isValid();
}

void ChipContainerWidget::startChipAnimation()
{
    animationProgress = 0.0f;
    if (auto* chip = shownChip())
        chip->setTransform ({});
    animation.startTimer (1000 / 60);
}

void ChipContainerWidget::timerCallback()
{
    // Steps of 0.05 end the slide after about 20 ticks, roughly a third of a second.
    animationProgress += 0.05f;
    auto* chip = shownChip();
    if (animationProgress >= 1.0f)
    {
        animation.stopTimer();
        animationProgress = 1.0f;
        if (chip != nullptr)
            chip->setTransform ({});
        return;
    }
    // Ease-out-back: the chip slides in from down right and overshoots a little.
    const float x = animationProgress - 1.0f;
    // The offset starts near 20 pixels and ends at 0. At progress 0.5, x is -0.5 and the bracket
    // about -0.088, so the chip stands some 1.8 pixels up and left of its place: the overshoot.
    const float offset = (1.0f - (1.0f + 2.70158f * x * x * x + 1.70158f * x * x)) * 20.0f;
    if (chip != nullptr)
        chip->setTransform (juce::AffineTransform::translation (offset, offset));
}

void ChipContainerWidget::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().reduced (10).toFloat();
    const bool importMode = isImportMode();
    g.setColour (importMode ? Constants::kChipContainerImportFill : Constants::kColorExportChipContainerFill);
    g.fillRoundedRectangle (area, 5.0f);
    if (scorePayload.isObject())
        return;
    // The inset is at most half of each side, so a very small well shrinks to nothing instead of
    // turning inside out.
    const auto inset = area.reduced (std::min (4.0f, area.getWidth() / 2.0f), std::min (4.0f, area.getHeight() / 2.0f));
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.fillRoundedRectangle (inset, 3.0f);
    if (! importMode)
        return;
    g.setColour (Constants::kChipContainerImportFill);
    gfx::setFont (g, gfx::FontStyle::PanelCaption);
    g.drawFittedText ("DROP MIDI\n HERE", area.toNearestInt(), juce::Justification::centred, 2, 1.0f);
}

//==============================================================================
bool ChipContainerWidget::isExportClipRedrop (const juce::String& fullPath) const
{
    // In import mode the tool's own drag file counts like any other MIDI file and may be dropped.
    return ! isImportMode() && files.isFile (midiPath) && fullPath == midiPath;
}

// The first path that qualifies decides for the whole drag: with a text file followed by a MIDI
// file, the MIDI file is the one judged.
bool ChipContainerWidget::isInterestedInFileDrag (const juce::StringArray& dropped)
{
    // A file whose name is not UTF-8 is taken too, for its reader to say why
    // it cannot be read.
    for (const auto& path : dropped)
        if (const auto midi = paths::midiPath (path); files.isFile (midi) || paths::isRefusedName (midi))
            return ! isExportClipRedrop (midi);
    return false;
}

void ChipContainerWidget::filesDropped (const juce::StringArray& dropped, int, int)
{
    juce::StringArray midiFiles;
    for (const auto& path : dropped)
    {
        const auto midi = paths::midiPath (path);
        if (! files.isFile (midi) && ! paths::isRefusedName (midi))
            continue;
        // One redropped drag file cancels the whole drop, including files already collected from
        // it.
        if (isExportClipRedrop (midi))
            return;
        midiFiles.add (midi);
    }
    if (! midiFiles.isEmpty() && onFilesDropped)
        onFilesDropped (midiFiles);
}

// Writes the file anew at each call, from the clip in the state. If that fails or the clip is no
// export payload, midiPath keeps its value, and the answer depends on whether a file is still
// there.
bool ChipContainerWidget::ensureExportMidiFile()
{
    const auto clip = state.getChipContentVar();
    if (clip.isObject() && isExportScorePayload (clip) && makeDragFile)
        if (const auto made = makeDragFile (clip); made.ok())
            midiPath = made.get();
    return files.isFile (midiPath);
}
} // namespace zlt
