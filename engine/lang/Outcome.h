#pragma once

#include "engine/lang/Diagnostic.h"

#include <optional>
#include <utility>
#include <vector>

namespace lang
{
/** What a reader of outside input hands back: the value it read, or the
    diagnostics that say why there is none. Every parser and codec of input
    from outside the kit reports this way, so a caller tells success from
    failure and shows a failure the same way whatever the format. */
template <typename Value>
class Outcome
{
public:
    /** Success. */
    Outcome (Value v) : value (std::move (v)) {}

    /** Failure, with at least one diagnostic. */
    static Outcome failure (Diagnostic diagnostic) { return Outcome (std::vector<Diagnostic> { std::move (diagnostic) }); }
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

    /** Why there is no value; empty when ok(). */
    const std::vector<Diagnostic>& getDiagnostics() const { return diagnostics; }

    /** The first diagnostic as Diagnostic::toString() writes it, for a
        caller that shows one line; empty when ok(). */
    juce::String errorText() const { return diagnostics.empty() ? juce::String() : diagnostics.front().toString(); }

    /** As errorText(), for a caller that works with juce::Result. */
    juce::Result toResult() const { return ok() ? juce::Result::ok() : juce::Result::fail (errorText()); }

private:
    explicit Outcome (std::vector<Diagnostic> all) : diagnostics (std::move (all)) {}

    std::optional<Value> value;
    std::vector<Diagnostic> diagnostics;
};
} // namespace lang
