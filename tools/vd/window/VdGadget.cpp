/*
 * Builds, lays out and paints the export window and keeps its toggle-all box in step with the
 * score tree. Clicks either call the tool's callbacks or write to the score tree. Tree changes
 * come back through the listener methods, which recount the ticked stems and repaint, so code that
 * changes the tree need not refresh the window itself. The constructor connects all this and the
 * destructor takes the listener off again.
 */
#include "tools/vd/window/VdGadget.h"

#include "engine/product/CrashHandler.h"
#include "tools/vd/model/VdConstants.h"
#include "ui/gfx/FittingText.h"
#include "ui/gfx/FontStyle.h"

namespace vd
{
VdGadget::VdGadget (VdState s, VdScoreState score, ToolFiles& f)
    : Gadget2 (GadgetState (s.getTree())), state (s), scoreState (score), files (f), scoreTree (score.getTree()),
      optionsPanel (s), stemList (score)
{
    setBodyWidth (600);
    setHeadVisible (true);
    setHeadColor (juce::Colour (VdConstants::kHeadColor));
    setGradient (juce::Colour (VdConstants::kMainColor), juce::Colour (VdConstants::kGradientEndColor));
    setOverlayColor (juce::Colour (VdConstants::kOverlayColor));
    setDrawer (&optionsPanel, GadgetDrawer::Orientation::right, 200);

    addButton.text = "Add";
    // The callback is looked up at click time, so the tool may set it after construction; until
    // then a click does nothing.
    addButton.onClick = [this]
    {
        if (onAddStem)
            onAddStem();
    };
    exportButton.setBgGradient (getGradient());
    exportButton.onClick = [this]
    {
        if (onExport)
            onExport();
    };
    selectFolderButton.text = "Select Folder";
    selectFolderButton.onClick = [this]
    { selectFolder(); };
    showButton.text = "Show";
    showButton.onClick = [this]
    { openExportFolder(); };
    optionsButton.text = "Options >";
    optionsButton.onClick = [this]
    { toggleDrawer(); };
    toggleAll.onStateChange = [this] (ui::CheckBox::State next)
    { setSelectedStateForAllStems (next); };
    stemList.onRemoveStem = [this] (int id)
    {
        if (onRemoveStem)
            onRemoveStem (id);
    };

    for (auto* child : std::initializer_list<juce::Component*> { &stemList, &addButton, &exportButton, &selectFolderButton,
                                                                 &showButton, &optionsButton, &toggleAll })
        addAndMakeVisible (child);

    // Listeners belong to the ValueTree object they are added to, not to the shared node. That is
    // why scoreTree is a member: a listener put on the temporary from getTree() would be lost with
    // it.
    scoreTree.addListener (this);
    syncFromStateToggleAllCheckBox();
    afterResized();
}

VdGadget::~VdGadget()
{
    // The score's node can outlive the window, so the listener goes before any member is
    // destroyed.
    scoreTree.removeListener (this);
}

void VdGadget::afterResized()
{
    const auto bodyArea = getBodyClientArea();
    const auto headArea = getHeadClientArea();
    const int cx = (int) bodyArea.getX(), cy = (int) bodyArea.getY(), cw = (int) bodyArea.getWidth(), ch = (int) bodyArea.getHeight();
    const int hx = (int) headArea.getX(), hw = (int) headArea.getWidth(), hh = (int) headArea.getHeight();

    // The list is placed first because the toggle-all box takes its position from the list's
    // bounds, as Show does from Select Folder's.
    stemList.setBounds (cx + 100, cy + 20, 280, ch - 40);
    // Starts 160 px before the body's right edge and is 200 wide, so it reaches 40 px past that
    // edge.
    exportButton.setBounds (cx + cw - 160, cy + 40, 200, 200);
    addButton.setBounds (cx + 10, cy + 60, 60, 80);
    selectFolderButton.setBounds (hx + hw - 190, (hh - 30) / 2, 80, 30);
    showButton.setBounds (selectFolderButton.getRight(), selectFolderButton.getY(), 60, 30);
    toggleAll.setBounds (stemList.getRight() - 76, stemList.getBottom() + 10, 12, 12);
    optionsButton.setBounds (cx + cw - 60, cy + ch - 20, 60, 20);
}

void VdGadget::paintOverlays (juce::Graphics& g)
{
    g.setColour (getOverlayColor());
    paintOverlayTitle (g, "VARDEX");

    const auto bodyArea = getBodyClientArea();
    const auto headArea = getHeadClientArea();
    const auto list = stemList.getBounds();
    const auto captionFont = gfx::getFont (gfx::FontStyle::PanelCaption);
    gfx::drawFittingText (g, "ADD FROM SELECTION", juce::Rectangle<float> (bodyArea.getX() + 10, bodyArea.getY() + 15, 60, 40),
                          juce::Justification::centred, captionFont, 2);
    // Must move together with the box in afterResized: with the list at x 100, the caption spans
    // 240 to 300 and the box starts at 304.
    gfx::drawFittingText (g, "TOGGLE ALL", juce::Rectangle<int> (list.getX() + 140, list.getBottom() + 10, 60, 12).toFloat(),
                          juce::Justification::centredRight, captionFont);
    g.setFont (captionFont);
    g.drawText ("EXPORT FOLDER", (int) headArea.getX() + 20, (int) headArea.getY() + 10, 400, 20, juce::Justification::centredLeft, false);

    gfx::setFont (g, gfx::FontStyle::Body);
    g.drawText (Utils::shortenPath (scoreState.getExportFolder(), 80), (int) headArea.getX() + 20, (int) headArea.getY() + 29, 400, 20,
                juce::Justification::centredLeft, true);
}

void VdGadget::visibilityChanged()
{
    syncFromStateToggleAllCheckBox();
}

void VdGadget::selectFolder()
{
    // A folder picked becomes the export folder only once it is there.
    files.chooseFile ({ .title = "Select output folder...", .what = ChooseWhat::folder, .start = scoreState.getExportFolder() },
                      [this, alive = juce::Component::SafePointer<VdGadget> (this)] (const juce::String& picked)
                      {
                          // The window may be gone when the answer comes. alive is tested first
                          // because files and scoreState are both reached through this.
                          if (alive != nullptr && files.isFolder (picked))
                              scoreState.setExportFolder (picked);
                      });
}

void VdGadget::openExportFolder()
{
    if (onShowFolder)
        onShowFolder();
}

void VdGadget::syncFromStateToggleAllCheckBox()
{
    int count = 0, ticked = 0;
    for (const auto& stem : scoreState.getStems())
    {
        ++count;
        if (stem.isSelected())
            ++ticked;
    }
    // With three stems, three ticked give checked, one or two give mixed, none gives unchecked.
    // The count > 0 test keeps an empty list from showing as checked, since 0 equals 0.
    toggleAll.setState (count > 0 && ticked == count ? ui::CheckBox::checked
                        : ticked > 0                 ? ui::CheckBox::mixed
                                                     : ui::CheckBox::unchecked);
    toggleAll.repaint();
    // The whole window is repainted because paintOverlays draws the export folder's path, which
    // may be what changed.
    repaint();
}

void VdGadget::setSelectedStateForAllStems (ui::CheckBox::State next)
{
    // Each write that changes the tree calls valueTreePropertyChanged before the next one. Ticking
    // three unticked stems therefore takes the box through mixed, mixed and checked. Any state
    // other than checked clears them all.
    for (auto stem : scoreState.getStems())
        stem.setSelected (next == ui::CheckBox::checked);
}

void VdGadget::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    // The listener hears the whole subtree, so other properties, such as a stem's name or export
    // status, are filtered out here.
    if ((changed == scoreTree && property == ids::exportFolder) || (changed.hasType (ids::STEM) && property == ids::selected))
        syncFromStateToggleAllCheckBox();
}

void VdGadget::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    // A list can arrive with its stems already inside, as when replaceWith appends a copied
    // STEM_LIST. That gives one call for the list and none for its stems, so both types count.
    if (child.hasType (ids::STEM) || child.hasType (ids::STEM_LIST))
        stemsChanged();
}

void VdGadget::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    // The child has already left the tree at this point, so the recount covers only the stems that
    // remain.
    if (child.hasType (ids::STEM) || child.hasType (ids::STEM_LIST))
        stemsChanged();
}

void VdGadget::stemsChanged()
{
    syncFromStateToggleAllCheckBox();
}
} // namespace vd
