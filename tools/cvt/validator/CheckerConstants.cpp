// The host's named constants the catalogue teaches, as a script writes them.

#include "tools/cvt/validator/Checker.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/validator/TreeAccess.h"

#include <set>

namespace cvt
{
using namespace tree;
using juce::String;
using juce::var;

namespace
{
/** Every name the script declares anywhere: its functions, parameters and
    locals, its let (const, var) statements and the items of its loops. */
void collectDeclaredNames (const var& value, std::set<String>& names)
{
    // The callback answers false for each node, so the search finds no match and keeps going
    // through the whole tree. Returning true, as treeHasReturn does at its match, would end it
    // early and leave names out, and a constant could then take the place of the script's own
    // variable.
    anyNode (value, [&names] (const var& node)
             {
                 const auto op = opOf (node);
                 if (op == "let" && get (node, key::name).isString())
                     names.insert (get (node, key::name).toString());
                 else if (op == "forEach" && get (node, key::item).isString())
                     names.insert (get (node, key::item).toString());
                 return false;
             });
}

/** The value the host takes for the constant: its number, whole numbers
    kept whole, or the interval quality's name, which the runner turns into
    the host's constant. */
var valueOf (const HostConstantSpec& constant)
{
    if (! constant.isNumber)
        return text (constant.name);
    const auto whole = (int) constant.number;
    // A number that survives the trip to int and back becomes an int: 4.0 casts to 4, equals 4.0,
    // and is stored as 4. 0.5 casts to 0, differs, and stays a double. quotedConstantHint prints
    // this same value, so the form chosen here also shows in its message.
    return (double) whole == constant.number ? var (whole) : var (constant.number);
}

/** The constant a var node names, unless the script declares that name. */
std::optional<HostConstantSpec> constantNamed (const var& node, const std::set<String>& declared)
{
    if (opOf (node) != "var" || ! get (node, key::name).isString())
        return std::nullopt;
    const auto name = get (node, key::name).toString();
    // "Sibelius" and "Helpers" stay variables even when the script does not declare them, so
    // neither is looked up in the catalogue.
    if (declared.count (name) != 0 || name == "Sibelius" || name == "Helpers")
        return std::nullopt;
    return ObjectCatalog::findHostConstant (utf8 (name));
}

// Puts the host's value in place of each constant the script names, and
// notes each place one stood.
void lowerIn (var& value, const std::set<String>& declared, std::map<std::tuple<const juce::DynamicObject*, String, int>, Checker::LoweredConstant>& lowered,
              const juce::DynamicObject* owner = nullptr, const String& member = {})
{
    if (auto* array = value.getArray())
    {
        for (int i = 0; i < array->size(); ++i)
        {
            auto& element = array->getReference (i);
            if (const auto constant = constantNamed (element, declared))
            {
                // The place is recorded as owning object, member and index. A constant standing
                // second in the "items" of a list node is kept under that node, "items" and 1, and
                // loweredAt must be asked with the same three.
                lowered[{ owner, member, i }] = { text (constant->name), text (constant->vocab) };
                element = valueOf (*constant);
            }
            else
                lowerIn (element, declared, lowered);
        }
        return;
    }
    auto* object = value.getDynamicObject();
    if (object == nullptr)
        return;
    auto& members = object->getProperties();
    for (int i = 0; i < members.size(); ++i)
    {
        auto child = members.getValueAt (i);
        const auto name = members.getName (i).toString();
        if (const auto constant = constantNamed (child, declared))
        {
            // Index -1 marks a constant that is the member's value itself and not an element of an
            // array in it. The key holds the bare address of the object, so the record can be
            // found only while that same object is in use; a cloned tree would have other
            // addresses.
            lowered[{ object, name, -1 }] = { text (constant->name), text (constant->vocab) };
            child = valueOf (*constant);
        }
        else
            lowerIn (child, declared, lowered, object, name);
        // The child is a local var, so a replaced value reaches the tree only through this write.
        // The name already exists in the set, so its value is replaced and the count and order
        // that the loop relies on do not change.
        members.set (members.getName (i), child);
    }
}
} // namespace

void Checker::lowerHostConstants (var& tree)
{
    // A name the script declares anywhere stays the script's, in every
    // scope: the constant is only ever what the script did not name.
    std::set<String> declared;
    // All names are gathered before anything is replaced. A function late in the list may declare
    // a name that an earlier one uses, and lowering while collecting would treat the two uses
    // differently.
    collectDeclaredNames (get (tree, key::body), declared);
    if (auto* functions = get (tree, key::functions).getArray())
        for (const auto& function : *functions)
        {
            declared.insert (get (function, key::name).toString());
            if (auto* params = get (function, key::params).getArray())
                for (const auto& param : *params)
                    declared.insert (get (param, key::name).toString());
            if (auto* locals = get (function, key::locals).getDynamicObject())
                for (const auto& local : locals->getProperties())
                    declared.insert (local.name.toString());
            // The keys of "locals" are names themselves and were added above. This walk goes
            // through their values, for declarations nested inside them.
            collectDeclaredNames (get (function, key::locals), declared);
            collectDeclaredNames (get (function, key::body), declared);
        }
    // Both parts are written back only if the tree has them, so a tree without "functions" does
    // not gain an empty one.
    for (const auto* part : { &key::functions, &key::body })
        if (auto* object = tree.getDynamicObject(); object != nullptr && object->hasProperty (*part))
        {
            auto value = object->getProperty (*part);
            lowerIn (value, declared, lowered);
            object->setProperty (*part, value);
        }
}

Checker::LoweredConstant Checker::loweredAt (const var& owner, const String& member, int index) const
{
    const auto found = lowered.find ({ owner.getDynamicObject(), member, index });
    return found != lowered.end() ? found->second : LoweredConstant();
}

Binding Checker::originOf (const var& owner, const String& member, int index, const var& written, const Scope& scope) const
{
    Binding origin;
    // The record of lowered constants is asked first, because by now the tree holds a plain number
    // or text in that place. An interval quality lowered to its name would otherwise pass for a
    // word the script wrote. A variable hands on its whole binding, so a constant stored in it
    // keeps its vocabulary.
    if (const auto constant = loweredAt (owner, member, index); constant.name.isNotEmpty())
    {
        origin.constant = constant.name;
        origin.vocab = constant.vocab;
    }
    else if (opOf (written) == "var")
    {
        if (const auto found = scope.find (get (written, key::name).toString()); found != scope.end())
            return found->second;
    }
    else if (written.isString())
        origin.word = written.toString();
    return origin;
}

bool Checker::checkVocabulary (const Binding& origin, const std::string& wanted, const String& taker, const String& path, const var& node)
{
    // There is nothing to compare if the value came from no constant or the taker names no
    // vocabulary; both pass. Past this point the two vocabularies differ, and the rest only builds
    // the message.
    if (origin.vocab.isEmpty() || wanted.empty() || origin.vocab == text (wanted))
        return true;
    juce::StringArray names;
    for (const auto& vocab : ObjectCatalog::tables().vocabs)
        if (vocab.id == wanted)
            for (const auto& entry : vocab.entries)
                if (entry.ids.empty())
                    names.add (text (entry.name));
    if (wanted == "intervalTypes")
        for (const auto& name : ObjectCatalog::intervalTypeNames())
            names.add (text (name));
    fail (path, origin.constant + " is one of the host's " + origin.vocab + ", where " + taker + " takes one of its " + text (wanted)
                    + (names.isEmpty() ? String() : ": " + names.joinIntoString (", ")),
          node);
    return false;
}

String Checker::quotedConstantHint (const var& value, const std::string& vocab)
{
    if (! value.isString())
        return {};
    const auto constant = ObjectCatalog::findHostConstant (utf8 (value.toString()));
    // The hint is for constants that stand for a number. One whose value is its own name is
    // rightly written as text, and one of another vocabulary would be bad advice here. An empty
    // vocab accepts a constant of any vocabulary.
    if (! constant || ! constant->isNumber || (! vocab.empty() && constant->vocab != vocab))
        return {};
    const auto number = valueOf (*constant).toString();
    return "\"" + value.toString() + "\" is a constant of the host, which takes its number, not its name as a text: write " + value.toString()
           + " without quotes (or its number, " + number + ")";
}
} // namespace cvt
