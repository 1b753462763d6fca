#pragma once

#include "lang/Diagnostic.h"

#include <optional>
#include <utility>
#include <vector>

namespace lang
{
/** What a reader of outside input hands back: the value it read, or the
    diagnostics that say why there is none. A lenient reader may hand back a
    value together with diagnostics of what it passed over (a damaged file
    among several). Every parser and codec of input from outside the kit
    reports this way, so a caller tells success from failure and shows a
    failure the same way whatever the format. */
template <typename Value>
class Outcome
{
public:
    /** Success. */
    Outcome (Value v) : value (std::move (v)) {}

    /** Success, with what was passed over on the way. */
    Outcome (Value v, std::vector<Diagnostic> passedOver) : value (std::move (v)), diagnostics (std::move (passedOver)) {}

    /** Failure, with at least one diagnostic. */
    static Outcome failure (Diagnostic diagnostic) { return Outcome (std::vector<Diagnostic> { std::move (diagnostic) }); }
    /** Failure told in one sentence with no place, as Diagnostic::of gives it. */
    static Outcome failure (const juce::String& sentence) { return failure (Diagnostic::of (sentence)); }
    static Outcome failure (std::vector<Diagnostic> all)
    {
        jassert (! all.empty());
        if (all.empty())
            all.push_back (Diagnostic::of ("failed"));
        return Outcome (std::move (all));
    }

    bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }

    /** The value read; only when ok(). */
    const Value& get() const { return *value; }
    Value& get() { return *value; }
    const Value* operator->() const { return &*value; }
    Value* operator->() { return &*value; }

    /** The value read, or `fallback` when there is none, for a caller to
        whom a failure reads as a default (an empty var, an invalid tree). */
    Value valueOr (Value fallback) const { return value.has_value() ? *value : std::move (fallback); }

    /** Why there is no value, or what was passed over to read it. */
    const std::vector<Diagnostic>& getDiagnostics() const { return diagnostics; }

    /** The diagnostics as Diagnostic::toString() writes them, one a line;
        empty when there are none. */
    juce::String errorText() const
    {
        juce::StringArray lines;
        for (const auto& d : diagnostics)
            lines.add (d.toString());
        return lines.joinIntoString ("\n");
    }

    /** A failure's diagnostics, for a caller whose value has another type. */
    template <typename Other>
    Outcome<Other> failedAs() const
    {
        jassert (! ok());
        return Outcome<Other>::failure (diagnostics);
    }

private:
    explicit Outcome (std::vector<Diagnostic> all) : diagnostics (std::move (all)) {}

    std::optional<Value> value;
    std::vector<Diagnostic> diagnostics;
};
} // namespace lang
