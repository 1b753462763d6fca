/*
 * Turns a staff's view settings and track style into compact JSON and reads such text back. encode
 * takes the style object from TrackStyleOverridesCodec and the settings from the staff metadata,
 * and leaves out much of what is at its default. load accepts text or an object and hands it to
 * loadFromObject, which applies the keys that are present. A setting that encode left out
 * therefore keeps its current value on load; it does not go back to its default.
 */
#include "tools/oxt/io/StaffMetaDataCodec.h"

#include "tools/oxt/io/StaffMetaDataKeys.h"
#include "tools/oxt/io/TrackStyleOverridesCodec.h"
#include "tools/oxt/model/ReadRules.h"

namespace oxt::score::io
{
namespace
{
    constexpr int schemaVersion = 3;

    namespace key = staffKey;

    // Every setting at its default: then only the track style is worth storing.
    bool isAllDefault (const StaffMetaData& metaData)
    {
        return metaData.getShowLane() == LaneType::None
               && metaData.getAutomationLaneControl() == 0
               && metaData.getKeyEditorHeightMode() == HeightMode::AutoFit
               && metaData.getKeyEditorFixedHeight() == 0;
    }
} // namespace

juce::String StaffMetaDataCodec::encode (Staff staff)
{
    const auto metaData = staff.getOrCreateStaffMetaData();
    const auto style = TrackStyleOverridesCodec::encodeObject (staff);
    const auto allDefault = isAllDefault (metaData);

    if (allDefault && ! isJsonObject (style))
        return {};

    auto* object = new juce::DynamicObject();
    // The var holds a reference to the new object from here on, so no path out has to delete it.
    const juce::var root (object);
    object->setProperty (key::schemaVersion.shortForm, schemaVersion);

    // One setting off its default brings the lane and the automation control along, even if those
    // are at theirs. AutoFit with a fixed height of 80 writes "shl", "alc" and "kefh", but no
    // "kehm".
    if (! allDefault)
    {
        object->setProperty (key::showLane.shortForm, metaData.getShowLane().toString());
        object->setProperty (key::automationLaneControl.shortForm, metaData.getAutomationLaneControl());

        if (metaData.getKeyEditorHeightMode() == HeightMode::Fixed)
            object->setProperty (key::keyEditorHeightMode.shortForm, metaData.getKeyEditorHeightMode().toString());

        if (metaData.getKeyEditorFixedHeight() != 0)
            object->setProperty (key::keyEditorFixedHeight.shortForm, metaData.getKeyEditorFixedHeight());
    }

    if (isJsonObject (style))
        object->setProperty (key::trackStyle.shortForm, style);

    return juce::JSON::toString (root, true, 15);
}

bool StaffMetaDataCodec::load (const juce::var& value, Staff& staff)
{
    // Lives until the function returns, past the last use of the raw pointer, which owns nothing
    // itself.
    juce::var holder;
    auto* object = json::objectFromTextOrObject (value, holder);
    return object != nullptr && loadFromObject (*object, staff);
}

bool StaffMetaDataCodec::loadFromObject (juce::DynamicObject& object, Staff& staff)
{
    const ShortKeyReader reader (object, key::staffMetaData);
    const auto version = reader.getProp (key::schemaVersion);

    // The version only has to be there; its value is not compared. Without it the return comes
    // before any metadata node is created, so the staff stays as it was.
    if (version.isVoid() || version.isUndefined())
        return false;

    auto metaData = staff.getOrCreateStaffMetaData();

    if (reader.hasProp (key::showLane))
        metaData.setShowLane (LaneType::fromString (json::readText (reader.getProp (key::showLane))));

    if (reader.hasProp (key::automationLaneControl))
        metaData.setAutomationLaneControl (json::readInt (reader.getProp (key::automationLaneControl)));

    if (reader.hasProp (key::keyEditorHeightMode))
        metaData.setKeyEditorHeightMode (HeightMode::fromString (json::readText (reader.getProp (key::keyEditorHeightMode))));

    if (reader.hasProp (key::keyEditorFixedHeight))
        metaData.setKeyEditorFixedHeight (json::readInt (reader.getProp (key::keyEditorFixedHeight)));

    // A style that is absent or is no object is passed over, and the load still counts as done.
    if (auto* style = reader.getProp (key::trackStyle).getDynamicObject())
        TrackStyleOverridesCodec::loadObject (*style, staff);

    return true;
}
} // namespace oxt::score::io
