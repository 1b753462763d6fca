#pragma once

#include "engine/action/WebSocketAction.h"
#include "tools/oxt/model/HitPoint.h"
#include "tools/oxt/model/HitPointList.h"
#include "tools/oxt/model/Poser.h"

#include <optional>

class IProductActionSender;

namespace oxt::actions
{
/** What the three hit-point actions share: active from begin() to commit(),
    and the one send of {"dataStr": record}. Built on the stack for one use.
    Message thread only. */
class HitPointAction : public WebSocketAction
{
public:
    /** Sends {"dataStr": buildDataString()} once, when active, and makes
        the action inactive; a second commit without begin() sends nothing.
        A record whose label holds ";" (the record's own separator, which the
        host refuses, emptying the hit points) is never sent. */
    void commit (IProductActionSender& sender);

    /** False for a label the record cannot carry: one holding ";". */
    static bool isLabelAllowed (const juce::String& label) { return ! label.containsChar (';'); }

    /** The record; empty without a hit point, or with a label that
        isLabelAllowed refuses. */
    virtual juce::String buildDataString() const = 0;

protected:
    ~HitPointAction() = default;

    /** True when the hit point's label may travel in a record. */
    bool labelAllowed() const;

    bool active = false;
    std::optional<HitPoint> hitPoint;
};

/** "addHitPoint": label ";" barId "," pos. */
class AddHitPoint final : public HitPointAction
{
public:
    juce::String getMethodName() const override { return "addHitPoint"; }

    void begin();

    /** Appends a HITPOINT at the Poser labelled "New hit point", without an
        id (the host gives it one), and keeps it. */
    HitPoint addHitPoint (HitPointList list, const Poser& poser);

    juce::String buildDataString() const override;
};

/** "editHitPoint": id ";" label ";" then barId "," pos when it moves. */
class EditHitPoint final : public HitPointAction
{
public:
    juce::String getMethodName() const override { return "editHitPoint"; }

    void begin();

    /** Keeps the hit point and writes the label on its node; a label that
        isLabelAllowed refuses changes nothing, ends the action (its commit
        sends nothing) and answers false. */
    bool updateHitPoint (HitPoint hp, const juce::String& label);

    /** Keeps the hit point and the new position, written on its node. */
    void updateHitPointPoser (HitPoint hp, const Poser& poser);

    juce::String buildDataString() const override;

private:
    std::optional<Poser> newPoser;
};

/** "deleteHitPoint": id. */
class DeleteHitPoint final : public HitPointAction
{
public:
    juce::String getMethodName() const override { return "deleteHitPoint"; }

    void begin();
    void setHitPoint (HitPoint hp) { hitPoint = std::move (hp); }

    juce::String buildDataString() const override;
};
} // namespace oxt::actions
