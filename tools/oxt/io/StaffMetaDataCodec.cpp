#include "tools/oxt/io/StaffMetaDataCodec.h"

#include "tools/oxt/io/JsonRead.h"
#include "tools/oxt/io/ShortKeys.h"
#include "tools/oxt/io/TrackStyleOverridesCodec.h"
#include "tools/oxt/model/ReadRules.h"

namespace oxt::score::io
{
namespace
{
    constexpr int schemaVersion = 3;

    constexpr ShortKeyReader::KeyPair keyTable[] = {
        { "schemaVersion", "sv" },
        { "showLane", "shl" },
        { "automationLaneControl", "alc" },
        { "keyEditorHeightMode", "kehm" },
        { "keyEditorFixedHeight", "kefh" },
        { "trackStyle", "ts" },
    };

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
    const juce::var root (object);
    object->setProperty ("sv", schemaVersion);

    if (! allDefault)
    {
        object->setProperty ("shl", metaData.getShowLane().toString());
        object->setProperty ("alc", metaData.getAutomationLaneControl());

        if (metaData.getKeyEditorHeightMode() == HeightMode::Fixed)
            object->setProperty ("kehm", metaData.getKeyEditorHeightMode().toString());

        if (metaData.getKeyEditorFixedHeight() != 0)
            object->setProperty ("kefh", metaData.getKeyEditorFixedHeight());
    }

    if (isJsonObject (style))
        object->setProperty ("ts", style);

    return juce::JSON::toString (root, true, 15);
}

bool StaffMetaDataCodec::load (const juce::var& value, Staff& staff)
{
    juce::var holder;
    auto* object = json::objectFromTextOrObject (value, holder);
    return object != nullptr && loadFromObject (*object, staff);
}

bool StaffMetaDataCodec::loadFromObject (juce::DynamicObject& object, Staff& staff)
{
    const ShortKeyReader reader (object, keyTable);
    const auto version = reader.getProp ("schemaVersion");

    if (version.isVoid() || version.isUndefined())
        return false;

    auto metaData = staff.getOrCreateStaffMetaData();

    if (reader.hasProp ("showLane"))
        metaData.setShowLane (LaneType::fromString (json::readText (reader.getProp ("showLane"))));

    if (reader.hasProp ("automationLaneControl"))
        metaData.setAutomationLaneControl (json::readInt (reader.getProp ("automationLaneControl")));

    if (reader.hasProp ("keyEditorHeightMode"))
        metaData.setKeyEditorHeightMode (HeightMode::fromString (json::readText (reader.getProp ("keyEditorHeightMode"))));

    if (reader.hasProp ("keyEditorFixedHeight"))
        metaData.setKeyEditorFixedHeight (json::readInt (reader.getProp ("keyEditorFixedHeight")));

    if (auto* style = reader.getProp ("trackStyle").getDynamicObject())
        TrackStyleOverridesCodec::loadObject (*style, staff);

    return true;
}
} // namespace oxt::score::io
