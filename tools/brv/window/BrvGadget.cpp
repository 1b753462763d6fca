/*
 * Builds the tool's window and ties its controls to the state and library trees. A press writes
 * the tree first, and the faces of the latched buttons are then read back from it by
 * syncFromState, which also runs when the bound property changes from elsewhere. The fingering is
 * held as text, so each step that needs it parses a BrvFingering, and a step that changes it
 * writes the whole text back. Adding to the library first makes a name that clashes with none
 * already there. The right-hand column is laid out downwards from the diagram's edge, except for
 * the library list, which hangs from the bottom.
 */
#include "tools/brv/window/BrvGadget.h"

#include "tools/brv/analysis/BrvFretboardAnalyzer.h"
#include "tools/brv/window/BrvConstants.h"
#include "ui/gfx/Dialogs.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Images.h"

namespace brv
{
namespace
{
    juce::Image loadImage (std::string_view name)
    {
        return Images::fromResource (name);
    }

    // The n of a name "base (n)", or none when the name is not of that form;
    // an empty run of digits counts as 0.
    std::optional<int> numberAfter (const juce::String& name, const juce::String& base)
    {
        // For the base "C" the prefix is "C (", three characters long. "C (12)" then leaves "12"
        // and gives 12, while "C (x)" and "C7 (1)" give none.
        const auto prefix = base + " (";
        if (! name.startsWith (prefix) || ! name.endsWith (")") || name.length() < prefix.length() + 1)
            return std::nullopt;
        const auto digits = name.substring (prefix.length(), name.length() - 1);
        if (! digits.containsOnly ("0123456789"))
            return std::nullopt;
        return digits.getIntValue();
    }
} // namespace

//==============================================================================
BrvDiagramSizeWidget::BrvDiagramSizeWidget (BrvState s)
    : state (s), diagramSize (s.getTree(), ids::diagramSize, {}, [this] (const juce::String&) { syncFromState(); })
{
    const std::pair<GadgetButton*, const char*> buttons[] = { { &small, "Small" }, { &mid, "Mid" }, { &big, "Big" } };
    for (auto [button, label] : buttons)
    {
        button->text = label;
        button->type = GadgetButton::toggle;
        addAndMakeVisible (*button);
    }
    // Only the outer two get round borders, so the three read as one strip.
    small.setRoundBorders (true, false, false, true);
    mid.setRoundBorders (false, false, false, false);
    big.setRoundBorders (false, true, true, false);

    // A ValueTree notifies its listeners only when a value changes, so a press on the size already
    // chosen brings no callback. The direct sync puts the latches right in that case. The handlers
    // below copy this lambda, because it is a local that ends with the constructor.
    const auto choose = [this] (const char* size)
    {
        state.getTree().setProperty (ids::diagramSize, size, nullptr);
        syncFromState();
    };
    small.onClick = [choose]
    { choose ("Small"); };
    mid.onClick = [choose]
    { choose ("Default"); };
    big.onClick = [choose]
    { choose ("Big"); };

    syncFromState();
}

void BrvDiagramSizeWidget::syncFromState()
{
    const auto size = state.getTree().getProperty (ids::diagramSize).toString();
    small.setPressed (size == "Small");
    big.setPressed (size == "Big");
    // Any other value, a missing property included, lights Mid, so exactly one button is pressed
    // whatever the tree holds.
    mid.setPressed (size != "Small" && size != "Big");
}

void BrvDiagramSizeWidget::resized()
{
    // Whole-number division: a width of 140 gives three buttons of 46 and leaves 2 pixels free on
    // the right.
    const int third = getWidth() / 3;
    small.setBounds (0, 0, third, getHeight());
    mid.setBounds (third, 0, third, getHeight());
    big.setBounds (2 * third, 0, third, getHeight());
}

//==============================================================================
BrvGadget::BrvGadget (BrvState s, BrvLibraryState l)
    : Gadget2 (GadgetState (s.getTree())),
      state (s),
      library (l),
      diagramBuilder (s),
      sizeWidget (s),
      libraryWidget (l),
      logo (loadImage ("images/brv-logo.png")),
      background (loadImage ("images/brv-background.jpg")),
      fingeringText (s.getTree(), ids::fingering, {}, [this] (const juce::String&) { syncFromState(); })
{
    setBodyWidth (410);
    // Of the 80 pixels beyond the diagram's own height, afterResized puts 50 above it.
    setBodyHeight (diagramBuilder.calcHeight() + 80);
    setHeadVisible (false);
    setGradient (BrvConstants::kMainColor, BrvConstants::kMainColorDark);
    setOverlayColor (BrvConstants::kOverlayColor);
    if (background.isValid())
        setBodyBackgroundImage (&background);

    insertButton.text = "Insert Diagram";
    insertButton.onClick = [this]
    {
        if (onInsert)
            onInsert();
    };
    bassNoteButton.text = "Add Bass Note";
    bassNoteButton.type = GadgetButton::toggle;
    bassNoteButton.onClick = [this]
    { toggleBassNote(); };
    addToLibraryButton.text = "Add to Library";
    addToLibraryButton.onClick = [this]
    { addToLibrary(); };

    // The item's text goes through BrvFingering, so the state receives it in the form toString
    // writes.
    libraryWidget.onItemSelected = [this] (BrvLibraryState::ItemList::Item item)
    {
        state.setFingeringText (BrvFingering::fromString (item.getFingeringText()).toString());
    };

    for (auto* child : std::initializer_list<juce::Component*> { &diagramBuilder, &insertButton, &sizeWidget, &bassNoteButton, &addToLibraryButton, &libraryWidget })
        addAndMakeVisible (child);

    syncFromState();
    afterResized();
}

BrvGadget::~BrvGadget()
{
    // The base class holds a pointer to the background member, and members are destroyed before
    // the base, so the pointer is cleared while the image still exists.
    setBodyBackgroundImage (nullptr);
}

void BrvGadget::syncFromState()
{
    bassNoteButton.setPressed (BrvFingering::fromString (state.getFingeringText()).getBassNote().has_value());
}

void BrvGadget::toggleBassNote()
{
    // A press has three outcomes: an existing bass note is removed, a proposed one is set, or the
    // analyzer's refusal is shown. After a refusal the fingering is unchanged, and with no
    // presenter the refusal goes unshown.
    auto fingering = BrvFingering::fromString (state.getFingeringText());
    if (fingering.getBassNote())
        fingering.removeBassNote();
    else if (const auto proposal = BrvFretboardAnalyzer (state).proposeBassNote(); proposal.bass)
        fingering.setBassNote (*proposal.bass);
    else if (presenter != nullptr)
        gfx::alert (*presenter, proposal.refusal, this);
    state.setFingeringText (fingering.toString());
    // The text may not change (a press landing on the same state), yet the
    // face must still tell the truth.
    syncFromState();
}

void BrvGadget::addToLibrary()
{
    const auto fingering = BrvFingering::fromString (state.getFingeringText());
    BrvLibraryState::ItemList::Item item;
    // The name is set before the item joins the list, because BrvLibraryWidget reads it on the add
    // to choose its filter letter.
    item.setStoreName (utilsCreateUniqueName (fingering.getChordName()));
    item.setFingeringText (fingering.toString());
    library.getOrCreateItemList().addItem (item);
}

juce::String BrvGadget::utilsCreateUniqueName (juce::String name)
{
    auto base = name;
    if (name.endsWith (")"))
    {
        // Only the last group is cut, and only if it holds nothing but digits: "C (1) (2)" becomes
        // "C (1)", while "C (x)" stays whole.
        const int open = name.lastIndexOf (" (");
        if (open >= 0 && name.substring (open + 2, name.length() - 1).containsOnly ("0123456789"))
            base = name.substring (0, open);
    }

    bool exact = false;
    int max = 0;
    const auto list = library.getOrCreateItemList();
    for (int i = 0; i < list.size(); ++i)
    {
        const auto taken = list.getItem (i).getStoreName();
        exact = exact || taken == base;
        if (const auto n = numberAfter (taken, base))
            max = std::max (max, *n);
    }
    // The plain name is free only if neither it nor a numbered form from 1 up is taken. With "C"
    // alone in the library the result is "C (1)"; with "C (1)" and "C (3)" it is "C (4)", as gaps
    // are not filled.
    if (max < 1 && ! exact)
        return base;
    return base + " (" + juce::String (max + 1) + ")";
}

void BrvGadget::afterResized()
{
    const auto a = getBodyClientArea().toNearestInt();
    diagramBuilder.setBounds (a.getX() + 20, a.getY() + 50, diagramBuilder.calcWidth(), diagramBuilder.calcHeight());
    const int r = diagramBuilder.getRight() + 20;
    insertButton.setBounds (r, diagramBuilder.getY() + 20, 140, 100);
    sizeWidget.setBounds (r, insertButton.getBottom() + 20, 140, 30);
    bassNoteButton.setBounds (r, sizeWidget.getBottom() + 20, 140, 30);
    // The gap here is 40 instead of 20, to leave room for the 30-pixel "LIBRARY" caption that
    // paintOverlays draws right above this button.
    addToLibraryButton.setBounds (r, bassNoteButton.getBottom() + 40, 140, 30);
    libraryWidget.setBounds (r, a.getBottom() - 200 - 10, 140, 200);
}


void BrvGadget::paintOverlays (juce::Graphics& g)
{
    g.setColour (getOverlayColor());
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.drawText ("LIBRARY", juce::Rectangle<int> (addToLibraryButton.getX(), addToLibraryButton.getY() - 30, 140, 30),
                juce::Justification::centredLeft, true);
}

void BrvGadget::paintBodyOverlays (juce::Graphics& g)
{
    // In the body's own coordinates, beneath the controls.
    if (! logo.isValid())
        return;
    // Drawing an image uses the context's current opacity, so it is set to full first. A body 410
    // wide and a logo 200 wide would put the logo at x = 105.
    g.setOpacity (1.0f);
    g.drawImageAt (logo, (int) ((float) (getBodyBounds().getWidth() - logo.getWidth()) * 0.5f), 20);
}
} // namespace brv
