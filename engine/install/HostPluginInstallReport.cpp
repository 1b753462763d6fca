/*
 * Gathers the outcome of each install attempt in one process-wide session and turns it into a
 * readable log and a JSON status. Successes and failures pass through one function, which files
 * them under their product code and keeps the counts, so both texts rest on the same numbers.
 * beginSession has to come first, since outcomes and notes that arrive while no session is open
 * are dropped. endSession builds both texts, writes them and closes the session. The shared
 * session has no lock, so calls must stay on one thread.
 */
#include "engine/install/HostPluginInstallReport.h"

#include "engine/text/TextUtils.h"

#include <map>

namespace engine
{
namespace
{
// Holds no failure count of its own: a product's failures are its attempts less its successes.
struct ProductRecord
{
    juce::String label;
    int attempts = 0;
    int successes = 0;
    juce::StringArray lines;
};

struct Session
{
    bool open = false;
    // Kept from beginSession so that endSession, which takes no arguments, can find the report
    // folder.
    KitPaths paths;
    juce::Time start;
    // Counts failures over all products; one is enough to set "hasErrors".
    int failures = 0;
    juce::StringArray notes;
    std::map<juce::String, ProductRecord> products; // ordered by code
};

Session& session()
{
    static Session s;
    return s;
}

void record (const juce::String& code, const juce::String& name, HostPluginInstallReport::Host host,
             const juce::File& file, bool ok, const juce::String& reason)
{
    auto& s = session();
    if (! s.open)
        return;

    // The first outcome for a code creates its entry, so a product that was never attempted does
    // not appear in either report.
    auto& product = s.products[code];
    // The first label stays: a later record with another name for the same code does not change
    // it.
    if (product.label.isEmpty())
        product.label = name.isNotEmpty() ? name : code;
    ++product.attempts;
    if (ok)
        ++product.successes;
    else
        ++s.failures;

    auto line = "  " + HostPluginInstallReport::hostLabel (host).paddedRight (' ', 10) + (ok ? "OK   " : "FAIL ")
                + file.getFullPathName();
    // The reason goes on a second line, indented by 2 + 10 + 5 = 17 columns (margin, padded host
    // label, result word) so that it starts under the file path.
    if (! ok && reason.isNotEmpty())
        line << "\n" << juce::String::repeatedString (" ", 17) << reason;
    product.lines.add (line);
}
} // namespace

juce::String HostPluginInstallReport::hostLabel (Host host)
{
    switch (host)
    {
        case Host::Engine: return "Engine";
        case Host::Sibelius: return "Sibelius";
        case Host::MuseScore: return "MuseScore";
        case Host::Standalone: return "Standalone";
    }
    return "Unknown";
}

void HostPluginInstallReport::beginSession (const KitPaths& paths, const platform::Clock& clock)
{
    auto& s = session();
    s.paths = paths;
    // The old records are emptied here and not in endSession, so the last session's texts can
    // still be built after it has closed.
    s.products.clear();
    s.notes.clear();
    s.failures = 0;
    s.open = true;
    s.start = juce::Time (clock.wallClockMs());
}

void HostPluginInstallReport::recordOk (const juce::String& code, const juce::String& name, Host host, const juce::File& file)
{
    record (code, name, host, file, true, {});
}

void HostPluginInstallReport::recordFail (const juce::String& code, const juce::String& name, Host host,
                                          const juce::File& file, const juce::String& reason)
{
    record (code, name, host, file, false, reason);
}

void HostPluginInstallReport::recordNote (const juce::String& note)
{
    if (auto& s = session(); s.open)
        s.notes.add (note);
}

juce::String HostPluginInstallReport::buildLogText()
{
    const auto& s = session();
    juce::String text;
    text << "Quorvia product install -- " << s.start.formatted ("%Y-%m-%d %H:%M:%S") << "\n";
    for (const auto& note : s.notes)
        text << note << "\n";
    // Products come in the order of their codes, not of installation; within a product the lines
    // keep the order in which they were recorded.
    for (const auto& [code, product] : s.products)
    {
        text << product.label << "\n";
        for (const auto& line : product.lines)
            text << line << "\n";
    }
    text << "Errors: " << s.failures << "\n";
    return text;
}

juce::String HostPluginInstallReport::buildStatusJson()
{
    const auto& s = session();
    // The plain pointers are reference-counted objects: each is owned, and later freed, by the
    // juce::var that wraps it.
    auto* products = new juce::DynamicObject();
    juce::Array<juce::var> failed;
    for (const auto& [code, product] : s.products)
    {
        // With 3 attempts and 1 success this is false, though the 2 failures still make
        // "hasErrors" true; with 3 attempts and none it is true and the code joins
        // "failedProductCodes".
        const bool failedCompletely = product.attempts >= 1 && product.successes == 0;
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("label", product.label);
        entry->setProperty ("attempts", product.attempts);
        entry->setProperty ("successes", product.successes);
        entry->setProperty ("failedCompletely", failedCompletely);
        products->setProperty (code, juce::var (entry));
        if (failedCompletely)
            failed.add (code);
    }

    auto* status = new juce::DynamicObject();
    status->setProperty ("hasErrors", s.failures > 0);
    status->setProperty ("products", juce::var (products));
    status->setProperty ("failedProductCodes", failed);
    // A reader must expect the key to be absent when there are no notes.
    if (! s.notes.isEmpty())
        status->setProperty ("notes", s.notes);
    return juce::JSON::toString (juce::var (status), true);
}

juce::File HostPluginInstallReport::getReportFolder (const KitPaths& paths)
{
    // Never through a kit root that is a link to elsewhere.
    if (paths.isSibeliusPresent() && ! paths.getKitRoot().isSymbolicLink())
        return paths.getLogDirectory();
    return paths.getDataFolderWithoutSibelius().getChildFile ("log");
}

juce::File HostPluginInstallReport::getLogFile (const KitPaths& paths) { return getReportFolder (paths).getChildFile ("product-install.log"); }
juce::File HostPluginInstallReport::getStatusFile (const KitPaths& paths) { return getReportFolder (paths).getChildFile ("product-install-status.json"); }

void HostPluginInstallReport::endSession()
{
    auto& s = session();
    if (! s.open)
        return;

    // Both writers create the log folder.
    text::replaceFileWithText (getLogFile (s.paths), buildLogText());
    text::replaceFileWithText (getStatusFile (s.paths), buildStatusJson());
    // Closed only after both writes; from here on, late records and a second endSession do
    // nothing.
    s.open = false;
}
} // namespace engine
