/*
 * Ties the tool's main panel to its state tree: mode switch, clip area, status LED, file watcher
 * and the two drawers. The transfer mode lives in the tree alone; a change to it from any side
 * arrives at the listener, and syncFromState() then refreshes the controls and the watcher. The
 * listener ignores other properties, so methods that change the clip or the watched path update
 * the chip area and LED themselves. Clicks, dropped files and file changes that need work beyond
 * the panel go out through callbacks, which may be left unset.
 */
#include "tools/zlt/ui/ZltGadget.h"

#include "resources/EmbeddedResources.h"
#include "tools/zlt/ui/Constants.h"
#include "ui/gfx/Shapes.h"

namespace zlt
{
namespace
{
// Returns null when the resource is empty, and paintOverlays() then draws no logo.
std::unique_ptr<juce::Drawable> loadLogo()
{
    const auto bytes = resources::load ("images/zlt-logo.svg");
    if (bytes.empty())
        return {};
    return juce::Drawable::createFromImageData (bytes.data(), bytes.size());
}

// Calling an empty std::function throws, so an unset handler is skipped.
void call (const std::function<void()>& f)
{
    if (f)
        f();
}
} // namespace

ZltGadget::ZltGadget (State s, ToolFiles& f, ChipContainerWidget::DragFileMaker makeDragFile)
    : Gadget2 (GadgetState (s.getTree())),
      state (s),
      files (f),
      stateTree (s.getTree()),
      chipArea (state, f, std::move (makeDragFile))
{
    optionsDrawer = std::make_unique<OptionsDrawer> (state);
    clipLibraryDrawer = std::make_unique<ClipLibraryDrawer> (state, [this] (juce::var clip, TransferMode mode) { applyLibraryChip (clip, mode); });
    // Slots are numbered from 1, so the loop includes slotCount. The handler looks up
    // onLibraryStoreRefused when a store is refused, so that callback can be assigned after
    // construction.
    for (int number = 1; number <= ClipLibrary::slotCount; ++number)
        clipLibraryDrawer->getLibrary().getSlot (number).onStoreRefused = [this] (const juce::String& why)
        {
            if (onLibraryStoreRefused)
                onLibraryStoreRefused (why);
        };

    setBodyWidth (200);
    setBodyHeight (226);
    setHeadVisible (true);
    setGradient (Constants::kMainColor, Constants::kMainColorDark);
    setOverlayColor (Constants::kOverlayColor);
    setDrawer (optionsDrawer.get(), GadgetDrawer::Orientation::right, 180);

    mainButton.setBgGradient (getGradient());
    mainButton.onClick = [this] { call (onMainButton); };

    fullScoreButton.text = "Full Score";
    fullScoreButton.cornerRadius = 8.0f;
    fullScoreButton.backgroundColour = Constants::kMainColor;
    fullScoreButton.onClick = [this] { call (onFullScore); };

    exportButton.text = "Export";
    exportButton.cornerRadius = 8.0f;
    exportButton.setRoundBorders (true, false, false, true);
    exportButton.backgroundColour = Constants::kMainColor;
    exportButton.type = GadgetButton::toggle;
    exportButton.onColour = Constants::kColorExportButton;
    exportButton.onClick = [this] { setTransferMode ({ TransferMode::Export }); };

    importButton.text = "Import";
    importButton.cornerRadius = 8.0f;
    importButton.setRoundBorders (false, true, true, false);
    importButton.backgroundColour = Constants::kMainColor;
    importButton.type = GadgetButton::toggle;
    importButton.onColour = Constants::kColorImportButton;
    importButton.onClick = [this] { setTransferMode ({ TransferMode::Import }); };

    optionsButton.text = "Options";
    optionsButton.cornerRadius = 8.0f;
    optionsButton.backgroundColour = Constants::kMainColor;
    optionsButton.onClick = [this] { toggleOptionsDrawer(); };
    optionsButton.onPaintDecorations = [this] (juce::Graphics& g)
    {
        const float h = (float) optionsButton.getHeight();
        // Centres a 5 px triangle in the height, with the same margin plus 5 px on its right. A
        // button 80 by 20 gives x 67.5 and y 7.5.
        gfx::fillTriangleRight (g, (float) optionsButton.getWidth() - 5.0f - (h - 5.0f) / 2.0f, (h - 5.0f) / 2.0f, 5.0f, 5.0f, juce::Colours::white);
    };

    plusButton.text = "+";
    plusButton.cornerRadius = 7.5f;
    plusButton.backgroundColour = Constants::kMainColor;
    plusButton.onClick = [this] { toggleClipLibraryDrawer(); };

    clipLed.colour = juce::Colour (0xff00dd37);
    clipLed.setBlinking (false);
    clipLed.setStatus (GadgetLed::off);

    chipArea.onFilesDropped = [this] (juce::StringArray dropped)
    {
        if (onMidiFilesDropped)
            onMidiFilesDropped (dropped);
    };
    chipArea.clearClip();

    for (juce::Component* c : std::initializer_list<juce::Component*> { &mainButton, &clipLed, &exportButton, &importButton, &fullScoreButton, &optionsButton, &plusButton, &chipArea })
        addAndMakeVisible (c);

    // The controls take their first values directly from the state; the listener is added
    // afterwards, so it only has later changes to handle.
    syncFromState();
    syncImportFileWatcher();
    stateTree.addListener (this);
    logo = loadLogo();
    // Lays the children out once more now that they have all been added.
    afterResized();
}

ZltGadget::~ZltGadget()
{
    // The listener and the watcher both call back into this object, so they are stopped before its
    // members go.
    stateTree.removeListener (this);
    watcher.stop();
    // The drawer shows a drawer object of this gadget: take it off first.
    setDrawer (nullptr, GadgetDrawer::Orientation::right, 180);
}

bool ZltGadget::isImportMode() const
{
    return TransferMode::fromString (state.getTree()[State::transferMode].toString()) == TransferMode::Import;
}

// The tree write runs syncFromState() through the listener, but only if the mode really changes.
// Pressing "Export" while already exporting changes nothing in the tree, so both buttons are set
// here as well; otherwise the press could leave the lit button off.
void ZltGadget::setTransferMode (TransferMode mode)
{
    state.getTree().setProperty (State::transferMode, mode.toString(), nullptr);
    // A latching button stays lit after its press; the mode decides.
    exportButton.setPressed (! isImportMode());
    importButton.setPressed (isImportMode());
}

void ZltGadget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == stateTree && property == State::transferMode)
        syncFromState();
}

