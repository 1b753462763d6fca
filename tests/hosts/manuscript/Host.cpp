#include "tests/hosts/manuscript/Host.h"

#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/SibeliusTypes.h"
#include "platform/Places.h"

namespace manuscript
{
Host::Host (HostOptions o) : options (std::move (o))
{
    registerSibeliusTypes (types);
    registerScoreTypes (types);
    registerMusicTypes (types);
    registerTransportTypes (types);
    completeBarObjectTypes (types);

    // The system staff is a staff of the stand-in's score, answering only what
    // the host's SystemStaff lists.
    const auto& model = HostMembers::get();
    types.add ("SystemStaff").adoptFrom (*types.find ("Staff"), [&model] (const juce::String& member)
                                         { return model.findProperty ("SystemStaff", member) != nullptr || model.findMethod ("SystemStaff", member) != nullptr; });
    types.rememberListedProperties();
    activeScore = std::make_shared<FakeScore>();
}

Host::~Host()
{
    // Plug-ins build cycles (an engine object holding its mailbox, which holds
    // the engine); break them so that everything made goes with the host.
    for (auto& weak : made)
        if (auto object = weak.lock())
            object->dropReferences();
}

juce::File Host::getUserSibeliusFolder() const
{
    return options.userSibeliusFolder != juce::File() ? options.userSibeliusFolder
                                                      : platform::Places::fromEnvironment().sibeliusUserFolder();
}

void Host::touch (const juce::File& file, const juce::String& action)
{
    record.files.push_back ({ file.getFullPathName(), action });
}

void Host::track (const ObjectPtr& object)
{
    if (made.size() >= pruneAt)
    {
        made.erase (std::remove_if (made.begin(), made.end(), [] (const auto& w) { return w.expired(); }), made.end());
        pruneAt = std::max<size_t> (1024, made.size() * 2);
    }
    made.push_back (object);
}
} // namespace manuscript
