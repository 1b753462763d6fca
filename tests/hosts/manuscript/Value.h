#pragma once

#include "tests/hosts/manuscript/Object.h"

#include <cstdint>
#include <variant>

namespace manuscript
{
/** One ManuScript value: null, a boolean, an integer, a real number, a text or
    a reference to an object. Integers and reals are kept apart because the
    runner refuses the divisions whose rounding it does not know. */
class Value
{
public:
    enum class Kind
    {
        null,
        boolean,
        integer,
        real,
        text,
        object
    };

    Value() = default;

    static Value boolean (bool b) { return Value (Data (b)); }
    static Value integer (int64_t i) { return Value (Data (i)); }
    static Value real (double d) { return Value (Data (d)); }
    static Value text (const juce::String& s) { return Value (Data (s)); }
    static Value object (ObjectPtr o) { return o == nullptr ? Value() : Value (Data (std::move (o))); }

    Kind getKind() const { return static_cast<Kind> (data.index()); }
    bool isNull() const { return getKind() == Kind::null; }
    bool isBoolean() const { return getKind() == Kind::boolean; }
    bool isInteger() const { return getKind() == Kind::integer; }
    bool isReal() const { return getKind() == Kind::real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return getKind() == Kind::text; }
    bool isObject() const { return getKind() == Kind::object; }

    /** The held value; each asserts the kind. */
    bool getBoolean() const { return std::get<bool> (data); }
    int64_t getInteger() const { return std::get<int64_t> (data); }
    double getReal() const { return std::get<double> (data); }
    const juce::String& getText() const { return std::get<juce::String> (data); }
    const ObjectPtr& getObject() const { return std::get<ObjectPtr> (data); }

    /** The held object as T, or null when this is not an object of that class. */
    template <typename T>
    std::shared_ptr<T> as() const
    {
        return isObject() ? std::dynamic_pointer_cast<T> (getObject()) : nullptr;
    }

    /** A short description for messages: "null", "true", "3", "'text'", "a Dictionary". */
    juce::String describe() const;

private:
    using Data = std::variant<std::monostate, bool, int64_t, double, juce::String, ObjectPtr>;
    explicit Value (Data d) : data (std::move (d)) {}
    Data data;
};
} // namespace manuscript