// Brings every control that depends on the mode in line with the tree. It writes nothing to the
// state itself, so it can run from the listener without starting another round.
void ZltGadget::syncFromState()
{
    const bool importMode = isImportMode();
    exportButton.setPressed (! importMode);
    importButton.setPressed (importMode);
    chipArea.syncFromState();
    syncImportFileWatcher();
    // Both ends of the gradient are the same colour, which gives a flat fill in import mode.
    if (importMode)
        mainButton.setBgGradient (juce::ColourGradient::vertical (Constants::kImportChipFill, 0.0f, Constants::kImportChipFill, 1.0f));
    else
        mainButton.setBgGradient (getGradient());
    // The full score is on offer in export mode only.
    fullScoreButton.active = ! importMode;
    fullScoreButton.repaint();
    mainButton.repaint();
    // The LED tells whether clip text is stored, whichever mode is set.
    clipLed.setStatus (state.getTree()[State::chipContent].toString().isNotEmpty() ? GadgetLed::on : GadgetLed::off);
    clipLed.repaint();
}

// Watches only in import mode and while the stored path names a file; in any other case the
// watcher is stopped. It therefore has to run again whenever the mode or the path changes.
void ZltGadget::syncImportFileWatcher()
{
    const auto path = state.getTree()[State::importFileToWatch].toString();
    if (isImportMode() && files.isFile (path))
    {
        auto tree = state.getTree();
        // The captured tree is a handle on the same shared node, so the watcher reads the path as
        // it is at that moment, not as it was at the start.
        watcher.start ([tree] { return tree[State::importFileToWatch].toString(); }, [this] { call (onImportFileChanged); });
        watcher.setBaselineFromPath (path);
        return;
    }
    watcher.stop();
}

void ZltGadget::notifyImportFileLoaded (const juce::String& path)
{
    syncImportFileWatcher();
    // Set after the sync, which may restart the watcher and take its baseline from the stored
    // path; the file just loaded has the last word.
    watcher.setBaselineFromPath (path);
}

// Empties the clip and the watched path but leaves the transfer mode as it is. No mode change
// means no syncFromState(), so the chip area, LED and watcher are reset by hand.
void ZltGadget::clearMidiClip()
{
    state.setChipContentVar (juce::var());
    state.getTree().setProperty (State::importFileToWatch, juce::String(), nullptr);
    chipArea.clearClip();
    setClipStatusLed (GadgetLed::off);
    watcher.stop();
}

void ZltGadget::setClipStatusLed (GadgetLed::Status status)
{
    clipLed.setStatus (status);
    clipLed.repaint();
}

// Shows an export clip without writing to the state here. An export has no source file to follow,
// so the watcher stops.
void ZltGadget::setExportClip (const juce::var& payload)
{
    watcher.stop();
    chipArea.setExportClip (payload);
    setClipStatusLed (GadgetLed::on);
}

// Leaves the watcher alone, unlike the export case; notifyImportFileLoaded() sets it up for the
// loaded file.
void ZltGadget::setImportClip (const juce::var& payload)
{
    chipArea.setImportClip (payload);
    setClipStatusLed (GadgetLed::on);
}

