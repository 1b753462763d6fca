#pragma once

#include "lang/Limit.h"
#include "tests/hosts/manuscript/Plugin.h"

namespace manuscript
{
class Host;
class Session;
class Dictionary;
class ObjectType;
struct Builtin;

/** Runs plug-in methods on a session's plug-ins and host. One interpreter
    serves one call from the host, with every call that call makes; it counts
    steps and depth against the host's limits. Faults throw ScriptError with
    the plug-in, method and line of the statement that failed; ExitPlugin and
    StopPlugin throw PluginStop. */
class Interpreter
{
public:
    explicit Interpreter (Session& session);

    /** Calls a plug-in's method with these arguments and answers its result. */
    Value call (Plugin& plugin, const juce::String& method, std::vector<Value> arguments);

    /** The members every container answers to, for the checker and the README. */
    static const juce::StringArray& dictionaryMethods();
    static const juce::StringArray& sparseArrayMembers();
    static const juce::StringArray& arrayMembers();

private:
    struct Frame
    {
        Plugin& plugin;
        const ast::Method& method;
        std::vector<Value> slots;
        std::vector<bool> assigned;
        Value result;
        int line = 0;
        int column = 0;
    };

    enum class Flow
    {
        normal,
        returned
    };

    Value callMethod (Plugin& plugin, const ast::Method& method, std::vector<Value> arguments);
    Value callPluginByName (const juce::String& pluginName, const juce::String& method, std::vector<Value> arguments);
    Value callBuiltin (Frame& frame, const Builtin& function, const juce::String& what, std::vector<Value>& arguments);
    Value pluginValue (const juce::String& name) const;
    Flow run (Frame& frame, const ast::Block& block);
    Flow run (Frame& frame, const ast::Stmt& stmt);
    Value evaluate (Frame& frame, const ast::Expr& expr);

    Value readName (Frame& frame, const ast::Name& name);
    Value nameValue (Frame& frame, const juce::String& identifier, int slot);
    juce::String indirectName (Frame& frame, const juce::String& identifier, int slot);
    void assign (Frame& frame, const ast::Expr& target, const Value& value);
    void assignName (Frame& frame, const juce::String& identifier, int slot, const Value& value);
    Value evaluateCall (Frame& frame, const ast::Call& call);
    Value callMember (Frame& frame, const Value& object, const juce::String& member, std::vector<Value>& arguments);
    Value callDictionary (const std::shared_ptr<Dictionary>& dictionary, const juce::String& member, std::vector<Value>& arguments);
    void checkListed (const ObjectType& type, const juce::String& member);
    Value readMember (const Value& object, const juce::String& member);
    void writeMember (const Value& object, const juce::String& member, const Value& value);
    Value readIndex (const Value& object, const Value& index);
    void writeIndex (const Value& object, const Value& index, const Value& value);
    Value& userProperty (Frame& frame, const ast::UserProperty& node);
    std::vector<Value> elementsOf (const Value& collection, const juce::String& typeFilter);
    std::vector<Value> evaluateArguments (Frame& frame, const std::vector<ast::ExprPtr>& arguments);
    void step();

    /** Holds one level of evaluation against maxEvalDepth while the result lives. */
    lang::DepthGuard nest();

    Session& session;
    Host& host;
    int callDepth = 0;
    int evalDepth = 0;
    int64_t steps = 0;
};
} // namespace manuscript
