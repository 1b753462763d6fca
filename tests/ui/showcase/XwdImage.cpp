/*
 * Decodes a screen dump held wholly in memory into a juce::Image. The header is read first and
 * checked for format, depth and size, and a failed check returns an invalid image before anything
 * is drawn. Each pixel is then assembled from its bytes and split into channels by the header's
 * own masks.
 */
#include "tests/ui/showcase/XwdImage.h"

namespace qvtest
{
namespace
{
// The fields of the XWD header that matter here, by their 32-bit slot.
enum HeaderField
{
    headerSize = 0,
    pixmapFormat = 2,
    pixmapWidth = 4,
    pixmapHeight = 5,
    byteOrder = 7,
    bitsPerPixel = 11,
    bytesPerLine = 12,
    redMask = 14,
    greenMask = 15,
    blueMask = 16,
    colourCount = 19,
    fieldCount = 25
};

constexpr juce::uint32 kZPixmap = 2;
constexpr int kColourEntrySize = 12;

// Counts the zero bits below the mask's lowest set bit, so 0x00ff0000 gives 16. A zero mask gives
// 0; without that test the loop would never end.
int shiftOf (juce::uint32 mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace

juce::Image readXwd (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() < fieldCount * 4)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    juce::uint32 header[fieldCount];
    // Header words are big-endian whatever byteOrder holds; that field governs only the pixel
    // bytes.
    for (int i = 0; i < fieldCount; ++i)
        header[i] = juce::ByteOrder::bigEndianInt (bytes + 4 * i);

    const auto width = static_cast<int> (header[pixmapWidth]);
    const auto height = static_cast<int> (header[pixmapHeight]);
    const auto bpp = header[bitsPerPixel];
    const auto stride = static_cast<size_t> (header[bytesPerLine]);
    // Pixels follow the header and the colour table: a 100-byte header with 256 entries puts them
    // at 100 + 256 * 12 = 3172.
    const size_t offset = header[headerSize] + static_cast<size_t> (header[colourCount]) * kColourEntrySize;

    if (header[pixmapFormat] != kZPixmap || (bpp != 24 && bpp != 32) || width <= 0 || height <= 0
        || offset + stride * static_cast<size_t> (height) > data.getSize())
        return {};

    const bool littleEndian = header[byteOrder] == 0;
    const int bytesPerPixel = static_cast<int> (bpp / 8);
    const juce::uint32 masks[3] = { header[redMask], header[greenMask], header[blueMask] };

    // The image need not be cleared, since the loops write every pixel.
    juce::Image image (juce::Image::RGB, width, height, false);
    juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto* row = bytes + offset + stride * static_cast<size_t> (y);
        for (int x = 0; x < width; ++x)
        {
            const auto* p = row + x * bytesPerPixel;
            juce::uint32 pixel = 0;
            // With three bytes, the first is shifted by 0 when little-endian and by 16 when
            // big-endian.
            for (int b = 0; b < bytesPerPixel; ++b)
                pixel |= static_cast<juce::uint32> (p[b]) << (8 * (littleEndian ? b : bytesPerPixel - 1 - b));

            juce::uint8 channel[3];
            for (int c = 0; c < 3; ++c)
                channel[c] = static_cast<juce::uint8> ((pixel & masks[c]) >> shiftOf (masks[c]));
            out.setPixelColour (x, y, juce::Colour (channel[0], channel[1], channel[2]));
        }
    }
    return image;
}
} // namespace qvtest
