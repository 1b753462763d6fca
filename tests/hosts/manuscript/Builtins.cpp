/*
 * Builds the table of global functions that scripts can call, for making collections, handling
 * texts, rounding, tracing and stopping. An entry holds the least and greatest argument count and
 * a lambda that gets the context and the arguments. New collections are made through the context's
 * host, and Trace and AddToPluginsMenu write to that host's record. Wrong arguments found here end
 * in a ScriptError, while ExitPlugin and StopPlugin leave with a PluginStop instead.
 */
#include "tests/hosts/manuscript/Builtins.h"

#include "tests/hosts/manuscript/Array.h"
#include "tests/hosts/manuscript/Dictionary.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SparseArray.h"

#include <cmath>

namespace manuscript
{
namespace
{
using Args = std::vector<Value>;

[[noreturn]] void fail (const juce::String& message)
{
    throw ScriptError (message);
}

// Reads a position or length: 0 passes, a negative number fails. The message shows the value as
// the script gave it, and where names the argument at fault.
int64_t countArgument (const Value& value, const juce::String& where)
{
    const auto n = ops::toInteger (value, where);
    if (n < 0)
        fail (where + " needs a number of 0 or more, not " + value.describe());
    return n;
}
} // namespace

// Words the range for a message: 1 and 1 give "1 argument", 0 and 0 "0 arguments", 2 and 3 "2 to 3
// arguments", and 0 with manyArguments "0 or more arguments".
juce::String Builtins::describeArgumentCount (int minimum, int maximum)
{
    if (minimum == maximum)
        return juce::String (minimum) + (minimum == 1 ? " argument" : " arguments");
    if (maximum >= manyArguments)
        return juce::String (minimum) + " or more arguments";
    return juce::String (minimum) + " to " + juce::String (maximum) + " arguments";
}

const std::map<juce::String, Builtin>& Builtins::functions()
{
    // Built once, on the first call. The lambdas index their arguments up to the entry's minimum
    // without looking at the size, so the count must be checked before one is called.
    static const std::map<juce::String, Builtin> table = {
        { "CreateDictionary", { 0, manyArguments, [] (BuiltinContext& c, Args& args) {
              // An even count is what keeps args[i + 1] inside the vector in the loop below.
              if (args.size() % 2 != 0)
                  fail ("CreateDictionary takes pairs of name and value, but was given " + juce::String ((int) args.size()) + " arguments");
              auto dictionary = c.host.make<Dictionary>();
              for (size_t i = 0; i < args.size(); i += 2)
                  dictionary->setProperty (ops::toText (args[i], "CreateDictionary's property name"), args[i + 1]);
              return Value::object (dictionary);
          } } },
        { "CreateSparseArray", { 0, manyArguments, [] (BuiltinContext& c, Args& args) {
              auto array = c.host.make<SparseArray>();
              // The arguments are pushed in order, so the first one given comes first in the
              // array.
              for (const auto& value : args)
                  array->push (value);
              return Value::object (array);
          } } },
        { "CreateArray", { 0, 0, [] (BuiltinContext& c, Args&) {
              return Value::object (c.host.make<Array>());
          } } },
        { "Length", { 1, 1, [] (BuiltinContext&, Args& args) {
              return Value::integer (ops::toText (args[0], "Length").length());
          } } },
        { "Substring", { 2, 3, [] (BuiltinContext&, Args& args) {
              const auto text = ops::toText (args[0], "Substring");
              const auto length = (int64_t) text.length();
              // A start past the end is pulled back to the length, so Substring('hello', 10)
              // answers an empty text instead of failing.
              const auto start = std::min (countArgument (args[1], "Substring's start"), length);
              const auto count = args.size() > 2 ? countArgument (args[2], "Substring's length") : length - start;
              // JUCE's substring takes an end position, not a length: for 'hello' with start 1 and
              // length 3 it gets 1 and 4 and gives 'ell'. A length that reaches too far stops at
              // the end of the text.
              return Value::text (text.substring ((int) start, (int) std::min (length, start + count)));
          } } },
        { "CharAt", { 2, 2, [] (BuiltinContext&, Args& args) {
              const auto text = ops::toText (args[0], "CharAt");
              const auto index = countArgument (args[1], "CharAt's position");
              // Stricter than Substring: a position equal to the length already fails, so 'abc'
              // allows 0 to 2.
              if (index >= text.length())
                  fail ("CharAt(" + args[0].describe() + ", " + juce::String (index) + ") is past the end of the text");
              return Value::text (juce::String::charToString (text[(int) index]));
          } } },
        { "Chr", { 1, 1, [] (BuiltinContext&, Args& args) {
              const auto code = ops::toInteger (args[0], "Chr");
              // 0 is refused because a JUCE string ends at a zero character and could not hold it.
              if (code <= 0 || code > 0x10ffff)
                  fail ("Chr needs a character code from 1 to 1114111, not " + args[0].describe());
              return Value::text (juce::String::charToString ((juce::juce_wchar) code));
          } } },
        { "Asc", { 1, 1, [] (BuiltinContext&, Args& args) {
              const auto text = ops::toText (args[0], "Asc");
              if (text.isEmpty())
                  fail ("Asc of an empty text");
              // Only the first character counts: 'AB' gives 65.
              return Value::integer ((int64_t) text[0]);
          } } },
        { "SplitString", { 1, 3, [] (BuiltinContext& c, Args& args) {
              const auto text = ops::toText (args[0], "SplitString");
              const auto delimiters = args.size() > 1 ? ops::toText (args[1], "SplitString's delimiters") : juce::String (" ");
              if (delimiters.isEmpty())
                  fail ("SplitString with no delimiter");
              if (args.size() > 2 && ! args[2].isBoolean())
                  fail ("SplitString takes true or false for dropping empty parts, not " + args[2].describe());
              const bool dropEmpty = args.size() > 2 && args[2].getBoolean();

              auto array = c.host.make<Array>();
              juce::String part;
              // Ends the current part and empties it for the next one. With ',' as delimiter,
              // 'a,,b' gives 'a', '' and 'b', or just 'a' and 'b' when empty parts are dropped.
              auto add = [&] {
                  if (! (dropEmpty && part.isEmpty()))
                      array->elements.push_back (Value::text (part));
                  part.clear();
              };
              for (auto p = text.getCharPointer(); ! p.isEmpty();)
              {
                  const auto ch = p.getAndAdvance();
                  // The delimiters are a set of single characters: with ', ' a comma or a space
                  // splits on its own, not the pair as a unit.
                  if (delimiters.containsChar (ch))
                      add();
                  else
                      part += ch;
              }
              // The last part has no delimiter after it, so it is added here. An empty text
              // therefore gives one empty part, or no parts when these are dropped.
              add();
              return Value::object (array);
          } } },
        { "JoinStrings", { 2, 2, [] (BuiltinContext&, Args& args) {
              const auto delimiter = ops::toText (args[1], "JoinStrings's delimiter");
              juce::StringArray parts;
              if (auto array = args[0].as<Array>())
              {
                  for (const auto& element : array->elements)
                      parts.add (ops::toText (element, "JoinStrings"));
              }
              else if (auto sparse = args[0].as<SparseArray>())
              {
                  // Goes by position up to the length, not over the stored elements, so the parts
                  // keep their index order.
                  for (int64_t i = 0; i < sparse->getLength(); ++i)
                      parts.add (ops::toText (sparse->get (i), "JoinStrings"));
              }
              else
              {
                  fail ("JoinStrings needs an array, not " + args[0].describe());
              }
              return Value::text (parts.joinIntoString (delimiter));
          } } },
        { "IsObject", { 1, 1, [] (BuiltinContext&, Args& args) {
              return Value::boolean (args[0].isObject());
          } } },
        { "IsValid", { 1, 1, [] (BuiltinContext&, Args& args) {
              // A closed score is the one object that stops being valid.
              if (const auto host = args[0].as<HostObject>())
                  if (const auto* score = dynamic_cast<const FakeScore*> (&host->getModel()))
                      return Value::boolean (score->valid);
              return Value::boolean (args[0].isObject());
          } } },
        { "Round", { 1, 1, [] (BuiltinContext&, Args& args) {
              // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3. For -2.5,
              // RoundUp gives -2 and RoundDown -3.
              return ops::roundToInteger (args[0], "Round", [] (double d) { return std::round (d); });
          } } },
        { "RoundUp", { 1, 1, [] (BuiltinContext&, Args& args) {
              return ops::roundToInteger (args[0], "RoundUp", [] (double d) { return std::ceil (d); });
          } } },
        { "RoundDown", { 1, 1, [] (BuiltinContext&, Args& args) {
              return ops::roundToInteger (args[0], "RoundDown", [] (double d) { return std::floor (d); });
          } } },
        { "Trace", { 1, 1, [] (BuiltinContext& c, Args& args) {
              c.host.getRecord().traces.push_back (ops::toText (args[0], "Trace"));
              return Value();
          } } },
        { "ExitPlugin", { 0, 0, [] (BuiltinContext&, Args&) -> Value {
              // The exception unwinds the running script. With no return statement to deduce from,
              // the lambda has to name Value as its result type.
              throw PluginStop {};
          } } },
        { "StopPlugin", { 0, 1, [] (BuiltinContext&, Args& args) -> Value {
              // Without an argument the stop carries an empty text.
              throw PluginStop { args.empty() ? juce::String() : ops::toText (args[0], "StopPlugin") };
          } } },
        { "AddToPluginsMenu", { 2, 2, [] (BuiltinContext& c, Args& args) {
              // Records the entry under the calling plug-in and does not look for an earlier one,
              // so a repeated call adds a second entry.
              c.host.getRecord().menuEntries.push_back ({ c.plugin,
                                                          ops::toText (args[0], "AddToPluginsMenu's text"),
                                                          ops::toText (args[1], "AddToPluginsMenu's method") });
              return Value();
          } } },
    };
    return table;
}
} // namespace manuscript
