// Paints the small tools' windows in the kit's look and writes each as a PNG
// into the folder given: tembrel.png and brevon.png; and Brevon's exported
// diagrams of chords whose labels need room, as the host turns them upright
// (brevon-diagrams.png), with the window on one up the fingerboard
// (brevon-position.png).

#include "tools/brv/svg/BrvSvgBuilder.h"
#include "tools/brv/window/BrvGadget.h"
#include "tools/tb/window/TbGadget.h"

#include "tests/tools/showcase/BrvShowcaseDiagram.h"
#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

#include <iostream>

namespace
{
struct IdleTembrel : tb::ITembrel
{
    void fetchAndWrite() override {}
    void closeGadget() override {}
};

// Brevon with an F major diagram, its bass note and three library items.
bool writeBrevon (const juce::File& folder)
{
    brv::BrvState state;
    const auto fingering = qvshow::brevonShowcaseFingering();
    state.setFingeringText (fingering.toString());
    brv::BrvLibraryState library;
    for (const auto* name : { "F", "G7", "Cmaj7" })
    {
        brv::BrvLibraryState::ItemList::Item item;
        item.setStoreName (name);
        item.setFingeringText (fingering.toString());
        library.getOrCreateItemList().addItem (item);
    }
    brv::BrvGadget gadget (state, library);
    return qvdrv::writeSnapshot (gadget, folder.getChildFile ("brevon.png"));
}

// The diagrams as placed in the score: the document drawn by the kit's SVG
// reader, turned a quarter back as the host turns the graphic, three pixels
// a unit, side by side on white; then the window on the last of them.
bool writeBrevonDiagrams (const juce::File& folder)
{
    constexpr int scale = 3, gap = 12;
    const auto diagrams = qvshow::brevonLabelChords();
    juce::Image image (juce::Image::RGB, (int) diagrams.size() * (100 * scale + gap) + gap, 240 * scale + 2 * gap, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xffd8d8d8));
    for (size_t i = 0; i < diagrams.size(); ++i)
    {
        const auto x = gap + (int) i * (100 * scale + gap);
        g.setColour (juce::Colours::white);
        g.fillRect (x, gap, 100 * scale, 240 * scale);
        const auto xml = juce::XmlDocument::parse (brv::BrvSvgBuilder().buildDiagram (diagrams[i], brv::BrvDiagramSize::Default));
        const auto drawable = xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
        if (drawable == nullptr)
            return false;
        drawable->draw (g, 1.0f, juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi).translated (0.0f, 240.0f).scaled ((float) scale).translated ((float) x, (float) gap));
    }
    if (! qvdrv::writePng (image, folder.getChildFile ("brevon-diagrams.png")))
        return false;

    brv::BrvState state;
    state.setFingeringText (diagrams.back().toString());
    brv::BrvLibraryState library;
    brv::BrvGadget gadget (state, library);
    return qvdrv::writeSnapshot (gadget, folder.getChildFile ("brevon-position.png"));
}
} // namespace

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "tools_showcase", "<output folder>", [] (const juce::File& folder)
                               {
        folder.createDirectory();
        IdleTembrel owner;
        tb::TbState state;
        state.getTree().setProperty (tb::ids::jumpToClosestWeight, 0.35f, nullptr);
        state.getTree().setProperty (tb::ids::jumpToFifthWeight, 0.8f, nullptr);
        state.getTree().setProperty (tb::ids::jumpToOctaveWeight, 0.5f, nullptr);
        tb::TbGadget gadget (owner, state);
        gadget.setSize (gadget.getViewWidth(), gadget.getViewHeight());
        if (! qvdrv::writeSnapshot (gadget, folder.getChildFile ("tembrel.png")))
            return 1;
        if (! writeBrevon (folder) || ! writeBrevonDiagrams (folder))
            return 1;
        std::cout << "tool windows written to " << folder.getFullPathName() << "\n";
        return 0; });
}
