/*
 * Builds the main window: the template selector, the progress line, the export buttons and a
 * drawer with the parts. The export buttons and Cancel only call callbacks, while Open Folder and
 * Options act here. Two trees drive the display: the tool's state gives Parts PDFs its pressed
 * look, and the score's state decides whether Cancel and Open Folder are active. The child views
 * listen to the trees themselves, so no change is passed on to them.
 */
#include "tools/vnk/window/VnkGadget.h"

#include "resources/EmbeddedResources.h"
#include "tools/vnk/window/Constants.h"
#include "ui/gfx/FontStyle.h"

namespace vnk
{
namespace
{
juce::Image loadImage (const char* name)
{
    const auto bytes = resources::load (name);
    // Data that cannot be decoded gives an invalid Image, which paintOverlays() tests for and
    // leaves out.
    return juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
}
} // namespace

VnkGadget::VnkGadget (State s, ScoreState score, IProductActionSender& sender, ToolFiles& f)
    : Gadget2 (GadgetState (s.getTree())), state (s), scoreState (score), stateTree (s.getTree()), scoreTree (score.getTree()), files (f),
      templateSelector (s, f), statusInfo (score), drawer (score, sender, f)
{
    setBodyWidth (300);
    setBodyHeight (340);
    setHeadVisible (true);
    setGradient (juce::Colour (Constants::kMainColor), juce::Colour (Constants::kMainColorDark));
    setOverlayColor (juce::Colour (Constants::kOverlayColor));
    setDrawer (&drawer, GadgetDrawer::Orientation::right, 290);
    logo = loadImage ("images/vnk-logo.png");
    brandMark = loadImage ("images/vnk-brand.png");

    // Keeps a reference to the callback, not a copy, so one assigned after construction is still
    // the one called; while it is empty, a click does nothing.
    const auto call = [] (std::function<void()>& callback)
    {
        return [&callback]
        {
            if (callback)
                callback();
        };
    };
    createPartsButton.text = "Create Parts";
    createPartsButton.onClick = call (onCreateParts);
    cancelButton.text = "Cancel";
    cancelButton.cornerRadius = 8.0f;
    cancelButton.onClick = call (onCancel);
    partsPdfsButton.text = "Parts PDFs";
    partsPdfsButton.onClick = call (onPartsPdfs);
    scorePdfButton.text = "Score PDF";
    scorePdfButton.onClick = call (onScorePdf);
    openFolderButton.text = "Open Folder";
    openFolderButton.onClick = [this]
    {
        files.showFolder (getPartsFolder());
    };
    optionsButton.text = "Options";
    optionsButton.onClick = [this]
    { toggleDrawer(); };
    optionsButton.onPaintDecorations = [this] (juce::Graphics& g)
    {
        // On a button of 100 by 30, m is 12.5 and x is 82.5: a triangle 5 px wide, pointing right,
        // with 12.5 px free above, below and to its right.
        const float m = ((float) optionsButton.getHeight() - 5.0f) / 2.0f;
        const float x = (float) optionsButton.getWidth() - 5.0f - m;
        juce::Path triangle;
        triangle.addTriangle (x, m, x + 5.0f, m + 2.5f, x, m + 5.0f);
        g.setColour (juce::Colours::white);
        g.fillPath (triangle);
    };

    for (auto* child : std::initializer_list<juce::Component*> { &templateSelector, &statusInfo, &createPartsButton, &cancelButton,
                                                                 &partsPdfsButton, &scorePdfButton, &openFolderButton, &optionsButton })
        addAndMakeVisible (child);

    stateTree.addListener (this);
    scoreTree.addListener (this);
    syncFromState();
    afterResized();
}

VnkGadget::~VnkGadget()
{
    stateTree.removeListener (this);
    scoreTree.removeListener (this);
}

void VnkGadget::syncFromState()
{
    partsPdfsButton.setPressed (state.getCreatePdf());
    syncOpenFolder();
    syncCancel();
}

void VnkGadget::syncOpenFolder()
{
    openFolderButton.active = files.isFolder (getPartsFolder());
    openFolderButton.repaint();
}

void VnkGadget::syncCancel()
{
    cancelButton.active = scoreState.getProcedureExportStatus() == ExportStatus::InProgress;
    cancelButton.repaint();
}

juce::String VnkGadget::getPartsFolder() const
{
    // Only beside a score that is there.
    return files.isFile (scoreState.getScoreFile()) ? scoreState.getPartsFolder() : juce::String();
}

void VnkGadget::paintOverlays (juce::Graphics& g)
{
    const auto area = getBodyClientArea();
    const float x = area.getX(), y = area.getY(), w = area.getWidth();
    g.setColour (getOverlayColor());
    if (logo.isValid())
        g.drawImageAt (logo, (int) x + 10, (int) y + 10);
    if (brandMark.isValid())
    {
        // In a body 300 wide, a mark of 40 starts at x + 255, which leaves 5 px at the right.
        const float markX = x + w - 10.0f - (float) brandMark.getWidth() + 5.0f;
        // Centres the mark on the logo: heights of 50 and 20 give y + 25. An invalid logo counts
        // as 0 high.
        const float markY = y + 10.0f + (float) (logo.getHeight() - brandMark.getHeight()) / 2.0f;
        g.setOpacity (0.5f);
        g.drawImageAt (brandMark, (int) markX, (int) markY);
        g.setOpacity (1.0f);
        // setOpacity() also alters the current colour, so the captions below need it set again.
        g.setColour (getOverlayColor());
    }
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.drawText ("SELECT A TEMPLATE", juce::Rectangle<float> (x + 10, y + 70, w - 20, 30), juce::Justification::centredLeft, true);
    // This caption and the next share one rectangle, set left and right. It ends at y + 170, where
    // afterResized() starts the export buttons, so the two must move together.
    g.drawText ("EXPORT", juce::Rectangle<float> (x + 10, y + 140, w - 20, 30), juce::Justification::centredLeft, true);
    g.drawText ("PDF", juce::Rectangle<float> (x + 10, y + 140, w - 20, 30), juce::Justification::centredRight, true);
}

void VnkGadget::afterResized()
{
    const auto bodyArea = getBodyClientArea();
    const auto headArea = getHeadClientArea();
    const auto bounds = getBodyBounds();
    const int x = (int) bodyArea.getX(), y = (int) bodyArea.getY(), w = (int) bodyArea.getWidth(), h = (int) bodyArea.getHeight();

    templateSelector.setBounds (x + 10, y + 100, w - 20, 30);
    createPartsButton.setBounds (x + 10, y + 170, 110, 100);
    partsPdfsButton.setBounds (juce::roundToInt (bodyArea.getX() + bodyArea.getWidth() - 110), juce::roundToInt (bodyArea.getY() + 170), 100, 35);
    scorePdfButton.setBounds (juce::roundToInt (bodyArea.getX() + bodyArea.getWidth() - 110), juce::roundToInt (bodyArea.getY() + 215), 100, 35);
    openFolderButton.setBounds (x + 10, y + h - 30, 110, 30);
    optionsButton.setBounds (x + w - 110, y + h - 30, 100, 30);
    const int c = bounds.getRight() - 105;
    cancelButton.setBounds (c, juce::roundToInt (headArea.getY() + headArea.getHeight() / 2 - 11), 58, 22);
    const int hx = juce::roundToInt (headArea.getX());
    // The width ends the text 8 px before Cancel: with hx 0 and c 195 it runs from 20 to 187. In a
    // head too narrow for it the width is 0.
    statusInfo.setBounds (hx + 20, juce::roundToInt (headArea.getY() + (headArea.getHeight() - 36) / 2), juce::jmax (0, c - hx - 28), 36);
}

void VnkGadget::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed == stateTree)
    {
        if (property == ids::createPdf)
            syncFromState();
        // Other properties of the tool's state end here and cause no look at the disk.
        return;
    }
    // Any other property in the score tree, such as the exportStatus of a part, is an occasion to
    // look for the folder again, since it may have come into being meanwhile.
    if (property == ids::procedureExportStatus)
        syncCancel();
    else
        syncOpenFolder();
}
} // namespace vnk
