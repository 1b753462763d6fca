// tvr_churn: rewrites a cache, backs it up and records the store in a loop,
// for the kill test; each round writes the other of two known contents. It
// prints "ready" once the first round is whole, then a "." as each write
// after it begins, so that the test can place its kill in one.

#include "tools/tvr/cache/RestorableStore.h"
#include "tools/tvr/cache/VstCacheSvc.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tvr_churn <engine-folder>\n";
        return 2;
    }
    const tvr::PloguePathsSvc paths { juce::File (juce::String::fromUTF8 (argv[1])) };
    const auto known = paths.getVstCaches().known;
    // Large enough that a write takes more than one system call.
    juce::String a, b;
    for (int i = 0; i < 4000; ++i)
    {
        a << "/v/A" << i << ".vst;;A;Acme;1\n";
        b << "/v/B" << i << ".vst;;B;Bee;0\n";
    }
    const auto begins = [] (int round)
    {
        if (round > 0)
            std::cout << '.' << std::flush;
    };
    for (int round = 0;; ++round)
    {
        begins (round);
        tvr::VstCacheSvc::backupCacheFile (known, paths.getBackupsDir(), "vst_x64", juce::Time::getCurrentTime());
        begins (round);
        tvr::VstCacheSvc::writeTextFile (known, round % 2 == 0 ? a : b);
        begins (round);
        tvr::RestorableStore::rememberRemovedKnown (
            paths.getRestorableStoreFile(),
            { { "k", { "k", round % 2 == 0 ? a : b, "n", "v", {} } } },
            juce::Time::getCurrentTime());
        // Only after a whole round: on a busy disk the syncs of the first
        // one can outlast the test's longest wait, which then killed the
        // writer before it had ever written.
        if (round == 0)
            std::cout << "ready" << std::endl;
    }
}
