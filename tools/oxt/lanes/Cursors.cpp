/*
 * Finds the picture and hot spot of a cursor kind and builds the mouse cursor from them. Most
 * kinds are rows of a table naming an embedded vector resource; the scissors are drawn by code and
 * the hand comes from the system. A kind that yields no valid image ends as the normal arrow.
 */
#include "tools/oxt/lanes/Cursors.h"

#include "resources/EmbeddedResources.h"
#include "tools/oxt/lanes/Icons.h"
#include "ui/gfx/Images.h"

namespace oxt::cursors
{
namespace
{
    struct Picture
    {
        // Null marks a kind that has no picture of its own.
        const char* name;
        int width, height;
        // In pixels from the picture's top left corner.
        juce::Point<int> hotSpot;
    };

    // The pictures of the image kinds 1 to 12 (8 is the system's hand).
    const Picture* pictureOf (Type type)
    {
        // Indexed by type - 1, so the rows must follow the enum's order: Pencil (4) is row 3, and
        // the null row 7 holds PointingHand's place.
        static const Picture pictures[] = {
            { "leftResize", 30, 30, { 15, 15 } },
            { "rightResize", 30, 31, { 15, 15 } },
            { "leftRightResize", 30, 30, { 15, 15 } },
            { "pencil", 30, 30, { 4, 28 } },
            { "crayon", 30, 30, { 5, 25 } },
            { "eraser", 30, 30, { 14, 25 } },
            { "lasso", 30, 30, { 15, 15 } },
            { nullptr, 0, 0, {} },
            { "phantom", 30, 30, { 4, 28 } },
            { "chomp", 30, 30, { 4, 28 } },
            { "hitPointer", 30, 30, { 4, 28 } },
            { "vertical_resize", 30, 30, { 15, 15 } },
        };
        // The range is tested before the table is read, as Normal (0) would index row -1.
        if (type < LeftResize || type > VerticalResize || pictures[type - 1].name == nullptr)
            return nullptr;
        return &pictures[type - 1];
    }

    // The pictures are drawn as vector resources and rendered at their
    // pixel size once, then kept.
    juce::Image render (const Picture& picture)
    {
        const auto key = juce::String ("oxt/cursors/") + picture.name + ".svg";
        return Images::keep (key + " fitted", [&picture, &key]
                             {
                                 // Cleared to transparent, so whatever the drawing leaves
                                 // uncovered stays see-through.
                                 juce::Image image (juce::Image::ARGB, picture.width, picture.height, true);
                                 const auto bytes = resources::load (key.toStdString());
                                 if (auto drawable = juce::Drawable::createFromImageData (bytes.data(), bytes.size()))
                                 {
                                     juce::Graphics g (image);
                                     // Stretching fills the exact pixel size, which the hot spots
                                     // are measured in.
                                     drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
                                 }
                                 return image;
                             });
    }

    const juce::Image& scissorsImage()
    {
        static const juce::Image image = icons::makeScissorsImage (30, juce::Colours::white, juce::Colours::black);
        return image;
    }
} // namespace

juce::Image getImage (Type type)
{
    // Scissors (13) lies past the table's last row, so it is handled before the lookup.
    if (type == Scissors)
        return scissorsImage();
    if (const auto* picture = pictureOf (type))
        return render (*picture);
    return {};
}

juce::Point<int> getHotSpot (Type type)
{
    if (type == Scissors)
        return { 15, 12 };
    if (const auto* picture = pictureOf (type))
        return picture->hotSpot;
    return {};
}

juce::MouseCursor get (Type type)
{
    // Without this test the hand, having no picture, would fall through to the arrow below.
    if (type == PointingHand)
        return juce::MouseCursor::PointingHandCursor;

    const auto image = getImage (type);
    if (! image.isValid())
        return juce::MouseCursor::NormalCursor;

    const auto hotSpot = getHotSpot (type);
    return juce::MouseCursor (image, hotSpot.x, hotSpot.y);
}
} // namespace oxt::cursors
