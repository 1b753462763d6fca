// Opens a gadget (head, drawer, buttons, knob, LEDs, main button) and a
// standard window with the stock widgets in the kit's look on the display,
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
    return 0;
}

class Backdrop : public juce::Component
{
public:
    Backdrop() { setOpaque (true); }

    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9dde2), 0.0f, 0.0f, juce::Colour (0xffaab2bb), 0.0f, static_cast<float> (getHeight()), false));
        g.fillAll();
    }
};

class PresetList : public juce::Component
{
public:
    PresetList()
    {
        const char* names[] = { "Walking", "Two-feel", "Latin", "Ballad" };
        for (auto* name : names)
        {
            auto* button = buttons.add (new GadgetButton());
            button->text = name;
            button->clickOnPress = false;
            addAndMakeVisible (button);
        }
        buttons[0]->setPressed (true);
        buttons[0]->onColour = GadgetButton::Colors::lightGreen;
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xffdddddd));
        gfx::setFont (g, gfx::FontStyle { 14 });
        g.drawText ("PRESETS", getLocalBounds().removeFromTop (34).reduced (14, 8), juce::Justification::centredLeft, false);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (14, 0).withTrimmedTop (34);
        for (auto* button : buttons)
            button->setBounds (area.removeFromTop (30).withTrimmedBottom (6));
    }

private:
    juce::OwnedArray<GadgetButton> buttons;
};

class DemoGadget : public Gadget2
{
public:
    explicit DemoGadget (GadgetState placement)
        : Gadget2 (std::move (placement))
    {
        setBodyWidth (330);
        setBodyHeight (236);
        setHeadVisible (true);
        setGradient (juce::Colour (0xff4f6a80), juce::Colour (0xff24313c));
        setOverlayColor (juce::Colour (0xfffefefe));

        mainButton.setBgGradient (juce::ColourGradient (juce::Colour (0xfff7931e), 60.0f, 8.0f, juce::Colour (0xffb4530a), 60.0f, 113.0f, false));
        addAndMakeVisible (mainButton);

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
        presetsButton.setPressed (true);
        addAndMakeVisible (presetsButton);

        setDrawer (&presets, GadgetDrawer::Orientation::right, 170);
    }

    void afterResized() override
    {
        const auto client = getBodyClientArea().toNearestInt();
        mainButton.setBounds (client.getX() - 4, client.getY() + 36, 146, 148);

        auto right = client.withTrimmedLeft (150).withTrimmedTop (44);
        knob.setBounds (right.getX() + 6, right.getY(), 56, 56);
        busyLed.setBounds (right.getX() + 80, right.getY() + 4, 22, 22);
        errorLed.setBounds (right.getX() + 118, right.getY() + 4, 22, 22);

        auto buttons = right.withTrimmedTop (76);
        walk.setBounds (buttons.removeFromTop (26).removeFromLeft (74));
        chromatic.setBounds (walk.getBounds().translated (80, 0).withWidth (84));
        buttons.removeFromTop (8);
        apply.setBounds (buttons.removeFromTop (26).removeFromLeft (74));
        presetsButton.setBounds (apply.getBounds().translated (80, 0).withWidth (84));

        const auto headArea = getHeadClientArea().toNearestInt();
        headLed.setBounds (headArea.getRight() - 60, headArea.getCentreY() - 11, 22, 22);
    }

