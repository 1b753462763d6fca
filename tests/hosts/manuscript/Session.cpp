/*
 * Keeps loaded plug-ins in a map by name and runs their methods against one host. Text enters the
 * map through load(), check() reads the whole map at once, and call() looks a plug-in up there and
 * hands it to a fresh Interpreter. The host reaches back into the same map through two callbacks
 * set in the constructor, so one plug-in can run another by way of call().
 */
#include "tests/hosts/manuscript/Session.h"

#include "tests/hosts/manuscript/Builtins.h"
#include "tests/hosts/manuscript/Checker.h"
#include "tests/hosts/manuscript/Interpreter.h"
#include "tests/hosts/manuscript/SibeliusTypes.h"
#include "platform/TextDecoding.h"

namespace manuscript
{
Session::Session (HostOptions options)
    : host (std::move (options)),
      sibeliusModel (std::make_shared<SibeliusModel>())
{
    // Plugin.Run of an installed plug-in this session has loaded runs its
    // Run method, with the argument when the method takes one.
    host.runPlugin = [this] (const juce::String& name, const Value& argument)
    {
        const auto plugin = findPlugin (name);
        const auto* run = plugin != nullptr ? plugin->findMethod ("Run") : nullptr;
        // An unknown plug-in, or one without a Run method, gives an empty value and no fault.
        if (run == nullptr)
            return Value();
        auto result = call (name, "Run", run->parameters.isEmpty() ? std::vector<Value>() : std::vector<Value> { argument });
        // call() has turned the nested fault into a result, so it is thrown again to reach the
        // calling script. A nested stop is not: the caller goes on with an empty value.
        if (result.outcome == CallResult::Outcome::failed)
            throw ScriptError ("Plugin.Run of " + name + ": " + result.error.toString());
        return result.value;
    };
    host.pluginHas = [this] (const juce::String& name, const juce::String& member, bool method)
    {
        const auto plugin = findPlugin (name);
        if (plugin == nullptr)
            return false;
        return method ? plugin->findMethod (member) != nullptr : plugin->getGlobals().count (member) != 0;
    };
}

Session::~Session()
{
    // The plug-ins' own values may hold cycles too; they go before the host
    // breaks what is left.
    for (auto& [name, plugin] : plugins)
    {
        for (auto& [key, value] : plugin->getUserProperties())
            value = {};
        for (auto& [key, value] : plugin->getGlobals())
            value = {};
    }
}

std::vector<Diagnostic> Session::load (const juce::String& name, const juce::String& text)
{
    std::vector<Diagnostic> errors;
    // Erased before parsing, so a text with syntax errors leaves the name unloaded instead of
    // keeping the old plug-in.
    plugins.erase (name);
    if (name == Builtins::utilsName)
    {
        errors.push_back ({ name, {}, 0, 0, "the utils plug-in is the runner's own and cannot be replaced" });
        return errors;
    }
    if (auto plugin = Plugin::load (name, text, host.getLimits(), errors))
        plugins[name] = std::move (plugin);
    return errors;
}

std::vector<Diagnostic> Session::loadFile (const juce::File& file)
{
    const auto name = file.getFileNameWithoutExtension();
    const auto& limit = host.getLimits().maxPluginBytes;
    // The size is tested before the bytes are read; a file of exactly the limit passes.
    if (file.getSize() > (juce::int64) limit.value)
        return { { name, {}, 0, 0, juce::String ("the plug-in file is larger than the limit ") + limit.name } };

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return { { name, {}, 0, 0, "cannot read " + file.getFullPathName() } };
    return load (name, platform::decodeText (data.getData(), data.getSize()));
}

void Session::unload (const juce::String& name)
{
    plugins.erase (name);
}

std::shared_ptr<Plugin> Session::findPlugin (const juce::String& name) const
{
    const auto found = plugins.find (name);
    return found != plugins.end() ? found->second : nullptr;
}

std::vector<Diagnostic> Session::check() const
{
    return Checker (plugins, host.getTypes()).run();
}

CallResult Session::call (const juce::String& pluginName, const juce::String& method, std::vector<Value> arguments)
{
    CallResult result;
    // This shared pointer keeps the plug-in alive until the call ends, even if its name is
    // unloaded or loaded anew meanwhile.
    auto plugin = findPlugin (pluginName);
    if (plugin == nullptr)
    {
        result.outcome = CallResult::Outcome::failed;
        result.error = { pluginName, method, 0, 0, "no plug-in named '" + pluginName + "' is loaded" };
        return result;
    }

    try
    {
        Interpreter interpreter (*this);
        result.value = interpreter.call (*plugin, method, std::move (arguments));
    }
    catch (const ScriptError& e)
    {
        result.outcome = CallResult::Outcome::failed;
        result.error = e.getDiagnostic();
        // A fault thrown without a place is put down to the method the host called; one with a
        // place keeps it, which may be in a deeper method.
        if (! e.hasPlace())
        {
            result.error.plugin = pluginName;
            result.error.method = method;
        }
    }
    catch (const PluginStop& stop)
    {
        result.outcome = CallResult::Outcome::stopped;
        result.stopMessage = stop.message;
    }
    return result;
}
} // namespace manuscript
