/*
 * Turns a dragged note's place into JSON text and back, so that Note can keep it in a single
 * property.
 */
#include "tools/oxt/model/NotePreviewInfo.h"
#include "tools/oxt/model/ReadRules.h"

namespace oxt
{
namespace
{
    const juce::Identifier previewBarId { "previewBarId" };
    const juce::Identifier previewPos { "previewPos" };
    const juce::Identifier previewDur { "previewDur" };
} // namespace

NotePreviewInfo::NotePreviewInfo (int barIdToUse, int posToUse, int durToUse)
    : barId (barIdToUse), pos (posToUse), dur (juce::jmax (1, durToUse))
{
}

juce::String NotePreviewInfo::toString() const
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty (previewBarId, barId);
    object->setProperty (previewPos, pos);
    object->setProperty (previewDur, dur);
    // The var takes over the released object and deletes it through its reference count.
    return juce::JSON::toString (juce::var (object.release()), false, 15);
}

NotePreviewInfo NotePreviewInfo::fromString (juce::StringRef text)
{
    if (text.isEmpty())
        return {};

    // A failed parse becomes a void var, which the object test below turns away.
    const auto parsed = text::parseOutsideJson (text).valueOr ({});

    if (! isJsonObject (parsed))
        return {};

    // An object with no known keys gives (0, 0, 1), since this constructor raises the duration;
    // the default-built results above keep 0.
    return { intFromVar (parsed[previewBarId]),
             intFromVar (parsed[previewPos]),
             intFromVar (parsed[previewDur]) };
}
} // namespace oxt