    void paintOverlays (juce::Graphics& g) override
    {
        g.setColour (getOverlayColor());
        paintOverlayTitle (g, "Walk");

        const auto headArea = getHeadClientArea().reduced (10.0f, 0.0f);
        gfx::setFont (g, gfx::FontStyle { 27 });
        g.drawText ("Tembrel", headArea, juce::Justification::centredLeft, false);

        g.setColour (getOverlayColor().withAlpha (0.7f));
        gfx::setFont (g, gfx::FontStyle { 18 });
        const auto right = getBodyClientArea().withTrimmedLeft (150.0f).withTrimmedTop (102.0f);
        g.drawText ("SWING", right.getX() + 6.0f, right.getY(), 56.0f, 10.0f, juce::Justification::centred, false);
        g.drawText ("BUSY", right.getX() + 74.0f, right.getY(), 34.0f, 10.0f, juce::Justification::centred, false);
        g.drawText ("ERROR", right.getX() + 112.0f, right.getY(), 34.0f, 10.0f, juce::Justification::centred, false);
    }

private:
    juce::ValueTree knobState { "TEMBREL" };
    GadgetMainButton mainButton;
    GadgetKnob knob;
    GadgetLed headLed, busyLed, errorLed;
    GadgetButton walk, chromatic, apply, presetsButton;
    PresetList presets;
};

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

        list.setRangeLimits (0.0, 100.0);
        list.setCurrentRange (20.0, 30.0);
        addAndMakeVisible (list);

        setSize (380, 230);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (18);
        title.setBounds (area.removeFromTop (24).withTrimmedRight (30));
        area.removeFromTop (10);
        list.setBounds (area.removeFromRight (16));
        area.removeFromRight (12);
        name.setBounds (area.removeFromTop (24));
        area.removeFromTop (8);
        format.setBounds (area.removeFromTop (24));
        area.removeFromTop (10);
        auto row = area.removeFromTop (20);
        normalise.setBounds (row.removeFromLeft (18).withSizeKeepingCentre (16, 16));
        normaliseLabel.setBounds (row.removeFromLeft (90));
        dither.setBounds (row.removeFromLeft (18).withSizeKeepingCentre (16, 16));
        ditherLabel.setBounds (row.removeFromLeft (90));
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

void show (juce::Component& c, juce::Point<int> at)
{
    c.setTopLeftPosition (at);
    c.addToDesktop (0);
    c.setVisible (true);
    c.setAlwaysOnTop (true);
    c.toFront (false);
}

// The desktop as a compositor shows it: every window on it, back to front.
juce::Image composeScreen (juce::Rectangle<int> screen)
{
    juce::Image image (juce::Image::RGB, screen.getWidth(), screen.getHeight(), true);
    juce::Graphics g (image);
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);
        if (! window->isVisible())
            continue;
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (window->getScreenPosition() - screen.getPosition());
        window->paintEntireComponent (g, true);
    }
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: ui_showcase <output folder>\n";
        return 2;
    }

    XSetErrorHandler (ignoreXErrors);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    NuvLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    const juce::File outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    outputFolder.createDirectory();

    int result = 0;
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        Backdrop backdrop;
        backdrop.setBounds (screen);
        backdrop.addToDesktop (0);
        backdrop.setVisible (true);

        juce::ValueTree toolState ("TEMBREL");
        DemoGadget gadget { GadgetState (toolState) };
        show (gadget, { 60, 60 });

        DemoWindow window;
        show (window, { 700, 90 });

        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        gadget.toggleDrawer();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (900);

        const auto image = composeScreen (screen);

        if (! image.isValid())
        {
            std::cerr << "ui_showcase: could not compose the screen\n";
            result = 1;
        }
        else
        {
            const auto gadgetArea = gadget.getScreenBounds().getUnion (juce::Rectangle<int> (gadget.getScreenBounds().getRight(), gadget.getScreenY(), 200, 10)).expanded (20);
            const auto windowArea = window.getScreenBounds().expanded (20);
            writePng (image, outputFolder.getChildFile ("screen.png"));
            writePng (image.getClippedImage (gadgetArea.getIntersection (image.getBounds())), outputFolder.getChildFile ("gadget.png"));
            writePng (image.getClippedImage (windowArea.getIntersection (image.getBounds())), outputFolder.getChildFile ("standard-window.png"));
            std::cout << "screenshots written to " << outputFolder.getFullPathName() << "\n";
        }

        gadget.setDrawer (nullptr, GadgetDrawer::Orientation::right, -1);
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return result;
}
