#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <stdexcept>

namespace lang
{
/** A bound that untrusted input must keep (a nesting depth, a size, a count),
    with the name a user sets it by or a refusal names it by. The kit's bounds
    are all of this one type, from the floor up: platform's file reads are
    bounded by it too. Going past one ends the work with an error
    that names the limit, so the message leads straight to the setting, never
    with a hang or a crash. */
template <typename Value>
struct Limit
{
    /** The setting's name, as written in the options ("maxNesting"). */
    const char* name;

    /** The largest amount still allowed, in the limit's own unit. */
    Value value;

    /** Sets the bound and keeps the name, so options read `limits.maxNesting = 400`. */
    Limit& operator= (Value newValue)
    {
        value = newValue;
        return *this;
    }

    /** Reads as its value wherever an amount is wanted (a comparison, a count,
        an array's size), so a bound is declared with its name once and used
        as the number it is. */
    constexpr operator Value() const { return value; }

    /** The error text for input that went past this limit: `what` went wrong,
        then the limit's name: "more than 20 steps (limit maxSteps)". */
    juce::String errorText (const juce::String& what) const { return what + " (limit " + name + ")"; }
};

/** The error text for recursion past a depth limit, `what` naming what nests:
    "nesting deeper than 100 levels (limit maxNesting)". */
juce::String tooDeep (const juce::String& what, const Limit<int>& limit);

/** Holds one level of a recursive descent for as long as it lives, counted in
    a depth the front end owns, so deep input ends with an error that names the
    limit and never runs the C++ stack out.

    Past the limit the depth is left as it was and `overflow` gets tooDeep()'s
    text. It should throw the front end's own error, which knows the place (a
    parser's current token, an interpreter's running statement); should it
    return, the guard throws std::length_error with that text, so a guard that
    exists always holds its level. */
class DepthGuard
{
public:
    /** `what` names what nests, for the message ("nesting"). */
    template <typename Overflow>
    DepthGuard (int& depthToCount, const Limit<int>& limit, const char* what, Overflow&& overflow) : depth (depthToCount)
    {
        if (const auto message = refusal (depth, limit, what))
        {
            overflow (*message);
            throw std::length_error (message->toStdString());
        }
        ++depth;
    }

    /** The same rule without holding or throwing, for a walk that goes on
        past a branch too deep (and keeps the text as a note) or answers a
        bool: tooDeep()'s text when `depth` levels are already held and one
        more would pass `limit`, else nothing. */
    static std::optional<juce::String> refusal (int depth, const Limit<int>& limit, const char* what)
    {
        if (depth >= limit.value)
            return tooDeep (what, limit);
        return std::nullopt;
    }

    ~DepthGuard() { --depth; }

    DepthGuard (const DepthGuard&) = delete;
    DepthGuard& operator= (const DepthGuard&) = delete;

private:
    int& depth;
};
} // namespace lang
