#include "tools/oxt/Oxtera.h"

#include "engine/product/PlgFileContents.h"
#include "tools/oxt/model/Ids.h"

namespace oxt
{
Oxtera::Oxtera()
    : scoreTree (ids::SCORE), score (scoreTree), selection (score)
{
}

Oxtera::~Oxtera() = default;

juce::String Oxtera::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Oxtera.plg").get();
}

void Oxtera::onOpenInterface (bool, juce::String)
{
}
} // namespace oxt