// Makes a library clip the current one. The watched path is cleared first and the content set
// before the mode, so the sync that a mode change sets off finds no old file to watch and the new
// clip already in place.
void ZltGadget::applyLibraryChip (const juce::var& payload, TransferMode mode)
{
    if (! payload.isObject())
        return;
    state.getTree().setProperty (State::importFileToWatch, juce::String(), nullptr);
    state.setActiveChipContentVar (payload);
    state.getTree().setProperty (State::transferMode, mode.toString(), nullptr);
    // Needed even after the mode write: if the clip has the mode already set, the listener does
    // not run, and the chip area would go on showing the previous clip.
    if (mode == TransferMode::Export)
    {
        watcher.stop();
        chipArea.setExportClip (payload);
    }
    else
    {
        chipArea.setImportClip (payload);
    }
    setClipStatusLed (GadgetLed::on);
}

//==============================================================================
void ZltGadget::toggleDrawerWith (juce::Component& content, GadgetDrawer::Orientation orientation)
{
    // There is one drawer for two contents. If closed, it opens with the requested one; if that
    // one is showing, it closes; if the other is showing, it closes first and reopens with the new
    // content and side.
    if (! isDrawerOpen())
    {
        setDrawer (&content, orientation, 180);
        toggleDrawer();
        return;
    }
    if (getDrawerContent() == &content)
        return concealDrawer ({});
    // The swap waits for the closing to finish, and the gadget may be gone by then, so the
    // callback checks a SafePointer. The content reference needs no check of its own, because the
    // gadget owns both drawer objects.
    juce::Component::SafePointer<ZltGadget> self (this);
    concealDrawer ([self, &content, orientation]
                   {
                       if (self == nullptr)
                           return;
                       self->setDrawer (&content, orientation, 180);
                       self->toggleDrawer();
                   });
}

void ZltGadget::toggleOptionsDrawer()
{
    toggleDrawerWith (*optionsDrawer, GadgetDrawer::Orientation::right);
}

void ZltGadget::toggleClipLibraryDrawer()
{
    toggleDrawerWith (*clipLibraryDrawer, GadgetDrawer::Orientation::left);
}

//==============================================================================
void ZltGadget::afterResized()
{
    const auto bodyBounds = getBodyBounds();
    const auto client = getBodyClientArea();
    const auto headArea = getHeadClientArea();

    mainButton.setBounds (bodyBounds.getX() + 40, bodyBounds.getY() + mainButtonOffset, bodyBounds.getWidth(), bodyBounds.getHeight());

    // Centres the 160 px pair of mode buttons. With a client area 180 px wide starting at 10,
    // "Export" begins at 20 and "Import" at 100.
    const float x0 = (client.getWidth() - 160.0f) / 2.0f + client.getX();
    exportButton.setBounds ((int) x0, (int) (switchOffset + client.getY()), switchButtonWidth, 20);
    importButton.setBounds ((int) (x0 + 80.0f), (int) (switchOffset + client.getY()), switchButtonWidth, 20);

    const int bottomY = juce::roundToInt (client.getY() + client.getHeight() - 20.0f);
    optionsButton.setBounds (juce::roundToInt (client.getX() + client.getWidth() - 80.0f), bottomY, bottomButtonWidth, 20);
    fullScoreButton.setBounds (juce::roundToInt (client.getX()), bottomY, bottomButtonWidth, 20);
    // Raised above the large main button, which is placed from the whole body's size; false means
    // the keyboard focus is not taken.
    optionsButton.toFront (false);
    fullScoreButton.toFront (false);

    // Centres the 120 by 60 clip area in the head. A head area of 160 by 100 at the origin puts it
    // at 20, 20.
    const int t = juce::roundToInt ((headArea.getWidth() - 120.0f) / 2.0f + headArea.getX());
    const int u = juce::roundToInt ((headArea.getHeight() - 60.0f) / 2.0f + headArea.getY());
    chipArea.setBounds (t, u, 120, 60);
    chipArea.toFront (false);

    // Placed from the clip area's left edge and centred on its height. With t and u both 20, the
    // LED sits at 9, 40 and the plus button below it at 11, 62.
    clipLed.setBounds ((t - 20) / 2 + 9, u + 20, 20, 20);
    plusButton.setBounds (clipLed.getX() + 2, clipLed.getBottom() + 2, 15, 15);
    plusButton.toFront (false);
}

void ZltGadget::paintOverlays (juce::Graphics& g)
{
    g.setColour (getOverlayColor());
    if (logo == nullptr)
        return;
    const auto client = getBodyClientArea();
    // Fits the logo into a strip 12 px high near the top of the body, keeping its proportions. The
    // width is held at zero or more for very narrow bodies.
    logo->drawWithin (g, { client.getX() + 1.0f, client.getY() + 7.0f, std::max (client.getWidth() - 2.0f, 0.0f), 12.0f }, juce::RectanglePlacement::centred, 1.0f);
}
} // namespace zlt
