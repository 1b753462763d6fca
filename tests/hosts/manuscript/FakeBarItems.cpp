// The members every bar object shares, whatever model stands behind it: the
// voices it is in, the passes it plays on, its neighbours in the staff, where
// it shows (the score, the parts), selecting it, taking it out and its
// layout. Each type whose kind extends BarObject in the host model gets the
// ones it does not model itself.

#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/TypeRegistry.h"

#include <algorithm>

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    // One bit for each voice, voice v at bit v - 1, so 0xF means voices 1 to 4 together.
    constexpr int everyVoice = 0xF;

    // What the shared members reach of one bar object.
    struct Item
    {
        HostModel& model;
        std::shared_ptr<FakeBar> bar; // null once taken out of its bar
        int position = 0;
        // May stay null, as for a guitar frame or a key signature, so it is tested before each
        // use.
        int* voice = nullptr;         // its model's own voice, where it keeps one
        bool allVoicesAs48 = false;   // a FakeBarObject writes every voice as 48
        bool oneVoice = false;        // note-rests and tuplets stand in one voice
        // This pointer and the ones below reach into the model or its barItem, so a write through
        // them changes the object itself. An Item is made anew for each call and must not outlive
        // its model.
        bool* selected = nullptr;
        int* unplayed = nullptr;      // the passes it does not play on, where its model keeps them
        juce::String* shownIn = nullptr;
        std::vector<int*> offsets;    // its horizontal and vertical offsets
    };

    // Compares addresses, so another object with the same contents does not count; an empty list
    // gives false.
    template <typename Held>
    bool holds (const std::vector<std::shared_ptr<Held>>& list, const HostModel& model)
    {
        return std::any_of (list.begin(), list.end(), [&model] (const auto& held) { return held.get() == &model; });
    }

    // The bar of the active score holding a key signature, or the bar
    // holding the first note-rest of a tuplet.
    std::shared_ptr<FakeBar> barHoldingKey (Host& host, const FakeKeySignature& key)
    {
        // Searches bar by bar, since the key's place is read from the lists that hold it. With no
        // score open, or a key held by no bar of the active score, the result is null.
        if (const auto& score = host.getActiveScore())
            for (const auto& staff : score->stavesSystemFirst())
                for (const auto& bar : staff->bars)
                    if (holds (bar->keySignatures, key))
                        return bar;
        return nullptr;
    }

    bool inTuplet (const FakeNoteRest& nr, const FakeTuplet& tuplet)
    {
        // Climbs from the innermost tuplet outwards, so a note-rest in a nested tuplet counts as
        // inside the outer one too.
        for (auto t = nr.tuplet; t != nullptr; t = t->parent)
            if (t.get() == &tuplet)
                return true;
        return false;
    }

    std::pair<std::shared_ptr<FakeBar>, std::shared_ptr<FakeNoteRest>> tupletStart (Host& host, const FakeTuplet& tuplet)
    {
        // The first note-rest found inside the tuplet stands for its start. Without one the pair
        // holds two nulls, which itemOf reads as being in no bar.
        if (const auto& score = host.getActiveScore())
            for (const auto& staff : score->stavesSystemFirst())
                for (const auto& bar : staff->bars)
                    for (const auto& nr : bar->noteRests)
                        if (inTuplet (*nr, tuplet))
                            return { bar, nr };
        return {};
    }

    // The first cast that succeeds decides how the model is read, and what its type does not keep
    // itself falls back to barItem at the end. After this, selected, unplayed and shownIn are
    // non-null for every model, while bar and voice may still be null.
    Item itemOf (Host& host, HostModel& model)
    {
        Item item { model, {} };
        if (auto* nr = dynamic_cast<FakeNoteRest*> (&model))
        {
            item.bar = nr->bar.lock();
            item.position = nr->position;
            item.voice = &nr->voice;
            item.oneVoice = true;
            item.offsets = { &nr->dx, &nr->dy };
        }
        else if (auto* tuplet = dynamic_cast<FakeTuplet*> (&model))
        {
            const auto [bar, first] = tupletStart (host, *tuplet);
            item.bar = bar;
            // A tuplet borrows the position and voice of its first note-rest; one that holds none
            // gets position 0 and no voice.
            item.position = first != nullptr ? first->position : 0;
            item.voice = first != nullptr ? &first->voice : nullptr;
            item.oneVoice = true;
        }
        else if (auto* text = dynamic_cast<FakeText*> (&model))
        {
            item.bar = text->bar.lock();
            item.position = text->position;
            item.voice = &text->voice;
            item.selected = &text->selected;
            item.unplayed = &text->unplayedPasses;
            item.offsets = { &text->dx, &text->dy };
        }
        else if (auto* object = dynamic_cast<FakeBarObject*> (&model))
        {
            item.bar = object->bar.lock();
            item.position = object->position;
            item.voice = &object->voice;
            item.allVoicesAs48 = true;
            item.selected = &object->selected;
            item.shownIn = &object->shownIn;
            item.offsets = { &object->dx, &object->dy };
            // Among the bar objects only a ritard line brings its own record of passes here; the
            // others use the one in barItem.
            if (auto* ritard = dynamic_cast<FakeRitardLine*> (&model))
                item.unplayed = &ritard->unplayedPasses;
        }
        else if (auto* frame = dynamic_cast<FakeGuitarFrame*> (&model))
        {
            item.bar = frame->bar.lock();
            item.position = frame->position;
        }
        else if (auto* key = dynamic_cast<FakeKeySignature*> (&model))
        {
            item.bar = barHoldingKey (host, *key);
            item.position = key->position;
        }
        else if (auto* graphic = dynamic_cast<FakeGraphic*> (&model))
        {
            item.bar = graphic->bar.lock();
            item.position = graphic->position;
            item.selected = &graphic->selected;
        }
        else if (auto* note = dynamic_cast<FakeNote*> (&model))
        {
            item.bar = note->bar.lock();
            item.position = note->position;
            item.oneVoice = true;
        }
        // A type without a field of its own for these shares the barItem ones, so the members
        // below can dereference the pointers untested.
        if (item.selected == nullptr)
            item.selected = &model.barItem.selected;
        if (item.unplayed == nullptr)
            item.unplayed = &model.barItem.unplayedPasses;
        if (item.shownIn == nullptr)
            item.shownIn = &model.barItem.shownIn;
        return item;
    }

    int voiceArgument (const Value& v, const juce::String& where)
    {
        const auto voice = (int) ops::toInteger (v, where);
        // Refusing anything but 1 to 4 lets the callers shift by voice - 1 without a check of
        // their own.
        if (voice < 1 || voice > 4)
            throw ScriptError (where + ": there is no voice " + juce::String (voice));
        return voice;
    }

    // Gives the voices as a bit mask. An explicit mask in barItem wins; without a voice field the
    // answer is voice 1; a field outside 1 to 4, such as 48, means all four. Voice 3 alone gives 1
    // << 2, which is 4.
    int voicesOf (const Item& item)
    {
        if (item.model.barItem.voices != 0)
            return item.model.barItem.voices;
        if (item.voice == nullptr)
            return 1;
        if (*item.voice < 1 || *item.voice > 4)
            return everyVoice;
        return 1 << (*item.voice - 1);
    }

    // Clearing the lowest set bit leaves nothing when just one was set: 4 & 3 is 0, but 5 & 4 is
    // 4, so voices 1 and 3 together are not one voice.
    bool isOneVoice (int voices) { return voices != 0 && (voices & (voices - 1)) == 0; }

    int lowestVoice (int voices)
    {
        // Mask 6, voices 2 and 3, gives 2. The fallback of 1 is reached only when none of the four
        // bits is set.
        for (int v = 1; v <= 4; ++v)
            if ((voices & (1 << (v - 1))) != 0)
                return v;
        return 1;
    }

    void setVoices (Host& host, Item& item, int voices, const juce::String& where)
    {
        // Reached by RemoveVoice when it takes away the one voice the object was in.
        if (voices == 0)
            throw ScriptError (where + ": an object stands in one voice at least");
        if (item.oneVoice && ! isOneVoice (voices))
            throw ScriptError (where + ": a note-rest or a tuplet stands in one voice only; move it with SetVoice(voice)");
        // Handled apart from the general path, because item.voice points at the first note-rest
        // alone and the rest of the tuplet would stay behind in the old voice.
        if (auto* tuplet = dynamic_cast<FakeTuplet*> (&item.model); tuplet != nullptr && item.bar != nullptr)
        {
            // A tuplet moves with every note-rest it holds.
            for (const auto& nr : item.bar->noteRests)
                if (inTuplet (*nr, *tuplet))
                    nr->voice = lowestVoice (voices);
            (void) host;
            return;
        }
        // The single field keeps the lowest voice and the mask below keeps them all: voices 2 and
        // 3 store 2 here and 6 in barItem. All four voices store 48 where the model writes them
        // so, else 1.
        if (item.voice != nullptr)
            *item.voice = item.allVoicesAs48 && voices == everyVoice ? 48 : lowestVoice (voices);
        // Zero sends voicesOf back to the voice field, so an object of one voice never carries a
        // mask that could disagree with it.
        item.model.barItem.voices = item.oneVoice ? 0 : voices;
    }

    std::optional<int> passArgument (const Value& v, const juce::String& where)
    {
        // Passes 1 to 31; another reads as not played and is not set.
        const auto pass = (int) ops::toInteger (v, where);
        // The upper bound also keeps 1 << (pass - 1) inside a positive int: pass 31 uses bit 30.
        if (pass < 1 || pass > 31)
            return std::nullopt;
        return pass;
    }

    // The kind a walk gives a bar object as: what its Type reads.
    juce::String kindOf (Host& host, const Value& object)
    {
        const auto held = object.as<HostObject>();
        // A value that is no host object has the empty kind, which no non-empty filter matches.
        if (held == nullptr)
            return {};
        // Reads the Type property the way a plug-in would, and falls back to the registered type
        // name for types without that property.
        if (const auto* type = held->getType().findProperty ("Type"))
            return ops::toText (type->get (host, held->getModel()), "Type");
        return held->getType().getName();
    }

    // The object after (or before) this one in its staff, bar by bar in the
    // order NthBarObject counts them, in that voice (0: any) and of that
    // kind (empty: any); null when there is none.
    Value neighbour (Host& host, HostModel& model, const Args& args, bool forward, const juce::String& where)
    {
        // Walks the staff from the object's own bar, first until the object itself is passed, then
        // until one fits both filters. The search runs on across bar lines and ends with the
        // staff.
        const auto item = itemOf (host, model);
        if (item.bar == nullptr)
            throw ScriptError (where + ": the object is in no bar");
        const auto voice = args.empty() ? 0 : (int) ops::toInteger (args[0], where);
        if (voice < 0 || voice > 4)
            throw ScriptError (where + ": there is no voice " + juce::String (voice));
        const auto kind = args.size() > 1 ? ops::toText (args[1], where) : juce::String();
        const auto staff = item.bar->staff.lock();
        // A copy, so that reversing it for PreviousItem leaves the staff's own order alone. A bar
        // without a staff is searched by itself.
        std::vector<std::shared_ptr<FakeBar>> bars;
        if (staff != nullptr)
            bars = staff->bars;
        else
            bars = { item.bar };
        if (! forward)
            std::reverse (bars.begin(), bars.end());
        // False until the walk has gone by the starting object; no candidate is tested before
        // that.
        bool passed = false;
        for (const auto& bar : bars)
        {
            if (! passed && bar != item.bar)
                continue;
            auto objects = barObjectsInOrder (host, *bar);
            // Bars and objects are both reversed, so one loop serves both directions and going
            // back enters the preceding bar at its last object.
            if (! forward)
                std::reverse (objects.begin(), objects.end());
            for (const auto& object : objects)
            {
                const auto held = object.as<HostObject>();
                if (! passed)
                {
                    // The models are compared by address, since what the walk yields are values
                    // around them rather than the models themselves.
                    passed = held != nullptr && &held->getModel() == &model;
                    continue;
                }
                if (kind.isNotEmpty() && kindOf (host, object) != kind)
                    continue;
                // Overlapping masks are enough: an object in voices 1 and 2 (mask 3) is found when
                // asking for voice 2 (bit 2).
                if (voice != 0 && (voicesOf (itemOf (host, held->getModel())) & (1 << (voice - 1))) == 0)
                    continue;
                return object;
            }
            // An object no walk of its bar finds (a bar's own rest) starts the search after its bar.
            passed = true;
        }
        return {};
    }

    // Gives the active score only when one of its bars is this very bar, so a bar that was
    // deleted, or one of another score, yields null and TimeOnNthPass answers -1.
    std::shared_ptr<FakeScore> scoreHolding (Host& host, const std::shared_ptr<FakeBar>& bar)
    {
        const auto& score = host.getActiveScore();
        if (score == nullptr || bar == nullptr)
            return nullptr;
        for (const auto& staff : score->stavesSystemFirst())
            if (holds (staff->bars, *bar))
                return score;
        return nullptr;
    }

    template <typename Held>
    bool takeOut (std::vector<std::shared_ptr<Held>>& list, const HostModel& model)
    {
        const auto before = list.size();
        // Drops each pointer to the model from the list; the size before and after tells whether
        // there was one.
        list.erase (std::remove_if (list.begin(), list.end(), [&model] (const auto& held) { return held.get() == &model; }), list.end());
        return list.size() != before;
    }

    // Delete() of the kinds whose models keep no members of their own for it.
    Value deleteItem (Host& host, HostModel& model)
    {
        auto item = itemOf (host, model);
        // An object already out of its bar is left as it is, so a second Delete does nothing.
        if (item.bar == nullptr)
            return {};
        auto& bar = *item.bar;
        if (auto* tuplet = dynamic_cast<FakeTuplet*> (&model))
        {
            // A tuplet goes with the note-rests it holds, as the host deletes one.
            const auto inside = [tuplet] (const std::shared_ptr<FakeNoteRest>& nr) { return inTuplet (*nr, *tuplet); };
            // Notes go before their note-rests, because each note is judged through its weak link
            // to its note-rest. Once the note-rests were erased, that link could be dead and the
            // notes would stay behind in the bar.
            bar.notes.erase (std::remove_if (bar.notes.begin(), bar.notes.end(), [&] (const std::shared_ptr<FakeNote>& n)
                                             {
                                                 const auto nr = n->noteRest.lock();
                                                 return nr != nullptr && inside (nr); }),
                             bar.notes.end());
            bar.noteRests.erase (std::remove_if (bar.noteRests.begin(), bar.noteRests.end(), inside), bar.noteRests.end());
        }
        else if (auto* frame = dynamic_cast<FakeGuitarFrame*> (&model))
        {
            takeOut (bar.guitarFrames, model);
            frame->bar.reset();
        }
        else if (dynamic_cast<FakeKeySignature*> (&model) != nullptr)
            takeOut (bar.keySignatures, model);
        return {};
    }

    // The members, each added to a type that lacks it.
    void addShared (ObjectType& type)
    {
        const auto add = [&type] (const char* name, int least, int most, std::function<Value (Host&, HostModel&, Args&)> call)
        {
            // A type's own method wins; the shared one only fills the place where there is none.
            if (type.findMethod (name) != nullptr)
                return;
            // Registered on HostModel, the common base, so the same function serves every type and
            // itemOf sorts out the concrete one.
            type.method<HostModel> (name, least, most, std::move (call));
            type.markShared (name);
        };
        // Each lambda keeps the finished text, such as the type name followed by ".SetVoice", by
        // value, since this helper and its reference to type end with the call.
        const auto where = [&type] (const char* member) { return type.getName() + "." + member; };

        add ("GetIsInVoice", 1, 1, [w = where ("GetIsInVoice")] (Host& host, HostModel& m, Args& args)
             { return Value::boolean ((voicesOf (itemOf (host, m)) & (1 << (voiceArgument (args[0], w) - 1))) != 0); });
        add ("SetVoice", 1, 2, [w = where ("SetVoice")] (Host& host, HostModel& m, Args& args)
             {
                 // (voice [, add to its voices]): it moves to the voice, or joins it.
                 auto item = itemOf (host, m);
                 const auto bit = 1 << (voiceArgument (args[0], w) - 1);
                 // For an object in voice 1, SetVoice(3) gives mask 4, while SetVoice(3, true)
                 // gives 1 | 4, which is 5.
                 setVoices (host, item, args.size() > 1 && ops::isTrue (args[1], w) ? voicesOf (item) | bit : bit, w);
                 return Value(); });
        add ("RemoveVoice", 1, 1, [w = where ("RemoveVoice")] (Host& host, HostModel& m, Args& args)
             {
                 auto item = itemOf (host, m);
                 // Removing a voice the object is not in leaves the mask as it was; removing its
                 // last one gives 0, which setVoices refuses.
                 setVoices (host, item, voicesOf (item) & ~(1 << (voiceArgument (args[0], w) - 1)), w);
                 return Value(); });
        add ("SetAllVoices", 0, 0, [w = where ("SetAllVoices")] (Host& host, HostModel& m, Args&)
             {
                 auto item = itemOf (host, m);
                 setVoices (host, item, everyVoice, w);
                 return Value(); });
        add ("GetPlayedOnNthPass", 1, 1, [w = where ("GetPlayedOnNthPass")] (Host& host, HostModel& m, Args& args)
             {
                 const auto pass = passArgument (args[0], w);
                 if (! pass)
                     return Value::boolean (false);
                 // A note-rest plays on a pass unless every note of it is silent there.
                 if (auto* nr = dynamic_cast<FakeNoteRest*> (&m); nr != nullptr && ! nr->notes.empty())
                     return Value::boolean (std::any_of (nr->notes.begin(), nr->notes.end(), [&] (const auto& n)
                                                         { return std::find (n->silentPasses.begin(), n->silentPasses.end(), *pass) == n->silentPasses.end(); }));
                 // A set bit means silent on that pass, so an object whose mask is 0 plays on all
                 // of them.
                 return Value::boolean ((*itemOf (host, m).unplayed & (1 << (*pass - 1))) == 0); });
        add ("SetPlayedOnNthPass", 2, 2, [w = where ("SetPlayedOnNthPass")] (Host& host, HostModel& m, Args& args)
             {
                 if (const auto pass = passArgument (args[0], w))
                 {
                     // The Item is gone after this statement, but the reference stays good,
                     // because it leads to the int inside the model.
                     auto& unplayed = *itemOf (host, m).unplayed;
                     if (ops::isTrue (args[1], w))
                         unplayed &= ~(1 << (*pass - 1));
                     else
                         unplayed |= 1 << (*pass - 1);
                 }
                 return Value(); });
        add ("TimeOnNthPass", 1, 1, [w = where ("TimeOnNthPass")] (Host& host, HostModel& m, Args& args)
             {
                 // Repeats are not modelled: the score plays each bar once, on pass 1.
                 const auto item = itemOf (host, m);
                 const auto pass = passArgument (args[0], w);
                 const auto score = scoreHolding (host, item.bar);
                 // An empty pass also differs from 1, so a pass out of range gives -1 like a pass
                 // the score does not reach.
                 if (pass != 1 || score == nullptr)
                     return Value::integer (-1);
                 return Value::integer (score->getLocationTime (item.bar->number, item.position)); });
        add ("NextItem", 0, 2, [w = where ("NextItem")] (Host& host, HostModel& m, Args& args)
             { return neighbour (host, m, args, true, w); });
        add ("PreviousItem", 0, 2, [w = where ("PreviousItem")] (Host& host, HostModel& m, Args& args)
             { return neighbour (host, m, args, false, w); });
        add ("ResetPosition", 0, 0, [] (Host& host, HostModel& m, Args&)
             {
                 for (auto* offset : itemOf (host, m).offsets)
                     *offset = 0;
                 // A graphic's offsets are doubles and so are not in the list of int pointers
                 // above.
                 if (auto* graphic = dynamic_cast<FakeGraphic*> (&m))
                     graphic->dx = graphic->dy = 0.0;
                 return Value(); });
        add ("ResetDesign", 0, 0, [] (Host&, HostModel& m, Args&)
             {
                 // A line's design is where its right end stands.
                 if (auto* line = dynamic_cast<FakeLine*> (&m))
                     line->rhDx = line->rhDy = 0;
                 return Value(); });
        add ("FreezeMagneticLayoutPositions", 0, 0, [] (Host&, HostModel& m, Args&)
             {
                 m.barItem.frozen = true;
                 return Value(); });
        // One method each, storing a single word; the last call wins, since the three share one
        // field.
        for (const auto& [name, shown] : { std::pair { "ShowInAll", "all" }, { "ShowInScore", "score" }, { "ShowInParts", "parts" } })
            add (name, 0, 0, [shown = juce::String (shown)] (Host& host, HostModel& m, Args&)
                 {
                     *itemOf (host, m).shownIn = shown;
                     return Value(); });
        add ("Select", 0, 0, [] (Host& host, HostModel& m, Args&)
             {
                 if (const auto& score = host.getActiveScore())
                     score->selection->isPassage = false;
                 *itemOf (host, m).selected = true;
                 return Value(); });
        add ("Deselect", 0, 0, [] (Host& host, HostModel& m, Args&)
             {
                 *itemOf (host, m).selected = false;
                 if (const auto& score = host.getActiveScore())
                 {
                     // A note-rest can be selected through the score's list as well as its own
                     // flag, so both must be cleared or Selected would still read true.
                     auto& chosen = score->selection->noteRests;
                     chosen.erase (std::remove_if (chosen.begin(), chosen.end(), [&m] (const auto& w) { return w.lock().get() == &m; }), chosen.end());
                 }
                 return Value(); });
        add ("Delete", 0, 0, [] (Host& host, HostModel& m, Args&)
             { return deleteItem (host, m); });

        if (type.findProperty ("Voices") == nullptr)
        {
            type.markShared ("Voices");
            type.property<HostModel> (
                "Voices", [] (Host& host, HostModel& m)
                { return Value::integer (voicesOf (itemOf (host, m))); },
                [w = where ("Voices")] (Host& host, HostModel& m, const Value& v)
                {
                    auto item = itemOf (host, m);
                    // Only the lowest four bits count, so 0x12 is read as 2, voice 2.
                    setVoices (host, item, (int) ops::toInteger (v, w) & everyVoice, w);
                });
        }
        if (type.findProperty ("Selected") == nullptr)
        {
            type.markShared ("Selected");
            type.property<HostModel> ("Selected", [] (Host& host, HostModel& m)
                                      {
                // The score's list is asked first and the object's own flag only when the
                // note-rest is not in it.
                if (auto* nr = dynamic_cast<FakeNoteRest*> (&m))
                    if (const auto& score = host.getActiveScore())
                        for (const auto& chosen : score->selection->noteRests)
                            if (chosen.lock().get() == nr)
                                return Value::boolean (true);
                return Value::boolean (*itemOf (host, m).selected); });
        }
    }
} // namespace

// Fills up the types already in the registry, so it has to run after they are registered: one
// added later gets none of these members. Only the first kind of a type decides whether it counts
// as a bar object.
void completeBarObjectTypes (TypeRegistry& types)
{
    const auto& model = HostMembers::get();
    for (const auto& [name, type] : types.getTypes())
        if (const auto& kinds = type->getKinds(); ! kinds.isEmpty() && model.hasKind (kinds[0]) && model.lineage (kinds[0]).contains ("BarObject"))
            addShared (*type);
}
} // namespace manuscript
