// Opens a gadget (head, drawer, buttons, knob, LEDs, main button), a
// standard window with the stock widgets in the kit's look and a gallery of
// the kit's own widgets (combos, number and text fields, zoom wheels, tabs,
// scroll bar, sliders, check boxes) with a combo's list open, on the display,
// then writes a screenshot of the screen, and a crop around each window, as
// PNG files into the folder given. The screen is composed here from the
// windows on the desktop, back to front, as a compositing desktop shows
// them: a bare virtual display has no compositor, and would show the
// translucent corners and shadows of the kit's windows as black.
//
//   ui_showcase <output folder>      (under Xvfb: scripts/screenshots.sh)

#include "ui/NuvLookAndFeel.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gadget/GadgetKnob.h"
#include "ui/gadget/GadgetLed.h"
#include "ui/gadget/GadgetMainButton.h"
#include "ui/gadget/StandardWindow.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gui/Combo.h"
#include "ui/gui/NumberEditor.h"
#include "ui/gui/Tab.h"
#include "ui/gui/Zoomer.h"
#include "ui/widgets/CheckBox.h"
#include "ui/widgets/Combo.h"
#include "ui/widgets/DarkTextEditor.h"
#include "ui/widgets/ScrollBar.h"
#include "ui/widgets/ScrollMgr.h"
#include "ui/widgets/Slider.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <iostream>

// Last: Xlib's macros (None, Bool, Status) clash with the names above.
#include <X11/Xlib.h>

namespace
{
// Without an application object Xlib's default error handler stays, and ends
// the program on the first harmless error of a display without a window
// manager; the kit's application runs with JUCE's forgiving one.
int ignoreXErrors (Display*, XErrorEvent*)
{
    // Xlib ignores the value; what matters is that the handler returns, which lets the program go
    // on.
    return 0;
}

// The content of the gadget's drawer: a heading with a column of buttons below it. paint and
// resized each reserve the same top 34 pixels and the same 14-pixel side margin, so the two have
// to be changed together.
class PresetList : public juce::Component
{
public:
    PresetList()
    {
        const char* names[] = { "Walking", "Two-feel", "Latin", "Ballad" };
        for (auto* name : names)
        {
            // The array owns the buttons, and its order is their order from top to bottom.
            auto* button = buttons.add (new GadgetButton());
            button->text = name;
            button->clickOnPress = false;
            addAndMakeVisible (button);
        }
        // Needs the loop above to have run, since the array is empty before it.
        buttons[0]->setPressed (true);
        buttons[0]->onColour = GadgetButton::Colors::lightGreen;
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xffdddddd));
        gfx::setFont (g, gfx::FontStyle::HeaderText);
        g.drawText ("PRESETS", getLocalBounds().removeFromTop (34).reduced (14, 8), juce::Justification::centredLeft, false);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (14, 0).withTrimmedTop (34);
        // Each button takes a slot of 30 pixels, 24 for itself and 6 for the gap. The four slots
        // run from y = 34 to 154.
        for (auto* button : buttons)
            button->setBounds (area.removeFromTop (30).withTrimmedBottom (6));
    }

private:
    juce::OwnedArray<GadgetButton> buttons;
};

