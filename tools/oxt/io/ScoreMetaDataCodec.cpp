/*
 * Writes a score's key editor state and audio track list as one line of JSON and reads such text
 * back into the score. The writer fills in missing state nodes before it reads them, so each
 * setting has a place to come from. The reader first checks that a version and a key editor object
 * are there, then applies the keys it finds one by one, so a setting absent from the text keeps
 * its current value. Audio tracks are merged by id, while a media list, which is read but not
 * written here, replaces the registry's content.
 */
#include "tools/oxt/io/ScoreMetaDataCodec.h"

#include "tools/oxt/io/ScoreMetaDataKeys.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/ReadRules.h"
#include "tools/oxt/model/SnapSettings.h"

namespace oxt::score::io
{
namespace
{
    // The number is only written. The reader asks whether the key is present and does not compare
    // its value, so raising it does not make older texts unreadable.
    constexpr int schemaVersion = 3;

    namespace key = metaDataKey;

    juce::var newObject()
    {
        // The var holds a counted reference to the new object, so the pointers taken from it below
        // stay valid as long as the var or a copy of it lives.
        return juce::var (new juce::DynamicObject());
    }

    double storedFloat (const juce::ValueTree& tree, const juce::Identifier& property, float fallback)
    {
        // The round trip through float limits the text to float precision, even if the tree holds
        // a double: 0.1 comes out as about 0.1000000015. The fallback is used only when the
        // property is missing.
        return static_cast<double> (static_cast<float> (tree.getProperty (property, fallback)));
    }

    // openNearMouse: a JSON boolean as it says, an integer as non-zero, and
    // any other value (a float, a text) as true.
    bool readOpenNearMouse (const juce::var& value)
    {
        // So 0 gives false and -1 gives true, while 0.0 and the text "false" both fall through to
        // true.
        if (value.isBool() || value.isInt() || value.isInt64())
            return static_cast<bool> (value);

        return true;
    }

    std::optional<Track> findAudioTrack (const juce::ValueTree& trackList, const juce::String& trackId)
    {
        // Other kinds of track are passed over even if their id matches, so the text can never
        // claim one of them.
        for (const auto& node : trackList)
            if (Track track (node); track.isAudio() && track.getId() == trackId)
                return track;

        return std::nullopt;
    }

