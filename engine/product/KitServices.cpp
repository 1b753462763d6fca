#include "engine/product/KitServices.h"

double KitServices::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

comm::LinkServices KitServices::linkServices (const juce::File& mailboxFolder) const
{
    auto options = link;
    if (! options.clock)
        options.clock = clock;
    return { presenter, credentials, std::move (options), mailboxFolder, paths().getSibeliusFolder() };
}
