#pragma once

#include "tests/hosts/manuscript/Value.h"

#include <functional>
#include <map>
#include <vector>

namespace manuscript
{
class Host;

/** What a built-in function may reach: the host, and the plug-in that called it. */
struct BuiltinContext
{
    Host& host;
    const juce::String& plugin;
};

/** A built-in function and how many arguments it takes. */
struct Builtin
{
    int minArguments = 0;
    int maxArguments = 0;
    std::function<Value (BuiltinContext&, std::vector<Value>&)> call;
};

/** The functions every plug-in may call without an object (CreateDictionary,
    Substring, Trace ...), and the methods of Sibelius's standard `utils`
    plug-in, which the runner provides in place of the real one. */
class Builtins
{
public:
    /** Most arguments a function taking a list of values accepts. */
    static constexpr int manyArguments = 10000;

    /** A number of arguments for messages: "1 argument", "2 to 3 arguments",
        "0 or more arguments". */
    static juce::String describeArgumentCount (int minimum, int maximum);

    static const std::map<juce::String, Builtin>& functions();
    static const std::map<juce::String, Builtin>& utils();

    /** The name plug-ins call the utils plug-in by. */
    static constexpr const char* utilsName = "utils";
};
} // namespace manuscript