// The gadget in the first screenshot crop. The constructor sets up the children, afterResized
// places them, and paintOverlays writes captions at offsets that repeat those of afterResized by
// hand; moving a knob or LED means moving its caption too.
class DemoGadget : public Gadget2
{
public:
    explicit DemoGadget (GadgetState placement)
        : Gadget2 (std::move (placement))
    {
        // The members are already constructed when this body runs, so a layout started by these
        // setters can reach afterResized without touching an unbuilt child.
        setBodyWidth (330);
        setBodyHeight (236);
        setHeadVisible (true);
        setGradient (juce::Colour (0xff4f6a80), juce::Colour (0xff24313c));
        setOverlayColor (juce::Colour (0xfffefefe));

        // Both ends have x = 60, so the colours run straight down from y = 8 to y = 113.
        mainButton.setBgGradient (juce::ColourGradient (juce::Colour (0xfff7931e), 60.0f, 8.0f, juce::Colour (0xffb4530a), 60.0f, 113.0f, false));
        addAndMakeVisible (mainButton);

        // Written before the knob is attached, so the property already exists when the knob is
        // tied to it. The nullptr means no undo manager.
        knobState.setProperty ("swing", 0.62, nullptr);
        knob.attachValueTreeProperty (knobState, "swing");
        addAndMakeVisible (knob);

        headLed.setStatus (GadgetLed::on);
        addAndMakeVisible (headLed);
        busyLed.setStatus (GadgetLed::busy);
        addAndMakeVisible (busyLed);
        errorLed.setStatus (GadgetLed::error);
        addAndMakeVisible (errorLed);

        walk.text = "Walk";
        walk.clickOnPress = false;
        addAndMakeVisible (walk);

        // A second property in the tree that the knob uses; knob and button share the tree but not
        // a value.
        knobState.setProperty ("chromatic", true, nullptr);
        chromatic.text = "Chromatic";
        chromatic.onColour = GadgetButton::Colors::lightBlue;
        chromatic.attachValueTreeProperty (knobState, "chromatic");
        addAndMakeVisible (chromatic);

        apply.text = "Apply";
        apply.active = false;
        addAndMakeVisible (apply);

        presetsButton.text = "Presets";
        presetsButton.setRoundBorders (false, true, true, false);
        presetsButton.onColour = GadgetButton::Colors::yellow;
        // Set by hand to match the open drawer: in this program main opens the drawer with
        // toggleDrawer, not a click on this button.
        presetsButton.setPressed (true);
        addAndMakeVisible (presetsButton);

        // Passes the address of a member, so this class keeps ownership. main takes the drawer's
        // content away again before the gadget is destroyed.
        setDrawer (&presets, GadgetDrawer::Orientation::right, 170);
    }

    void afterResized() override
    {
        const auto client = getBodyClientArea().toNearestInt();
        mainButton.setBounds (client.getX() - 4, client.getY() + 36, 146, 148);

        // The column to the right of the main button. Its offsets of 150 and 44 are the base for
        // the captions in paintOverlays.
        auto right = client.withTrimmedLeft (150).withTrimmedTop (44);
        knob.setBounds (right.getX() + 6, right.getY(), 56, 56);
        busyLed.setBounds (right.getX() + 80, right.getY() + 4, 22, 22);
        errorLed.setBounds (right.getX() + 118, right.getY() + 4, 22, 22);

        // Starts 120 below the top of the client area (44 + 76), which leaves 8 pixels under the
        // captions that end at 102 + 10 = 112.
        auto buttons = right.withTrimmedTop (76);
        walk.setBounds (buttons.removeFromTop (26).removeFromLeft (74));
        // The second column starts 80 pixels right of the first; with buttons 74 wide, that leaves
        // a gap of 6.
        chromatic.setBounds (walk.getBounds().translated (80, 0).withWidth (84));
        buttons.removeFromTop (8);
        apply.setBounds (buttons.removeFromTop (26).removeFromLeft (74));
        presetsButton.setBounds (apply.getBounds().translated (80, 0).withWidth (84));

        const auto headArea = getHeadClientArea().toNearestInt();
        // Subtracting 11, half the LED's height of 22, centres it in the head.
        headLed.setBounds (headArea.getRight() - 60, headArea.getCentreY() - 11, 22, 22);
    }

    void paintOverlays (juce::Graphics& g) override
    {
        g.setColour (getOverlayColor());
        paintOverlayTitle (g, "Walk");

        const auto headArea = getHeadClientArea().reduced (10.0f, 0.0f);
        gfx::setFont (g, gfx::FontStyle::Brand);
        g.drawText ("Tembrel", headArea, juce::Justification::centredLeft, false);

        g.setColour (getOverlayColor().withAlpha (0.7f));
        gfx::setFont (g, gfx::FontStyle::DisplayUnits);
        // The captions begin at 44 + 56 + 2 = 102, two pixels below the knob. Each one is centred
        // under its control: the busy LED spans 80 to 102 and its caption 74 to 108, both with
        // their centre at 91.
        const auto right = getBodyClientArea().withTrimmedLeft (150.0f).withTrimmedTop (102.0f);
        g.drawText ("SWING", right.getX() + 6.0f, right.getY(), 56.0f, 10.0f, juce::Justification::centred, false);
        g.drawText ("BUSY", right.getX() + 74.0f, right.getY(), 34.0f, 10.0f, juce::Justification::centred, false);
        g.drawText ("ERROR", right.getX() + 112.0f, right.getY(), 34.0f, 10.0f, juce::Justification::centred, false);
    }

private:
    // Holds the knob's and the button's values. It is separate from the tree in main, which has
    // the same type name but carries the gadget's placement.
    juce::ValueTree knobState { "TEMBREL" };
    GadgetMainButton mainButton;
    GadgetKnob knob;
    GadgetLed headLed, busyLed, errorLed;
    GadgetButton walk, chromatic, apply, presetsButton;
    PresetList presets;
};

