/*
 * Checks that a credential store reads back the last value set under a name, and that the system
 * store is the in-memory kind when no session bus address is set.
 */
#include "platform/CredentialStore.h"

#include <gtest/gtest.h>

#include <typeinfo>

TEST (CredentialStore, MemoryStoreSetsReplacesAndRemoves)
{
    auto store = platform::makeMemoryCredentialStore();
    EXPECT_EQ (store->get ("token"), "");
    store->set ("token", "a");
    store->set ("token", "b");
    EXPECT_EQ (store->get ("token"), "b");
    // An empty value removes the entry, so the name reads as it did before any set.
    store->set ("token", {});
    EXPECT_EQ (store->get ("token"), "");
}

TEST (CredentialStore, WithoutASessionBusTheSystemStoreIsMemory)
{
    const char* saved = std::getenv ("DBUS_SESSION_BUS_ADDRESS");
    // Copied first, as unsetenv may invalidate the pointer from getenv.
    const std::string keep = saved != nullptr ? saved : "";
    ::unsetenv ("DBUS_SESSION_BUS_ADDRESS");

    auto store = platform::makeSystemCredentialStore();
    store->set ("x", "y");
    EXPECT_EQ (store->get ("x"), "y");
    // The secret never went to a Secret Service that this test cannot see.
    const auto memory = platform::makeMemoryCredentialStore();
    EXPECT_EQ (typeid (*store), typeid (*memory));

    if (saved != nullptr)
        ::setenv ("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
}
