#include "tools/oxt/au/AuMod.h"

namespace oxt::au
{
AuMod::AuMod (IOxtera& t)
    : tools (t)
{
}

void AuMod::loadPref()
{
    // The lane configurations that the tabs turn into arrive with the
    // automation lanes; until then there is nothing to read them into.
}
} // namespace oxt::au