// A window of stock JUCE widgets, which take their appearance from the default look that main
// installs before building it.
class DemoWindow : public StandardWindow
{
public:
    DemoWindow()
        : StandardWindow ("Stems")
    {
        setFormat (Format::beveled);
        setCornerSize (10.0f);
        setCloseButtonVisible (true);
        setDraggable (true);

        addWhiteLabel (title, "Export stems");

        name.setText ("Strings", juce::dontSendNotification);
        addAndMakeVisible (name);

        // Ids count up from 1, so the first format gets 1 and the second 2. JUCE keeps 0 for
        // "nothing selected", so the list cannot start there.
        format.addItemList ({ "WAV 24-bit", "AIFF 16-bit" }, 1);
        format.setSelectedId (1, juce::dontSendNotification);
        addAndMakeVisible (format);

        normalise.setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (normalise);
        addAndMakeVisible (dither);
        addWhiteLabel (normaliseLabel, "Normalise");
        addWhiteLabel (ditherLabel, "Dither");

        addAndMakeVisible (cancel);
        addAndMakeVisible (exportButton);

        // The limits have to come first: JUCE fits the current range into them, and they start out
        // as 0 to 1. The second call takes a start and a size, so the thumb covers 20 to 50 of
        // 100.
        list.setRangeLimits (0.0, 100.0);
        list.setCurrentRange (20.0, 30.0);
        addAndMakeVisible (list);

        // Comes last because it triggers resized, which lays out the children set up above.
        setSize (380, 230);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (18);
        // The title stops 30 pixels short of the others to clear the close button. It ends at x =
        // 380 - 18 - 30 = 332, and the button starts at 380 - 28 = 352.
        title.setBounds (area.removeFromTop (24).withTrimmedRight (30));
        area.removeFromTop (10);
        // Cut off before the fields, so the bar runs the full height below the title and the rows
        // share the remaining 316 pixels of width.
        list.setBounds (area.removeFromRight (16));
        area.removeFromRight (12);
        name.setBounds (area.removeFromTop (24));
        area.removeFromTop (8);
        format.setBounds (area.removeFromTop (24));
        area.removeFromTop (10);
        auto row = area.removeFromTop (20);
        // An 18 by 20 slot with a 16 by 16 box in its centre, the size at which the look's own
        // test draws it.
        normalise.setBounds (row.removeFromLeft (18).withSizeKeepingCentre (16, 16));
        normaliseLabel.setBounds (row.removeFromLeft (90));
        dither.setBounds (row.removeFromLeft (18).withSizeKeepingCentre (16, 16));
        ditherLabel.setBounds (row.removeFromLeft (90));
        // Taken from the bottom and then from the right, so Export ends at the right margin and
        // Cancel sits 8 pixels to its left.
        auto buttons = area.removeFromBottom (26);
        exportButton.setBounds (buttons.removeFromRight (90));
        buttons.removeFromRight (8);
        cancel.setBounds (buttons.removeFromRight (90));
    }

private:
    // White on the window's dark face, where the kit's labels default to dark text.
    void addWhiteLabel (juce::Label& label, const juce::String& text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible (label);
    }

    juce::Label title, normaliseLabel, ditherLabel;
    juce::TextEditor name;
    juce::ComboBox format;
    juce::ToggleButton normalise, dither;
    juce::TextButton cancel { "Cancel" }, exportButton { "Export" };
    juce::ScrollBar list { true };
};

// A tab with a caption, as tools subclass it.
class CaptionTab : public gui::Tab
{
public:
    CaptionTab (juce::String captionText, juce::Colour colour)
        : caption (std::move (captionText))
    {
        setTabColour (colour);
    }

    void paintTabContent (juce::Graphics& g, juce::Rectangle<float>& area) override
    {
        g.setColour (juce::Colours::white);
        gfx::setFont (g, gfx::FontStyle::HeaderText);
        g.drawText (caption, area, juce::Justification::centred, false);
    }

private:
    juce::String caption;
};

