#include "platform/CredentialStore.h"

#include <cstdlib>
#include <libsecret/secret.h>
#include <map>
#include <mutex>

namespace platform
{
namespace
{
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
    static const SecretSchema schema = {
        "com.quorvia.tools.Credential",
        SECRET_SCHEMA_NONE,
        { { "name", SECRET_SCHEMA_ATTRIBUTE_STRING }, { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING } },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr
    };
    return &schema;
}

// The Secret Service, with memory behind it: the first failure (no service
// on the bus, a locked collection the user declines) moves the store to
// memory for the rest of the process, carrying what it knows.
class SecretServiceStore final : public CredentialStore
{
public:
    juce::String get (const juce::String& name) override
    {
        const std::lock_guard lock (mutex);
        if (! usable)
            return memory.get (name);

        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync (kitSchema(), nullptr, &error, "name", name.toRawUTF8(), nullptr);
        if (error != nullptr)
        {
            g_error_free (error);
            usable = false;
            return memory.get (name);
        }

        juce::String result;
        if (secret != nullptr)
        {
            result = juce::String (juce::CharPointer_UTF8 (secret));
            secret_password_free (secret);
        }
        return result;
    }

    void set (const juce::String& name, const juce::String& secret) override
    {
        const std::lock_guard lock (mutex);
        memory.set (name, secret);
        if (! usable)
            return;

        GError* error = nullptr;
        if (secret.isEmpty())
            secret_password_clear_sync (kitSchema(), nullptr, &error, "name", name.toRawUTF8(), nullptr);
        else
            secret_password_store_sync (kitSchema(), SECRET_COLLECTION_DEFAULT, ("Quorvia Tools: " + name).toRawUTF8(),
                                        secret.toRawUTF8(), nullptr, &error, "name", name.toRawUTF8(), nullptr);
        if (error != nullptr)
        {
            g_error_free (error);
            usable = false;
        }
    }

private:
    std::mutex mutex;
    MemoryStore memory;
    bool usable = true;
};

std::mutex storeMutex;
std::unique_ptr<CredentialStore> processStore;
} // namespace

std::unique_ptr<CredentialStore> makeMemoryCredentialStore()
{
    return std::make_unique<MemoryStore>();
}

std::unique_ptr<CredentialStore> makeSystemCredentialStore()
{
    const char* bus = std::getenv ("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == 0)
        return makeMemoryCredentialStore();
    return std::make_unique<SecretServiceStore>();
}

CredentialStore& credentialStore()
{
    const std::lock_guard lock (storeMutex);
    if (processStore == nullptr)
        processStore = makeSystemCredentialStore();
    return *processStore;
}

void setCredentialStore (std::unique_ptr<CredentialStore> store)
{
    const std::lock_guard lock (storeMutex);
    processStore = std::move (store);
}
} // namespace platform
