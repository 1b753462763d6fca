/*
 * Builds the table of utils functions that scripts can call: text search and replacement, case
 * changes, array lookup, a few number helpers and the deletion of a staff. An entry pairs a name
 * with its least and greatest argument count and a lambda, which converts its arguments through
 * ops and answers a Value. Bad input caught here leaves as a ScriptError through fail. DeleteStaff
 * alone uses the context, to reach the active score.
 */
#include "tests/hosts/manuscript/Array.h"
#include "tests/hosts/manuscript/Builtins.h"
#include "tests/hosts/manuscript/Diagnostic.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/HostObject.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SparseArray.h"

#include <cmath>

// Sibelius's standard utils plug-in, as far as the kit's plug-ins use it.
namespace manuscript
{
namespace
{
using Args = std::vector<Value>;

// Being noreturn, it may stand as the last statement of a lambda that must answer a Value, as in
// IsInArray.
[[noreturn]] void fail (const juce::String& message)
{
    throw ScriptError (message);
}

// Positions count from 0, and a text that is not found gives -1. Looking for 'b' in 'abcb' gives
// 1, or 3 when last is set. The needle is the first argument, the text searched the second.
Value position (const Args& args, const juce::String& name, bool last)
{
    const auto needle = ops::toText (args[0], name);
    const auto text = ops::toText (args[1], name);
    if (needle.isEmpty())
        fail (name + " with an empty text to look for");
    return Value::integer (last ? text.lastIndexOf (needle) : text.indexOf (needle));
}

// Changes only the letters a to z and A to Z, so an accented letter comes back as it was.
juce::String changeCase (const juce::String& text, bool upper)
{
    juce::String result;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (upper && c >= 'a' && c <= 'z')
            c = c - 'a' + 'A';
        else if (! upper && c >= 'A' && c <= 'Z')
            c = c - 'A' + 'a';
        result += c;
    }
    return result;
}
} // namespace

const std::map<juce::String, Builtin>& Builtins::utils()
{
    static const std::map<juce::String, Builtin> table = {
        { "Pos", { 2, 2, [] (BuiltinContext&, Args& args) { return position (args, "utils.Pos", false); } } },
        { "PosReverse", { 2, 2, [] (BuiltinContext&, Args& args) { return position (args, "utils.PosReverse", true); } } },
        { "Replace", { 3, 3, [] (BuiltinContext&, Args& args) {
              const auto text = ops::toText (args[0], "utils.Replace");
              const auto from = ops::toText (args[1], "utils.Replace");
              const auto to = ops::toText (args[2], "utils.Replace");
              if (from.isEmpty())
                  fail ("utils.Replace with an empty text to replace");
              return Value::text (text.replace (from, to));
          } } },
        { "LowerCase", { 1, 1, [] (BuiltinContext&, Args& args) {
              return Value::text (changeCase (ops::toText (args[0], "utils.LowerCase"), false));
          } } },
        { "UpperCase", { 1, 1, [] (BuiltinContext&, Args& args) {
              return Value::text (changeCase (ops::toText (args[0], "utils.UpperCase"), true));
          } } },
        { "IsInArray", { 2, 2, [] (BuiltinContext&, Args& args) {
              // Both kinds of array are searched by ops::equals, so the script's own idea of
              // equality decides, and the first match ends the search.
              if (auto array = args[0].as<Array>())
              {
                  for (const auto& element : array->elements)
                      if (ops::equals (element, args[1]))
                          return Value::boolean (true);
                  return Value::boolean (false);
              }
              if (auto sparse = args[0].as<SparseArray>())
              {
                  for (const auto& [index, element] : sparse->getElements())
                      if (ops::equals (element, args[1]))
                          return Value::boolean (true);
                  return Value::boolean (false);
              }
              fail ("utils.IsInArray needs an array, not " + args[0].describe());
          } } },
        { "CastToInt", { 1, 1, [] (BuiltinContext&, Args& args) {
              // Drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2.
              return ops::roundToInteger (args[0], "utils.CastToInt", [] (double d) { return std::trunc (d); });
          } } },
        { "min", { 2, 2, [] (BuiltinContext&, Args& args) {
              // The second argument wins only when it is strictly less, so a tie answers the
              // first. The chosen argument is handed back unconverted.
              const auto less = ops::apply (ast::Operator::less, args[1], args[0], {});
              return less.getBoolean() ? args[1] : args[0];
          } } },
        // The size of a controller step, which the curve handlers count in.
        { "AbsoluteValue", { 1, 1, [] (BuiltinContext&, Args& args) {
              const auto v = ops::toNumber (args[0], "utils.AbsoluteValue");
              // The kind of number is kept: -2.5 gives the real 2.5 and -3 the integer 3.
              return v.isReal() ? Value::real (std::abs (v.getReal())) : Value::integer (v.getInteger() < 0 ? -v.getInteger() : v.getInteger());
          } } },
        // Deleting a staff: the active score's staff (given as a Staff or by
        // number) leaves it and the staves below move up one number.
        { "DeleteStaff", { 2, 3, [] (BuiltinContext& context, Args& args) {
              const auto score = context.host.getActiveScore();
              if (score == nullptr)
                  fail ("utils.DeleteStaff without an open score");
              int number = 0;
              // The cast tells a staff from other host objects; whatever is not a staff goes on to
              // be read as a number.
              const auto object = args[1].as<HostObject>();
              if (auto* staff = object != nullptr ? dynamic_cast<FakeStaff*> (&object->getModel()) : nullptr)
                  number = staff->staffNum;
              else
                  number = (int) ops::roundToInteger (args[1], "utils.DeleteStaff", [] (double d) { return std::trunc (d); }).getInteger();
              // Staff numbers start at 1 while the vector starts at 0, so with 4 staves 1 to 4
              // pass and 0 and 5 fail before the score is touched.
              if (number < 1 || number > (int) score->staves.size())
                  fail ("utils.DeleteStaff of staff " + juce::String (number) + ", which does not exist");
              score->removeStaff (number);
              return Value();
          } } },
    };
    return table;
}
} // namespace manuscript