// A short list scrolled by the kit's bar, wired as the tools wire it.
class ScrolledList : public juce::Component
{
public:
    ScrolledList()
    {
        // The bar just passes on the position it wants. What gets shown is the position that
        // scroll reports through onChange, which updates the bar and the list together, so the two
        // cannot drift apart.
        bar.onScroll = [this] (float p)
        { scroll.setScrollPos (p); };
        scroll.onChange = [this] (float p, float v, float c)
        {
            bar.scrollPos = p;
            bar.setViewPortSize (v);
            bar.setContentSize (c);
            offset = p;
            // The rows are painted by this component, so it has to be repainted itself when the
            // offset changes.
            repaint();
        };
        addAndMakeVisible (bar);
    }

    void paint (juce::Graphics& g) override
    {
        // The 20 pixels left out on the right are the bar's strip; resized uses the same number.
        const auto rows = getLocalBounds().withTrimmedRight (20);
        g.setColour (juce::Colour (0xff2b2b2b));
        g.fillRect (rows);
        gfx::setFont (g, gfx::FontStyle::KeyName);
        // Puts the old clip region back when paint returns.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (rows);
        for (int i = 0; i < 12; ++i)
        {
            // Rows are 24 high and move up by the offset. At 72, row 3 ("Stem 4") lands at 3 * 24
            // - 72 = 0 and is the first one in view; rows 0 to 2 lie above the clip.
            const auto row = juce::Rectangle<float> (0.0f, static_cast<float> (i * 24) - offset, static_cast<float> (rows.getWidth()), 24.0f);
            g.setColour (i % 2 == 0 ? juce::Colour (0xff333333) : juce::Colour (0xff2b2b2b));
            g.fillRect (row);
            g.setColour (juce::Colour (0xffdddddd));
            g.drawText ("Stem " + juce::String (i + 1), row.reduced (8.0f, 0.0f), juce::Justification::centredLeft, false);
        }
    }

    void resized() override
    {
        bar.setBounds (getLocalBounds().removeFromRight (20));
        // Both sizes are set before the position, so that 72 is judged against them. With 12 * 24
        // = 288 of content in a view of 170, 118 pixels are left to scroll. Any resize also puts
        // the list back to 72.
        scroll.setViewPortSize (static_cast<float> (getHeight()));
        scroll.setContentSize (12 * 24.0f);
        scroll.setScrollPos (72.0f);
    }

private:
    ui::ScrollMgr scroll;
    ui::ScrollBar bar;
    // The last position reported by scroll, in pixels; paint subtracts it from each row's y.
    float offset = 0.0f;
};

// Shows the kit's own widgets in groups, several of them in more than one state. resized places
// the widgets and collects a caption for each group, and paint then draws those captions, so paint
// has nothing to write until a layout has run.
class WidgetGallery : public juce::Component
{
public:
    WidgetGallery()
    {
        // Promises that paint covers the whole area, which the opaque fillAll at its start does.
        setOpaque (true);
        for (auto [id, text] : { std::pair { "off", "Off" }, std::pair { "8", "1/8" }, std::pair { "16", "1/16" }, std::pair { "32", "1/32" } })
        {
            snapOff.addItem (id, text);
            snap.addItem (id, text);
        }
        // Both combos get the same items and the same off id. One selects it and the other selects
        // "16", so the picture shows the off state next to a normal one.
        snapOff.setOffValueId ("off");
        snapOff.setSelectedIdLocally ("off");
        snap.setOffValueId ("off");
        snap.setSelectedIdLocally ("16");
        addAndMakeVisible (snapOff);
        addAndMakeVisible (snap);

        for (auto [id, text] : { std::pair { "off", "Off" }, std::pair { "1024", "1" }, std::pair { "512", "1/2" } })
            resolution.addOption (id, text);
        // Selection goes by id and not by the text shown, so "512" brings up the entry labelled
        // 1/2.
        resolution.setSelectedId ("512");
        addAndMakeVisible (resolution);

        velocity.setText ("96", false);
        addAndMakeVisible (velocity);
        // The function turns a value into text with two decimals, the same form as the "-0.25" set
        // below.
        detune.configureSemitoneMode (-2.0f, 2.0f, 0.01f, [] (float v)
                                      { return juce::String (v, 2); });
        detune.setText ("-0.25", false);
        addAndMakeVisible (detune);
        darkName.setText ("Violin I", false);
        addAndMakeVisible (darkName);
        lightName.setTheme (DarkTextEditor::light);
        lightName.setText ("Violin II", false);
        addAndMakeVisible (lightName);

        zoomAtMiddle.setValueRange (0.0f, 100.0f, 50.0f);
        // The value equals the last number of the range call above it; the next wheel gets the
        // same range but a value of 30, which shows the two cases side by side.
        zoomAtMiddle.setValue (50.0f);
        addAndMakeVisible (zoomAtMiddle);
        zoomOff.setValueRange (0.0f, 100.0f, 50.0f);
        zoomOff.setValue (30.0f);
        addAndMakeVisible (zoomOff);
        zoomUpright.setVertical (true);
        zoomUpright.setValue (72.0f);
        addAndMakeVisible (zoomUpright);

        // One tab is toggled and the other left as built, so both states appear.
        notesTab.toggleState();
        addAndMakeVisible (notesTab);
        addAndMakeVisible (curvesTab);
        addAndMakeVisible (list);

        volume.setRange (0.0, 1.0, 0.0);
        volume.setValue (0.7, juce::dontSendNotification);
        addAndMakeVisible (volume);
        pan.setPressedColour (GadgetButton::Colors::lightBlue);
        pan.setValue (0.35, juce::dontSendNotification);
        addAndMakeVisible (pan);
        locked.setValue (0.5, juce::dontSendNotification);
        locked.setEnabled (false);
        addAndMakeVisible (locked);

        checkedBox.setState (ui::CheckBox::checked);
        mixedBox.setState (ui::CheckBox::mixed);
        // uncheckedBox is not given a state above; it is shown as it was constructed.
        for (auto* box : { &checkedBox, &uncheckedBox, &mixedBox })
            addAndMakeVisible (box);

        // Last, so that the layout it triggers finds the widgets configured.
        setSize (560, 330);
    }

