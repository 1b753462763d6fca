/*
 * Gives scripts the members that commands and selection dumps use: selecting a text, showing a
 * part, moving playback, finding a key, listing plug-ins and house styles, and reading fields of
 * selected objects. Each member is a lambda that receives the Host and the model behind the
 * script's object. Members about the score as a whole go through host.getActiveScore(), which can
 * be null, so they test it before use. The plug-in list, the house styles and the command ids are
 * read from the Host at the moment of the call.
 */
#include "tests/hosts/manuscript/FakeMusic.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/HostObject.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SibeliusTypes.h"

#include <limits>

namespace manuscript
{
namespace
{
using Args = std::vector<Value>;

// Holds no state: it stands behind both the PluginList and the HouseStyleList, whose members read
// the Host instead. A list that a script has kept therefore shows what the Host holds when it is
// asked, not when it was fetched.
struct PluginListModel : HostModel
{
};


} // namespace

// The same type name is passed to add several times, here and in the other register functions, and
// each call contributes further members to that name. The order of the blocks carries no meaning
// of its own.
void registerCommandTypes (TypeRegistry& types)
{
    // Selection.SelectSystemPassage is with the part-score members (FakeScoreParts.cpp).
    types.add ("Text")
        .method<FakeText> ("Select", 0, 0, [] (Host& host, FakeText& t, Args&)
                           {
            // Selecting a single text ends a passage selection, so the flag is cleared before the
            // text is marked. Without an active score the text is still marked.
            if (const auto score = host.getActiveScore())
                score->selection->isPassage = false;
            t.selected = true;
            return Value(); });

    types.add ("Sibelius")
        .method<SibeliusModel> ("ShowDynamicPart", 1, 2, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // A missing score, an argument that is not a dynamic part and a part named in
            // refusedParts all answer false instead of throwing. The null tests stand first in the
            // condition because the last one reads part->name. The optional second argument is
            // accepted but not read.
            const auto score = host.getActiveScore();
            const auto object = args[0].as<HostObject>();
            const auto* part = object != nullptr ? dynamic_cast<FakeDynamicPart*> (&object->getModel()) : nullptr;
            if (score == nullptr || part == nullptr || score->refusedParts.contains (part->name))
                return Value::boolean (false);
            score->shownParts.add (part->name);
            return Value::boolean (true); })
        .method<SibeliusModel> ("GoToEnd", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                {
            if (const auto score = host.getActiveScore())
            {
                // Bars count from 1, so the number of bars is also the number of the last one: in
                // a score of 12 bars playback moves to bar 12, position 0, which is the start of
                // that bar.
                score->playback.bar = (int) score->systemStaff->bars.size();
                score->playback.position = 0;
            }
            return Value(); });

    types.add ("Staff")
        .property<FakeStaff> ("IsSystemStaff", [] (Host& host, FakeStaff& s)
                              {
            // The staff is compared by address with the active score's system staff, so a system
            // staff of some other score answers false, as does having no active score.
            const auto score = host.getActiveScore();
            return Value::boolean (score != nullptr && score->systemStaff.get() == &s); })
        .method<FakeStaff> ("CurrentKeySignature", 1, 1, [] (Host& host, FakeStaff& s, Args& args)
                            {
            const auto score = host.getActiveScore();
            if (score == nullptr)
                return Value();
            // The last key signature placed in this bar or an earlier one.
            const auto bar = (int) ops::toInteger (args[0], "Staff.CurrentKeySignature");
            // The largest int as position lets a key change anywhere inside the bar count, even
            // one at its very end.
            return host.getTypes().wrap ("KeySignature", keySignatureAt (*score, s, bar, std::numeric_limits<int>::max())); });

    types.add ("NoteRest")
        .property<FakeNoteRest> ("Type", [] (Host&, FakeNoteRest&)
                                 { return Value::text ("NoteRest"); });

