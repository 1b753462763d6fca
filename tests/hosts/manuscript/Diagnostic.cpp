/*
 * Turns a plug-in error into the form shared by the front ends and carries it in an exception
 * whose place is given at the throw or set later by place().
 */
#include "tests/hosts/manuscript/Diagnostic.h"

namespace manuscript
{
lang::Diagnostic Diagnostic::toLang() const
{
    // An empty method leaves the message bare, with no leading colon.
    return { plugin + ".plg", line, column, method.isNotEmpty() ? method + ": " + message : message };
}

juce::String Diagnostic::toString() const
{
    return toLang().toString();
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
    // Overwrites any message already in where, so what() and getMessage() agree.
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