    // Lets main open this combo's list once the window is on the desktop.
    ui::Combo& comboToOpen() { return snap; }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff3a3a3a));
        g.setColour (juce::Colour (0xffaaaaaa));
        gfx::setFont (g, gfx::FontStyle::DisplayUnits);
        for (const auto& [text, at] : captions)
            g.drawText (text, at.getX(), at.getY() - 14, 240, 12, juce::Justification::centredLeft, false);
    }

    void resized() override
    {
        // resized can run more than once; without this the captions would pile up with each
        // layout.
        captions.clear();
        // Sets a widget's bounds and, when a caption is given, notes it with the widget's top left
        // corner. Only the first widget of a group passes one, so the heading stands above that
        // widget.
        auto place = [this] (juce::Component& c, juce::Rectangle<int> r, const char* caption = nullptr)
        {
            c.setBounds (r);
            if (caption != nullptr)
                captions.push_back ({ caption, r.getTopLeft() });
        };
        place (snapOff, { 20, 34, 90, 20 }, "COMBOS");
        place (snap, { 120, 34, 90, 20 });
        // Four pixels taller than its neighbours and placed two higher, so the three combos share
        // a centre line at y = 44.
        place (resolution, { 220, 32, 90, 24 });
        place (velocity, { 220, 92, 50, 22 }, "NUMBER AND TEXT FIELDS");
        place (detune, { 280, 92, 60, 22 });
        place (darkName, { 220, 120, 80, 22 });
        place (lightName, { 306, 120, 80, 22 });
        place (zoomAtMiddle, { 20, 150, 140, 20 }, "ZOOM WHEELS");
        place (zoomOff, { 20, 180, 140, 20 });
        place (zoomUpright, { 170, 136, 20, 80 });
        place (notesTab, { 220, 178, 70, 26 }, "TABS");
        place (curvesTab, { 292, 178, 70, 26 });
        place (volume, { 20, 254, 140, 20 }, "SLIDERS");
        place (pan, { 20, 280, 140, 20 });
        place (locked, { 20, 306, 140, 20 });
        place (checkedBox, { 220, 254, 16, 16 }, "CHECK BOXES");
        place (uncheckedBox, { 246, 254, 16, 16 });
        place (mixedBox, { 272, 254, 16, 16 });
        place (list, { 400, 34, 140, 170 }, "SCROLL BAR");
    }

