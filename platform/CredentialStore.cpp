/*
 * Keeps named secrets in the desktop's Secret Service through libsecret, or in process memory when
 * that cannot be used. makeSystemCredentialStore picks the store by whether a session bus is set.
 * SecretServiceStore then reaches libsecret through function pointers that LibSecret loads on
 * first use, and turns to its MemoryStore for good at the first failure. An empty secret means
 * removal in both stores, and a missing one reads as an empty string.
 */
#include "platform/CredentialStore.h"

#include "platform/Environment.h"

#include <cstdlib>
#include <dlfcn.h>
#include <libsecret/secret.h>
#include <map>
#include <mutex>

namespace platform
{
namespace
{
// Has a mutex of its own because it also serves alone; inside SecretServiceStore the outer lock is
// taken first.
class MemoryStore final : public CredentialStore
{
public:
    juce::String get (const juce::String& name) override
    {
        const std::lock_guard lock (mutex);
        const auto it = secrets.find (name);
        return it != secrets.end() ? it->second : juce::String();
    }

    void set (const juce::String& name, const juce::String& secret) override
    {
        const std::lock_guard lock (mutex);
        if (secret.isEmpty())
            secrets.erase (name);
        else
            secrets[name] = secret;
    }

private:
    std::mutex mutex;
    std::map<juce::String, juce::String> secrets;
};

const SecretSchema* kitSchema()
{
    // The name attribute is the lookup key, so the lookup, store and clear calls must spell it the
    // same; the null entry ends the list.
    static const SecretSchema schema = {
        "com.quorvia.tools.Credential",
        SECRET_SCHEMA_NONE,
        { { "name", SECRET_SCHEMA_ATTRIBUTE_STRING }, { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING } },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr
    };
    return &schema;
}

// libsecret and the GLib stack under it are opened on first use, not at
// start: the kit must start (and hand over a later launch) quickly.
struct LibSecret
{
    using Lookup = gchar* (*) (const SecretSchema*, GCancellable*, GError**, ...);
    using Store = gboolean (*) (const SecretSchema*, const gchar*, const gchar*, const gchar*, GCancellable*, GError**, ...);
    using Clear = gboolean (*) (const SecretSchema*, GCancellable*, GError**, ...);
    using Free = void (*) (gchar*);
    using ErrorFree = void (*) (GError*);

    Lookup lookup = nullptr;
    Store store = nullptr;
    Clear clear = nullptr;
    Free passwordFree = nullptr;
    ErrorFree errorFree = nullptr;

    static const LibSecret* get()
    {
        // Loaded once, under the language's guard for local statics; a failed load is not tried
        // again.
        static const LibSecret instance;
        return instance.lookup != nullptr ? &instance : nullptr;
    }

private:
    LibSecret()
    {
        // The handles are never closed, since the pointers found through them stay in use until
        // the process ends.
        void* lib = ::dlopen ("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        void* glib = ::dlopen ("libglib-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr || glib == nullptr)
            return;
        // Held back in a local: get takes a non-null lookup as the sign that all five functions
        // were found.
        auto* l = reinterpret_cast<Lookup> (::dlsym (lib, "secret_password_lookup_sync"));
        store = reinterpret_cast<Store> (::dlsym (lib, "secret_password_store_sync"));
        clear = reinterpret_cast<Clear> (::dlsym (lib, "secret_password_clear_sync"));
        passwordFree = reinterpret_cast<Free> (::dlsym (lib, "secret_password_free"));
        errorFree = reinterpret_cast<ErrorFree> (::dlsym (glib, "g_error_free"));
        if (store != nullptr && clear != nullptr && passwordFree != nullptr && errorFree != nullptr)
            lookup = l;
    }
};

// The Secret Service, with memory behind it: the first failure (no library,
// no service on the bus, a locked collection the user declines) moves the
// store to memory for the rest of the process, carrying what it knows.
class SecretServiceStore final : public CredentialStore
{
public:
    juce::String get (const juce::String& name) override
    {
        const std::lock_guard lock (mutex);
        // Once usable is false the library is not even asked for.
        const auto* api = usable ? LibSecret::get() : nullptr;
        if (api == nullptr)
        {
            usable = false;
            return memory.get (name);
        }

        GError* error = nullptr;
        // The call blocks with the lock held, so other callers wait; the last null ends the
        // attribute list.
        gchar* secret = api->lookup (kitSchema(), nullptr, &error, "name", name.toRawUTF8(), nullptr);
        if (error != nullptr)
        {
            api->errorFree (error);
            usable = false;
            return memory.get (name);
        }

        juce::String result;
        // No secret under this name is not an error: the result stays empty and the store stays
        // usable.
        if (secret != nullptr)
        {
            result = juce::String (juce::CharPointer_UTF8 (secret));
            api->passwordFree (secret);
        }
        return result;
    }

    void set (const juce::String& name, const juce::String& secret) override
    {
        const std::lock_guard lock (mutex);
        // Written first, whatever the service does: after a later failure get can answer only from
        // what set put here.
        memory.set (name, secret);
        const auto* api = usable ? LibSecret::get() : nullptr;
        if (api == nullptr)
        {
            usable = false;
            return;
        }

        GError* error = nullptr;
        if (secret.isEmpty())
            api->clear (kitSchema(), nullptr, &error, "name", name.toRawUTF8(), nullptr);
        else
            api->store (kitSchema(), SECRET_COLLECTION_DEFAULT, ("Quorvia Tools: " + name).toRawUTF8(),
                        secret.toRawUTF8(), nullptr, &error, "name", name.toRawUTF8(), nullptr);
        if (error != nullptr)
        {
            api->errorFree (error);
            usable = false;
        }
    }

private:
    std::mutex mutex;
    MemoryStore memory;
    bool usable = true;
};
} // namespace

std::unique_ptr<CredentialStore> makeMemoryCredentialStore()
{
    return std::make_unique<MemoryStore>();
}

std::unique_ptr<CredentialStore> makeSystemCredentialStore()
{
    const char* bus = std::getenv (environment::sessionBus);
    // An empty variable counts as unset; either way the memory store is used and libsecret is not
    // opened.
    if (bus == nullptr || *bus == 0)
        return makeMemoryCredentialStore();
    return std::make_unique<SecretServiceStore>();
}
} // namespace platform
