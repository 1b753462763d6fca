/*
 * Copies a staff's background colour, initials and icon id between its overrides node and a JSON
 * object with short keys. Each property is handled by itself, so an absent one is neither written
 * nor changed. Colours are brought to one form on writing and on reading; the other two pass
 * through as plain text.
 */
#include "tools/oxt/io/TrackStyleOverridesCodec.h"

#include "tools/oxt/io/StaffMetaDataKeys.h"
#include "tools/oxt/model/Ids.h"

#include <juce_graphics/juce_graphics.h>

namespace oxt::score::io
{
namespace
{
    namespace key = staffKey;

    // Colours pass through JUCE's text form both ways, so that a stored
    // colour is always in the written form (lower-case hex, no leading zeros).
    juce::String colourRoundTrip (const juce::String& text)
    {
        // "FF00AA10" becomes "ff00aa10", and "00ff0000" becomes "ff0000".
        return juce::Colour::fromString (text).toString();
    }
} // namespace

juce::var TrackStyleOverridesCodec::encodeObject (Staff staff)
{
    const auto metaData = staff.findStaffMetaData();
    const auto overrides = metaData ? metaData->findTrackStyleOverrides() : std::nullopt;

    if (! overrides)
        return {};

    const auto node = overrides->getValueTree();

    // A node with none of the three counts as no style, which lets StaffMetaDataCodec::encode
    // still return the empty text.
    if (! node.hasProperty (ids::backgroundColor) && ! node.hasProperty (ids::initials) && ! node.hasProperty (ids::iconId))
        return {};

    auto* object = new juce::DynamicObject();
    const juce::var result (object);

    if (node.hasProperty (ids::backgroundColor))
        object->setProperty (key::backgroundColor.shortForm, colourRoundTrip (node[ids::backgroundColor].toString()));

    if (node.hasProperty (ids::initials))
        object->setProperty (key::initials.shortForm, node[ids::initials].toString());

    if (node.hasProperty (ids::iconId))
        object->setProperty (key::iconId.shortForm, node[ids::iconId].toString());

    return result;
}

void TrackStyleOverridesCodec::loadObject (juce::DynamicObject& object, Staff& staff)
{
    // The nodes are created even if the object has none of the keys; encodeObject treats such a
    // bare node as no style.
    auto node = staff.getOrCreateStaffMetaData().getOrCreateTrackStyleOverrides().getValueTree();
    const ShortKeyReader reader (object, key::trackStyleOverrides);

    if (reader.hasProp (key::backgroundColor))
        node.setProperty (ids::backgroundColor, colourRoundTrip (reader.getProp (key::backgroundColor).toString()), nullptr);

    if (reader.hasProp (key::initials))
        node.setProperty (ids::initials, reader.getProp (key::initials).toString(), nullptr);

    if (reader.hasProp (key::iconId))
        node.setProperty (ids::iconId, reader.getProp (key::iconId).toString(), nullptr);
}
} // namespace oxt::score::io
