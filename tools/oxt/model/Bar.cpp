/*
 * Gives typed access to a bar's node, read afresh at each call and written without an undo
 * manager.
 */
#include "tools/oxt/model/Bar.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
bool Bar::isPlacing (const juce::Identifier& property)
{
    return property == ids::id || property == ids::globalPos || property == ids::length;
}

Bar::Bar (juce::ValueTree node)
    : tree (std::move (node))
{
}

// Id and length need an explicit default, since a missing property would otherwise read as 0, as
// it does for globalPos.
int Bar::getId() const { return static_cast<int> (tree.getProperty (ids::id, -1)); }
int Bar::getLength() const { return static_cast<int> (tree.getProperty (ids::length, -1)); }
int Bar::getGlobalPos() const { return static_cast<int> (tree[ids::globalPos]); }
int Bar::getExtNumber() const { return static_cast<int> (tree[ids::extNumber]); }

void Bar::setExtNumber (int number)
{
    tree.setProperty (ids::extNumber, number, nullptr);
}

void Bar::setMeter (int numerator, int denominator)
{
    // Writes the text alone: length and globalPos stay as they were, so a new meter neither
    // resizes nor moves the bar.
    tree.setProperty (ids::meter, Meter (numerator, denominator).toString(), nullptr);
}

Meter Bar::getMeter() const
{
    return Meter::fromString (tree[ids::meter].toString());
}
} // namespace oxt
