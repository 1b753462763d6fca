#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace manuscript
{
/** A value that plug-ins hold by reference: dictionaries, arrays, plug-ins
    and the objects of the Sibelius model. */
class Object
{
public:
    virtual ~Object() = default;

    /** The type's name as a plug-in author knows it ("Dictionary", "Score"). */
    virtual juce::String getTypeName() const = 0;

    /** Whether two references stand for the same thing. Wrappers of one score
        object are the same even when they are different C++ objects. */
    virtual bool isSameAs (const Object& other) const { return this == &other; }

    /** Lets go of every value held, so that cycles between dictionaries do not
        outlive the session that made them. */
    virtual void dropReferences() {}
};

using ObjectPtr = std::shared_ptr<Object>;
} // namespace manuscript