    // The audio tracks keep the order they are listed in. A new audio track
    // goes first in the track list, so each one is moved behind the audio
    // track loaded before it; otherwise every store and load would reverse
    // the user's order.
    void loadAudioTracks (const juce::Array<juce::var>& entries, Score& score)
    {
        auto trackList = score.getTrackList();
        // The place for the next new track. With the list [S, A], S not being audio, and the
        // entries A, B, C: A is found at 1, so this becomes 2; B is added and moved to 2, C to 3,
        // giving [S, A, B, C].
        auto nextIndex = 0;

        for (const auto& entry : entries)
        {
            if (! isJsonObject (entry))
                continue;

            const auto trackId = json::readText (entry[key::id]);
            const auto name = json::readText (entry[key::name]);

            if (trackId.isNotEmpty())
            {
                // A known track keeps its place and its name and only sets where the next new one
                // goes. An id listed twice finds the track made for its first entry, so no second
                // one appears.
                if (const auto existing = findAudioTrack (trackList, trackId))
                {
                    nextIndex = trackList.indexOf (existing->getValueTree()) + 1;
                    continue;
                }
            }

            auto track = score.addAudioTrack (name.isEmpty() ? juce::String ("Audio") : name);

            // The stored id replaces the one the new track came with, because the sidecar names
            // each track's file after its id and would not find the clips otherwise.
            if (trackId.isNotEmpty())
                track.getValueTree().setProperty (ids::id, trackId, nullptr);

            // The index is looked up after the insertion, since adding the track has shifted the
            // others.
            trackList.moveChild (trackList.indexOf (track.getValueTree()), nextIndex, nullptr);
            ++nextIndex;
        }
    }
} // namespace

juce::String ScoreMetaDataCodec::encode (Score score)
{
    auto keyEditorState = score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
    const auto keyEditorTree = keyEditorState.getValueTree();
    const auto cameraTree = keyEditorState.getOrCreateCameraState().getValueTree();
    const SnapSettings snapSettings (keyEditorState.getOrCreateSnapSettings());

    auto camera = newObject();
    camera.getDynamicObject()->setProperty (key::zoomX, storedFloat (cameraTree, ids::zoomX, CameraState::defaultZoomX));
    camera.getDynamicObject()->setProperty (key::scrollX, storedFloat (cameraTree, ids::scrollX, 0.0f));

    auto snap = newObject();
    // A missing property reads as a void var, which converts to false.
    snap.getDynamicObject()->setProperty (key::enabled, static_cast<bool> (snapSettings.getValueTree()[ids::enabled]));
    snap.getDynamicObject()->setProperty (key::quantizeValue, snapSettings.getQuantizeValue().toString());

    auto keyEditor = newObject();
    auto* ke = keyEditor.getDynamicObject();
    ke->setProperty (key::openNearMouse, static_cast<bool> (keyEditorTree[ids::openNearMouse]));
    ke->setProperty (key::windowState, keyEditorTree[ids::windowState].toString());
    ke->setProperty (key::globalVerticalZoom, storedFloat (keyEditorTree, ids::globalVerticalZoom, 1.0f));
    ke->setProperty (key::activeTool, keyEditorState.getActiveTool().toString());
    ke->setProperty (key::camera, camera);
    ke->setProperty (key::snap, snap);

    auto root = newObject();
    root.getDynamicObject()->setProperty (key::schemaVersion, schemaVersion);
    root.getDynamicObject()->setProperty (key::keyEditor, keyEditor);

    juce::Array<juce::var> audioTracks;

    // Only looks the list up, so that encoding does not create one in a score that has none.
    if (const auto trackList = score.findTrackList())
    {
        for (const auto& node : *trackList)
        {
            if (const Track track (node); track.isAudio())
            {
                auto entry = newObject();
                entry.getDynamicObject()->setProperty (key::id, track.getId());
                entry.getDynamicObject()->setProperty (key::name, track.getDisplayName());
                audioTracks.add (entry);
            }
        }
    }

    // Without audio tracks the key is left out altogether, and the reader then leaves the track
    // list alone.
    if (! audioTracks.isEmpty())
        root.getDynamicObject()->setProperty (key::audioTracks, audioTracks);

    // True asks for a single line, and 15 is the most decimal places a number may get.
    return juce::JSON::toString (root, true, 15);
}

bool ScoreMetaDataCodec::load (const juce::var& value, Score& score)
{
    // Declared here so that an object parsed from text stays alive while the raw pointer to it is
    // in use.
    juce::var holder;
    auto* object = json::objectFromTextOrObject (value, holder);
    return object != nullptr && loadFromObject (*object, score);
}

bool ScoreMetaDataCodec::loadFromObject (juce::DynamicObject& object, Score& score)
{
    // This check and the next come before anything is created, so a refused object leaves the
    // score without even an empty new node.
    if (! json::isPresent (object, key::schemaVersion))
        return false;

    const auto& keyEditor = object.getProperty (key::keyEditor);

    if (! isJsonObject (keyEditor))
        return false;

    auto metaData = score.getOrCreateScoreMetaData();
    auto keyEditorState = metaData.getOrCreateKeyEditorState();

    if (json::isPresent (keyEditor, key::openNearMouse))
        keyEditorState.setOpenNearMouse (readOpenNearMouse (keyEditor[key::openNearMouse]));

    if (json::hasKey (keyEditor, key::windowState))
        keyEditorState.setWindowState (json::readText (keyEditor[key::windowState]));

    if (json::isPresent (keyEditor, key::globalVerticalZoom))
        keyEditorState.setGlobalVerticalZoom (json::readFloat (keyEditor[key::globalVerticalZoom]));

    if (json::hasKey (keyEditor, key::activeTool))
        keyEditorState.setActiveTool (KeyEditorActiveTool::fromString (json::readText (keyEditor[key::activeTool])));

    if (const auto& camera = keyEditor[key::camera]; isJsonObject (camera))
    {
        auto cameraState = keyEditorState.getOrCreateCameraState();

        if (json::isPresent (camera, key::zoomX))
            cameraState.setZoomX (json::readFloat (camera[key::zoomX]));

        if (json::isPresent (camera, key::scrollX))
            cameraState.setScrollX (json::readFloat (camera[key::scrollX]));
    }

    if (const auto& snap = keyEditor[key::snap]; isJsonObject (snap))
    {
        SnapSettings snapSettings (keyEditorState.getOrCreateSnapSettings());

        // This uses the var's own conversion, unlike openNearMouse above: here 0.0 and the text
        // "false" both give false.
        if (json::isPresent (snap, key::enabled))
            snapSettings.setEnabled (static_cast<bool> (snap[key::enabled]));

        if (json::hasKey (snap, key::quantizeValue))
            snapSettings.setQuantizeValue (QuantizeValue::fromString (json::readText (snap[key::quantizeValue])));
    }

    // A missing key or a value that is no array keeps the registry as it is, whereas an empty
    // array clears it.
    if (const auto* media = object.getProperty (key::media).getArray())
    {
        auto registry = metaData.getOrCreateMediaRegistry().getValueTree();
        registry.removeAllChildren (nullptr);

        for (const auto& entry : *media)
            if (isJsonObject (entry))
                registry.appendChild (MediaItem::fromJson (entry, key::legacyMedia), nullptr);
    }

    // Tracks are added but not removed: an audio track of the score that the list does not name
    // stays.
    if (const auto* audioTracks = object.getProperty (key::audioTracks).getArray())
        loadAudioTracks (*audioTracks, score);

    return true;
}
} // namespace oxt::score::io
