#include "tests/hosts/manuscript/Diagnostic.h"

namespace manuscript
{
juce::String Diagnostic::toString() const
{
    juce::String s = plugin + ".plg";
    if (line > 0)
        s << ":" << line << ":" << column;
    s << ": ";
    if (method.isNotEmpty())
        s << method << ": ";
    return s + message;
}

ScriptError::ScriptError (const juce::String& message)
    : std::runtime_error (message.toStdString())
{
    diagnostic.message = message;
}

ScriptError::ScriptError (const juce::String& message, Diagnostic where)
    : std::runtime_error (message.toStdString()),
      diagnostic (std::move (where)),
      placed (true)
{
    diagnostic.message = message;
}

void ScriptError::place (const juce::String& plugin, const juce::String& method, int line, int column)
{
    diagnostic.plugin = plugin;
    diagnostic.method = method;
    diagnostic.line = line;
    diagnostic.column = column;
    placed = true;
}
} // namespace manuscript
