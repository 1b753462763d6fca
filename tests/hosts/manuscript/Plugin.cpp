/*
 * Turns the text of a plug-in into a Plugin whose methods are ready to run. PluginFile::read
 * splits the text into entries, the data entries become globals, and then each method is parsed
 * and its names are given slots. The globals must be complete before the first method is resolved,
 * because a name that is a datum gets no slot. Faults are gathered method by method, and a single
 * one makes the result null.
 */
#include "tests/hosts/manuscript/Plugin.h"

#include "tests/hosts/manuscript/Parser.h"
#include "tests/hosts/manuscript/PluginFile.h"

namespace manuscript
{
namespace
{
// Gives every parameter and every name a body assigns a slot of its own.
// A data entry of the plug-in is not a local: assigning to it changes the
// plug-in's value, unless a parameter of the same name hides it.
class SlotResolver
{
public:
    SlotResolver (ast::Method& m, const std::map<juce::String, Value>& g) : method (m), globals (g) {}

    void run()
    {
        // Parameters take the first places in locals, so an index below parameters.size() means a
        // parameter. slotOf relies on this order.
        method.locals = method.parameters;
        // Collecting has to finish before resolving starts: a loop body may read a name above the
        // line that assigns it, and that read needs the slot too.
        collect (method.body);
        resolve (method.body);
    }

private:
    void declare (const juce::String& name)
    {
        // With parameters (a, b) and a body assigning x and the datum count, locals becomes a, b,
        // x. So x gets slot 2, while count stays a global without a slot.
        if (globals.count (name) == 0 && ! method.locals.contains (name))
            method.locals.add (name);
    }

    void collect (const ast::Block& block)
    {
        for (const auto& stmt : block)
        {
            if (stmt->kind == ast::StmtKind::assign)
            {
                const auto& target = *static_cast<const ast::Assign&> (*stmt).target;
                if (target.kind == ast::ExprKind::name)
                    declare (static_cast<const ast::Name&> (target).identifier);
            }
            else if (stmt->kind == ast::StmtKind::forLoop)
            {
                declare (static_cast<const ast::For&> (*stmt).variable);
            }
            else if (stmt->kind == ast::StmtKind::forEach)
            {
                declare (static_cast<const ast::ForEach&> (*stmt).variable);
            }
            // Only the inner blocks matter here, since names are declared by statements and not by
            // expressions.
            ast::visitParts (*stmt, [] (const ast::Expr&) {}, [this] (const ast::Block& inner) { collect (inner); });
        }
    }

    int slotOf (const juce::String& name) const
    {
        // A parameter hides a datum of the same name; a datum hides nothing else.
        const int index = method.locals.indexOf (name);
        // -1 marks a name with no local slot: a datum, or a name the method does not assign.
        if (index < 0)
            return -1;
        if (index >= method.parameters.size() && globals.count (name) != 0)
            return -1;
        return index;
    }

    void resolve (ast::Block& block)
    {
        for (auto& stmt : block)
        {
            // Loop variables are plain strings on the statement, not name expressions, so the walk
            // over the parts would miss them.
            if (stmt->kind == ast::StmtKind::forLoop)
            {
                auto& node = static_cast<ast::For&> (*stmt);
                node.slot = slotOf (node.variable);
            }
            else if (stmt->kind == ast::StmtKind::forEach)
            {
                auto& node = static_cast<ast::ForEach&> (*stmt);
                node.slot = slotOf (node.variable);
            }
            ast::visitParts (*stmt, [this] (ast::Expr& e) { resolve (e); }, [this] (ast::Block& inner) { resolve (inner); });
        }
    }

    void resolve (ast::Expr& expr)
    {
        if (expr.kind == ast::ExprKind::name)
        {
            auto& node = static_cast<ast::Name&> (expr);
            node.slot = slotOf (node.identifier);
        }
        else if (expr.kind == ast::ExprKind::member)
        {
            auto& node = static_cast<ast::Member&> (expr);
            // An indirect member takes its name from a variable, so the identifier written here is
            // looked up as a variable itself.
            if (node.indirect)
                node.indirectSlot = slotOf (node.member);
        }
        else if (expr.kind == ast::ExprKind::call)
        {
            auto& node = static_cast<ast::Call&> (expr);
            if (node.indirect)
                node.indirectSlot = slotOf (node.method);
        }
        ast::visitChildren (expr, [this] (ast::Expr& e) { resolve (e); });
    }

    ast::Method& method;
    const std::map<juce::String, Value>& globals;
};
} // namespace

std::shared_ptr<Plugin> Plugin::load (const juce::String& name,
                                      const juce::String& text,
                                      const Limits& limits,
                                      std::vector<Diagnostic>& errors)
{
    // The caller's list may already hold faults of other plug-ins; only those added from here on
    // count against this one.
    const auto firstError = errors.size();
    std::vector<PluginEntry> entries;
    try
    {
        entries = PluginFile::read (text, limits);
    }
    catch (const ScriptError& e)
    {
        // The file reader does not know the plug-in's name, so it is filled in here.
        auto d = e.getDiagnostic();
        d.plugin = name;
        errors.push_back (d);
        return nullptr;
    }

    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Plugin> plugin (new Plugin (name));
    for (const auto& entry : entries)
        if (! entry.isMethod)
            plugin->globals[entry.name] = Value::text (PluginFile::dataText (entry.value));

    for (const auto& entry : entries)
    {
        if (! entry.isMethod)
            continue;
        // The try sits inside the loop so that a fault ends one method and the next is still
        // parsed.
        try
        {
            Parser parser (entry.value, entry.valueLine, entry.valueColumn, limits);
            auto method = parser.parseMethod (entry.name);
            SlotResolver (method, plugin->globals).run();
            plugin->methods.emplace (entry.name, std::move (method));
        }
        catch (const ScriptError& e)
        {
            auto d = e.getDiagnostic();
            d.plugin = name;
            d.method = entry.name;
            errors.push_back (d);
        }
    }

    return errors.size() == firstError ? plugin : nullptr;
}

// The pointer leads into the map and stays valid as long as the plug-in lives and the entry is not
// removed.
const ast::Method* Plugin::findMethod (const juce::String& methodName) const
{
    const auto found = methods.find (methodName);
    return found != methods.end() ? &found->second : nullptr;
}
} // namespace manuscript
