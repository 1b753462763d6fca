// The program inside every launcher bundle ("Contents/MacOS/launch"): reads
// QVKitAppPath and QVKitArguments from its bundle's Info.plist and starts the
// kit with those arguments, split at blanks. It replaces itself with the kit,
// so the kit's own single-instance hand-off takes over from there.

#include "platform/SafeFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The largest Info.plist the stub reads; the kit writes about one kilobyte.
constexpr lang::Limit<juce::int64> maxInfoPlistBytes { "maxInfoPlistBytes", 64 * 1024 };

std::string unescapeXml (std::string s)
{
    static const std::pair<const char*, const char*> entities[] = {
        { "&lt;", "<" }, { "&gt;", ">" }, { "&quot;", "\"" }, { "&apos;", "'" }, { "&amp;", "&" }
    };
    std::string out;
    for (size_t i = 0; i < s.size();)
    {
        bool replaced = false;
        if (s[i] == '&')
            for (const auto& [entity, text] : entities)
                if (s.compare (i, std::strlen (entity), entity) == 0)
                {
                    out += text;
                    i += std::strlen (entity);
                    replaced = true;
                    break;
                }
        if (! replaced)
            out += s[i++];
    }
    return out;
}

// The string value that follows <key>name</key>, or nothing.
bool readPlistString (const std::string& plist, const std::string& name, std::string& value)
{
    const auto key = plist.find ("<key>" + name + "</key>");
    if (key == std::string::npos)
        return false;
    const auto open = plist.find ("<string>", key);
    const auto close = plist.find ("</string>", open);
    if (open == std::string::npos || close == std::string::npos)
        return false;
    value = unescapeXml (plist.substr (open + 8, close - open - 8));
    return true;
}

std::string ownInfoPlist()
{
    char self[PATH_MAX] = {};
    const auto n = ::readlink ("/proc/self/exe", self, sizeof (self) - 1);
    if (n <= 0)
        return {};
    std::string path (self, (size_t) n);
    // .../Contents/MacOS/launch -> .../Contents/Info.plist
    for (int i = 0; i < 2; ++i)
        path = path.substr (0, path.find_last_of ('/'));
    return path + "/Info.plist";
}
} // namespace

int main()
{
    // The kit writes the Info.plist as a plain file: a link, a FIFO or a
    // device in its place is refused at once, never waited on or read
    // without end.
    const auto plistPath = ownInfoPlist();
    if (plistPath.empty())
    {
        std::fprintf (stderr, "launch: cannot find its own bundle: %s\n", std::strerror (errno));
        return 1;
    }
    const auto plistFile = juce::File (plistPath);
    const auto read = platform::files::readRegularFile (plistFile, { maxInfoPlistBytes, true });
    if (! read.ok())
    {
        std::fprintf (stderr, "launch: cannot read the launcher's Info.plist (%s): %s\n",
                      plistFile.getFullPathName().toRawUTF8(), platform::files::reasonOf (read).toRawUTF8());
        return 1;
    }
    const std::string text (static_cast<const char*> (read->bytes.getData()), read->bytes.getSize());

    std::string appPath, arguments;
    if (! readPlistString (text, "QVKitAppPath", appPath) || appPath.empty())
    {
        std::fprintf (stderr, "launch: the launcher's Info.plist names no kit\n");
        return 1;
    }
    readPlistString (text, "QVKitArguments", arguments);

    std::vector<std::string> args { appPath };
    std::istringstream words (arguments);
    for (std::string word; words >> word;)
        args.push_back (word);

    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    ::execv (appPath.c_str(), argv.data());
    std::fprintf (stderr, "launch: cannot start %s: %s\n", appPath.c_str(), std::strerror (errno));
    return 1;
}