    types.add ("Sibelius")
        .property<SibeliusModel> ("Plugins", [] (Host& host, SibeliusModel&)
                                  { return host.getTypes().wrap ("PluginList", std::make_shared<PluginListModel>()); })
        .property<SibeliusModel> ("HouseStyles", [] (Host& host, SibeliusModel&)
                                  { return host.getTypes().wrap ("HouseStyleList", std::make_shared<PluginListModel>()); })
        .method<SibeliusModel> ("Cmd", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // An unknown command name gives empty text instead of an error, so a script can test
            // for a command before it uses it.
            const auto found = host.commandIds.find (ops::toText (args[0], "Sibelius.Cmd"));
            return Value::text (found != host.commandIds.end() ? found->second : juce::String()); });
    types.add ("HouseStyleList")
        .walk<PluginListModel> ([] (Host& host, PluginListModel&, const juce::String&)
                                {
            std::vector<Value> found;
            for (const auto& name : host.houseStyles)
                found.push_back (Value::text (name));
            return found; });
    types.add ("PluginList")
        .method<PluginListModel> ("Contains", 1, 1, [] (Host& host, PluginListModel&, Args& args)
                                  {
            // Sibelius keys its plug-in list by file name without extension.
            const auto name = ops::toText (args[0], "PluginList.Contains");
            // Only the part after the last dot is dropped: "My.Tool.plg" is found as "My.Tool",
            // not as "My". The comparison respects case, and a file name without a dot is compared
            // whole.
            for (const auto& plugin : host.installedPlugins)
                if (plugin.fileName.upToLastOccurrenceOf (".", false, false) == name)
                    return Value::boolean (true);
            return Value::boolean (false); })
        .property<PluginListModel> ("NumChildren", [] (Host& host, PluginListModel&)
                                    { return Value::integer ((int64_t) host.installedPlugins.size()); })
        .walk<PluginListModel> ([] (Host& host, PluginListModel&, const juce::String&)
                                {
            std::vector<Value> found;
            // Each walk builds new models and fills in both names, so a Plugin that a script has
            // kept does not follow later changes to the Host's list.
            for (const auto& plugin : host.installedPlugins)
            {
                auto model = std::make_shared<InstalledPluginModel>();
                model->menuName = plugin.menuName;
                model->fileName = plugin.fileName;
                found.push_back (host.getTypes().wrap ("Plugin", model));
            }
            return found; });
    // A plug-in's File names its file (SibeliusMethods.cpp has a file's members).
    types.add ("Plugin")
        .property<InstalledPluginModel> ("Name", [] (Host&, InstalledPluginModel& p)
                                         { return Value::text (p.menuName); })
        .property<InstalledPluginModel> ("File", [] (Host& host, InstalledPluginModel& p)
                                         { return host.getTypes().wrap ("File", std::make_shared<FileModel> (p.fileName)); });

    // The fields the assistant's developer read dumps of each selected object
    // (a note rest's Hidden and Dy are the glissando writer's, in
    // FakeScoreGlissandi.cpp).
    types.add ("NoteRest")
        .property<FakeNoteRest> (
            "Dx", [] (Host&, FakeNoteRest& nr)
            { return Value::integer (nr.dx); },
            [] (Host&, FakeNoteRest& nr, const Value& v)
            { nr.dx = (int) ops::toInteger (v, "NoteRest.Dx"); });
    // The shared fields a selection dump reads of texts, symbols and marks
    // (a line's are with its other members, in FakeScoreLines.cpp).
    types.add ("Text")
        .property<FakeText> ("VoiceNumber", [] (Host&, FakeText& t)
                             { return Value::integer (t.voice); });
    // Both kinds are FakeBarObjects, so one loop registers the same two getters for them. The
    // answers are fixed, voice 1 and not hidden, and there is no setter.
    for (const auto* kind : { "SymbolItem", "RehearsalMark" })
        types.add (kind)
            .property<FakeBarObject> ("VoiceNumber", [] (Host&, FakeBarObject&)
                                      { return Value::integer (1); })
            .property<FakeBarObject> ("Hidden", [] (Host&, FakeBarObject&)
                                      { return Value::boolean (false); });
    // Offsets are given as reals here, while a note-rest's Dx is an integer. ParentBar locks a
    // weak pointer, so what gets wrapped is null once the bar is gone.
    types.add ("Graphic")
        .property<FakeGraphic> ("VoiceNumber", [] (Host&, FakeGraphic&)
                                { return Value::integer (1); })
        .property<FakeGraphic> ("Hidden", [] (Host&, FakeGraphic&)
                                { return Value::boolean (false); })
        .property<FakeGraphic> ("Dx", [] (Host&, FakeGraphic& g)
                                { return Value::real (g.dx); })
        .property<FakeGraphic> ("Dy", [] (Host&, FakeGraphic& g)
                                { return Value::real (g.dy); })
        .property<FakeGraphic> ("ParentBar", [] (Host& host, FakeGraphic& g)
                                { return host.getTypes().wrap ("Bar", g.bar.lock()); });
}
} // namespace manuscript
