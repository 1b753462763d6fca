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
} // namespace qvtest
