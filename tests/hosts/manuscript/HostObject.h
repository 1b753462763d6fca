#pragma once

#include "tests/hosts/manuscript/Value.h"

#include <map>

namespace manuscript
{
class ObjectType;

/** The C++ side of an object of the Sibelius model (a score, a selection, a
    folder). Later kinds of score object derive from it as well. */
class HostModel
{
public:
    virtual ~HostModel() = default;

    /** The values plug-ins set of the properties its kind lists and the
        stand-in models no further (TypeRegistry::rememberListedProperties). */
    std::map<juce::String, Value> remembered;

    /** What the members every bar object shares keep where the object's own
        model holds nothing of it (FakeBarItems.cpp): the voices it is in
        (bit n - 1 for voice n; 0 until set: as its own voice says), whether
        its layout was frozen, where ShowInAll, ShowInScore or ShowInParts
        last showed it, the passes it does not play on, and whether it is
        selected one by one. */
    struct BarItemState
    {
        int voices = 0;
        bool frozen = false;
        juce::String shownIn;
        int unplayedPasses = 0;
        bool selected = false;
    };
    BarItemState barItem;
};

/** A plug-in's reference to an object of the Sibelius model: the object's
    type, whose members the plug-in may use, and the model behind it. */
class HostObject : public Object
{
public:
    HostObject (const ObjectType& t, std::shared_ptr<HostModel> m) : type (t), model (std::move (m)) {}

    juce::String getTypeName() const override;

    bool isSameAs (const Object& other) const override
    {
        const auto* host = dynamic_cast<const HostObject*> (&other);
        return host != nullptr && host->model == model;
    }

    const ObjectType& getType() const { return type; }
    HostModel& getModel() const { return *model; }

private:
    const ObjectType& type;
    std::shared_ptr<HostModel> model;
};
} // namespace manuscript
