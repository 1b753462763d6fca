#pragma once

#include "engine/product/KitServices.h"
#include "tests/support/ScriptedPresenter.h"

#include <memory>

namespace qvtest
{
/** What a test hands the kit: a scripted presenter (kept here so the test
    can read and answer it), a credential store in memory, the default clock
    and link options. */
struct TestServices
{
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    std::shared_ptr<platform::CredentialStore> credentials = platform::makeMemoryCredentialStore();
    comm::WebSocketOptions link;

    /** The services as the kit takes them. */
    KitServices services() const { return { presenter, credentials, {}, link, false }; }
};
} // namespace qvtest
