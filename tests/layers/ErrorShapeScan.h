#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The one error shape of the product code is lang::Outcome: a function
// that answers a flag and writes why it failed into a text its caller hands
// in ("bool read (..., std::string& error)") is the shape it replaces.
namespace qvtest
{
/** "file:line: text" for every function in the source, named by its
    relative path, that returns bool and takes a juce::String& or
    std::string& whose name says it holds an error (error, why, reason,
    problem, failure, fault, refusal, as a word of a camel-case name). The
    line is the one of the function's name; comments and literals are not
    read. */
std::vector<std::string> flagAndErrorTextIn (const std::string& relative, const std::string& source);

/** The same for every product source below `root`. */
std::vector<std::string> flagAndErrorTextInProduct (const std::filesystem::path& root);

/** "file:line: text" for the other shapes a result took before it was a
    lang::Outcome, comments and literals not read:
    - a class with a status (a member `status`, or `bool ok()`) and a text
      member named by an error word ("struct ReadResult { ReadStatus
      status; juce::String error; }"), at the class's name;
    - a class that answers a bool from a function and has a getError()
      beside it (a view that only shows an error answers no bool);
    - a class that judges itself from flags of its own: a `bool
      succeeded()` or `bool failed()` beside a bool member ("struct
      RunOutcome { bool started; bool finished; int exitCode; bool
      succeeded() const; }"), at the class's name;
    - a function answering a text named by an error word whose comment says
      it is empty when all went well ("empty when", "empty after"), at its
      name; one that writes an Outcome (errorText, a sentence of one) is
      none, as the Outcome says whether it failed;
    - a switch on a read's status (`.status`, `.kind()`) whose cases hold
      texts of their own, at the switch. */
std::vector<std::string> resultShapesIn (const std::string& relative, const std::string& source);

/** The same for every product source below `root`. */
std::vector<std::string> resultShapesInProduct (const std::filesystem::path& root);
} // namespace qvtest
