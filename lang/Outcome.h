#pragma once

#include "lang/Diagnostic.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace lang
{
/** The kind of an Outcome whose failures are told apart by their words alone. */
struct NoKind
{
};

/** What a reader of outside input hands back: the value it read, or the
    diagnostics that say why there is none. A lenient reader may hand back a
    value together with diagnostics of what it passed over (a damaged file
    among several). Every parser and codec of input from outside the kit
    reports this way, so a caller tells success from failure and shows a
    failure the same way whatever the format.

    Where a caller acts on which failure it was (a file missing is no
    request, a file too large is refused), the failure carries a `Kind` too,
    an enum of the ways it fails: such an Outcome fails only with a kind,
    and its caller branches on kind(), never on the words. */
template <typename Value, typename Kind = NoKind>
class Outcome
{
    static constexpr bool kinded = ! std::is_same_v<Kind, NoKind>;

public:
    /** Success. */
    Outcome (Value v) : value (std::move (v)) {}

    /** Success, with what was passed over on the way. */
    Outcome (Value v, std::vector<Diagnostic> passedOver) : value (std::move (v)), diagnostics (std::move (passedOver)) {}

    /** Failure, with at least one diagnostic. */
    static Outcome failure (Diagnostic diagnostic)
        requires (! kinded)
    {
        return Outcome (std::vector<Diagnostic> { std::move (diagnostic) });
    }
    /** Failure told in one sentence with no place, as Diagnostic::of gives it. */
    static Outcome failure (const juce::String& sentence)
        requires (! kinded)
    {
        return failure (Diagnostic::of (sentence));
    }
    static Outcome failure (std::vector<Diagnostic> all)
        requires (! kinded)
    {
        return Outcome (std::move (all));
    }

    /** Failure of this kind, with the diagnostic that tells it. */
    static Outcome failure (Kind kind, Diagnostic diagnostic)
        requires kinded
    {
        return Outcome (std::vector<Diagnostic> { std::move (diagnostic) }, kind);
    }
    static Outcome failure (Kind kind, const juce::String& sentence)
        requires kinded
    {
        return failure (kind, Diagnostic::of (sentence));
    }

    bool ok() const { return value.has_value(); }

    /** Which failure it was; none on success. */
    std::optional<Kind> kind() const
        requires kinded
    {
        return failedKind;
    }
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

    /** A failure's diagnostics, for a caller whose value has another type;
        its kind goes with them, unless the caller's Outcome has none. */
    template <typename Other, typename OtherKind = Kind>
    Outcome<Other, OtherKind> failedAs() const
    {
        static_assert (std::is_same_v<OtherKind, Kind> || std::is_same_v<OtherKind, NoKind>);
        jassert (! ok());
        if constexpr (std::is_same_v<OtherKind, NoKind>)
            return Outcome<Other>::failure (diagnostics);
        else
            return Outcome<Other, Kind> (diagnostics, failedKind);
    }

private:
    template <typename, typename>
    friend class Outcome;

    explicit Outcome (std::vector<Diagnostic> all, std::optional<Kind> k = {}) : diagnostics (std::move (all)), failedKind (k)
    {
        jassert (! diagnostics.empty());
        if (diagnostics.empty())
            diagnostics.push_back (Diagnostic::of ("failed"));
    }

    std::optional<Value> value;
    std::vector<Diagnostic> diagnostics;
    std::optional<Kind> failedKind;
};
} // namespace lang
