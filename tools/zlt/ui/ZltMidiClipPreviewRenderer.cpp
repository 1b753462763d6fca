/*
 * Draws a clip payload into an image the caller supplies, in two passes. First the payload is
 * flattened into note spans together with the end of the time axis, whichever of its two forms it
 * has. Then the spans' pitch range fixes the row height, and a note becomes one filled rectangle.
 * A payload that yields no notes leaves just the background.
 */
#include "tools/zlt/ui/ZltMidiClipPreviewRenderer.h"

#include "tools/zlt/payload/PayloadKeys.h"
#include "tools/zlt/payload/ScorePayload.h"
#include "tools/zlt/ui/Constants.h"

#include <algorithm>
#include <vector>

namespace zlt
{
namespace
{
void collectSpans (const juce::var& payload, std::vector<ZltMidiClipPreviewRenderer::NoteSpan>& spans, double& maxEnd)
{
    if (! payload.isObject())
        return;
    const auto add = [&] (double start, double end, int pitch)
    {
        spans.push_back ({ start, end, pitch });
        maxEnd = std::max (maxEnd, end);
    };
    if (isExportScorePayload (payload))
    {
        // Notes are placed in time through the bar table, so when it cannot be built no span is
        // added and the picture stays plain.
        const auto bars = buildScorePayloadBarTable (payload[keys::barList]);
        if (! bars.ok())
            return;
        // Starting from the length of all bars keeps empty bars at the end visible as blank space;
        // add can still push the end further.
        maxEnd = bars->totalMidiTicks;
        if (const auto* staves = payload[keys::staffList].getArray())
            for (const auto& staff : *staves)
                if (staff.isObject())
                    forEachNoteInStaffBarList (staff[keys::staffBarList], bars->table, bars->index, add);
        return;
    }
    if (payload[keys::staffList].isArray())
        forEachNoteInFlatImportStaffList (payload[keys::staffList], add);
}
} // namespace

void ZltMidiClipPreviewRenderer::renderToImage (const juce::var& payload, juce::Image& image, juce::Colour background)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    if (! image.isValid() || width <= 0 || height <= 0)
        return;
    juce::Graphics g (image);
    g.fillAll (background);

    std::vector<NoteSpan> spans;
    spans.reserve (512);
    double maxEnd = 0.0;
    collectSpans (payload, spans, maxEnd);
    if (spans.empty())
        return;

    int low = 127;
    int high = 0;
    for (const auto& span : spans)
    {
        low = std::min (low, span.pitch);
        high = std::max (high, span.pitch);
    }
    // Widens the range to 8 rows, then shifts it back inside 0 to 127. Pitches 60 to 62 give extra
    // 5, so 58 to 65; a lone pitch 0 gives -3 to 4, shifted to 0 to 7.
    if (high - low < 7)
    {
        const int extra = 7 - (high - low);
        low -= extra / 2;
        high += extra - extra / 2;
        if (low < 0)
        {
            high -= low;
            low = 0;
        }
        else if (high > 127)
        {
            low -= high - 127;
            high = 127;
        }
    }

    const float rowHeight = (float) height / (float) (high - low + 1);
    // Avoids a division by zero when the notes all end at 0.
    const double total = std::max (maxEnd, 1.0);
    g.setColour (Constants::kDraggerNoteColor);
    for (const auto& span : spans)
    {
        auto x1 = (float) (span.start / total * width);
        const auto x2 = (float) (span.end / total * width);
        // Every note at least one pixel wide, a zero-length one included.
        auto right = x2 > x1 ? x2 : x1 + 1.0f;
        x1 = juce::jlimit (0.0f, (float) width, x1);
        right = juce::jlimit (0.0f, (float) width, right);
        g.fillRect (x1, (float) (high - span.pitch) * rowHeight, right - x1, rowHeight);
    }
}
} // namespace zlt