private:
    ui::Combo snapOff, snap;
    gui::Combo resolution;
    gui::NumberEditor velocity, detune;
    DarkTextEditor darkName, lightName;
    gui::Zoomer zoomAtMiddle, zoomOff, zoomUpright;
    CaptionTab notesTab { "Notes", juce::Colour (0xff4f6a80) }, curvesTab { "Curves", juce::Colour (0xff4f6a80) };
    ScrolledList list;
    ui::Slider volume, pan, locked;
    ui::CheckBox checkedBox, uncheckedBox, mixedBox;
    // Each caption's text with the top left corner of its widget. paint draws it 14 pixels higher
    // and 12 high, so a widget at y = 34 has its caption at 20 to 32.
    std::vector<std::pair<juce::String, juce::Point<int>>> captions;
};

// Puts a component on the desktop as a window of its own, with no style flags and so no native
// frame. Staying on top keeps it above the backdrop, and the false brings it to the front without
// taking the keyboard focus. The caller keeps ownership and must keep the component alive while it
// is shown.
void show (juce::Component& c, juce::Point<int> at)
{
    c.setTopLeftPosition (at);
    c.addToDesktop (0);
    c.setVisible (true);
    c.setAlwaysOnTop (true);
    c.toFront (false);
}
} // namespace

// Returns 2 when the folder argument is missing, 1 when the screen could not be composed and 0
// otherwise.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: ui_showcase <output folder>\n";
        return 2;
    }

    // Installed before JUCE starts, so that it is in place before the first window reaches the X
    // server.
    XSetErrorHandler (ignoreXErrors);
    // Declared before the look and the windows, so JUCE shuts down after they have been destroyed.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    NuvLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    // A relative argument is resolved against the working directory; getChildFile takes an
    // absolute path as it is.
    const juce::File outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    outputFolder.createDirectory();

    // Declared outside the block below, whose end destroys the windows while the default look is
    // still alive; the look is reset only after that.
    int result = 0;
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        // Put on the desktop first, so the windows shown later lie in front of it.
        qvdrv::Backdrop backdrop;
        backdrop.setBounds (screen);
        backdrop.addToDesktop (0);
        backdrop.setVisible (true);

        juce::ValueTree toolState ("TEMBREL");
        DemoGadget gadget { GadgetState (toolState) };
        show (gadget, { 60, 60 });

        DemoWindow window;
        show (window, { 700, 90 });

        WidgetGallery gallery;
        show (gallery, { 640, 360 });

        // Runs the message loop for 400 milliseconds. Windows are mapped and painted from
        // messages, so without this nothing would be on screen when the drawer and the list are
        // opened.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        gadget.toggleDrawer();
        gallery.comboToOpen().showPopUpMenu();
        // Another 900 milliseconds, counted from here, for the drawer and the list to appear
        // before the picture is taken.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (900);

        const auto image = qvdrv::composeScreen (screen);

        if (! image.isValid())
        {
            std::cerr << "ui_showcase: could not compose the screen\n";
            result = 1;
        }
        else
        {
            // The strip of 200 by 10 at the gadget's right edge widens the crop on that side,
            // which gives the 170-pixel drawer room. The margin of 20 is then added all round.
            const auto gadgetArea = gadget.getScreenBounds().getUnion (juce::Rectangle<int> (gadget.getScreenBounds().getRight(), gadget.getScreenY(), 200, 10)).expanded (20);
            const auto windowArea = window.getScreenBounds().expanded (20);
            const auto galleryArea = gallery.getScreenBounds().expanded (20);
            qvdrv::writePng (image, outputFolder.getChildFile ("screen.png"));
            // The margin can carry a crop past the edge of the screen, hence the intersection.
            // Desktop positions serve directly as image positions, which matches as long as the
            // display starts at (0, 0).
            qvdrv::writePng (image.getClippedImage (gadgetArea.getIntersection (image.getBounds())), outputFolder.getChildFile ("gadget.png"));
            qvdrv::writePng (image.getClippedImage (windowArea.getIntersection (image.getBounds())), outputFolder.getChildFile ("standard-window.png"));
            qvdrv::writePng (image.getClippedImage (galleryArea.getIntersection (image.getBounds())), outputFolder.getChildFile ("widgets.png"));
            std::cout << "screenshots written to " << outputFolder.getFullPathName() << "\n";
        }

        // Takes the preset list out of the drawer while both still exist. The list is a member of
        // DemoGadget and would otherwise be destroyed before the Gadget2 base that was given its
        // address.
        gadget.setDrawer (nullptr, GadgetDrawer::Orientation::right, -1);
    }

    // lookAndFeel is destroyed when main returns, so JUCE must stop pointing to it first.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return result;
}
