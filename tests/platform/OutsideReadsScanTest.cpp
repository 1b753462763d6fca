// Every read of a file goes through the platform's one way of reading
// (platform/SafeFiles.h, platform/AudioFiles.h): JUCE's own readers, C++ and
// C streams and a plain open() wait on a FIFO, follow a link to /dev/zero
// and read without bound. The few sources that open files otherwise are
// listed by name, each with its reason.

#include "tests/support/SourceScan.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
// The sources that may open a file another way, and why.
struct Exception
{
    const char* file;
    const char* reason;
};

const Exception exceptions[] = {
    { "platform/SafeFiles.cpp", "the one way itself: regular files within a named limit, opened without waiting, written without following a link" },
    { "platform/AudioFiles.cpp", "JUCE's audio readers, over the descriptor that SafeFiles opened and checked" },
    { "platform/ProcessProbe.cpp", "/proc/<pid> files, which the kernel makes as they are read" },
    { "platform/FrontmostApplication.cpp", "/proc/<pid>/comm, which the kernel makes as it is read" },
    { "platform/LoopbackListener.cpp", "the kernel's socket tables in /proc/net, which report no size" },
    { "platform/SingleInstance.cpp", "the kit's lock, in the runtime folder it keeps 0700, opened without following a link" },
    { "platform/FatalSignals.cpp", "the crash log, written (never read) from a signal handler, where nothing may allocate" },
    { "platform/FileManager.cpp", "the trash's record of a moved file, created exclusively and written, never read" },
    { "engine/install/StandaloneLaunchers.cpp", "the launch stub and the icon, copied from the kit's own installed bundle" },
    { "cmake/embed/qv_embed.cpp", "the build step that embeds the repository's resources; it never runs in the kit" },
};

std::set<std::string> exceptedFiles()
{
    std::set<std::string> files;
    for (const auto& e : exceptions)
        files.insert (e.file);
    return files;
}

// JUCE's readers of a juce::File (File::readLines as a member, not the kit's
// text::readLines); C++ streams that can read; C streams; descriptors opened
// with ::open or with O_ flags, and memory maps.
const qvtest::SourceScan fileReads {
    { "loadFileAs", "readLines", "FileInputStream", "createInputStream", "createReaderFor", "createMemoryMappedReader", "MemoryMappedFile",
      "FileInputSource", "ZipFile", "PropertiesFile", "getFromFile", "createFromImageFile", "loadFrom", "copyFileTo", "copyDirectoryTo",
      "hasIdenticalContentTo", "fstream", "filebuf", "fopen", "freopen", "open", "mmap" },
    std::regex (R"(\b(loadFileAsString|loadFileAsData|FileInputStream|createInputStream|createReaderFor|createMemoryMappedReader)"
                R"(|MemoryMappedFile|FileInputSource|ZipFile|PropertiesFile|getFromFile|createFromImageFile|copyFileTo|copyDirectoryTo)"
                R"(|hasIdenticalContentTo|w?i?fstream|basic_i?fstream|w?filebuf|basic_filebuf|fopen|fopen64|freopen)\b)"
                R"(|(\.|->)\s*readLines\s*\()"
                R"(|ImageFileFormat\s*::\s*loadFrom\s*\([^,()]*\))"
                R"(|(^|[^\w:])::\s*(open|open64|openat|openat2|creat|mmap|mmap64)\s*\()"
                R"(|(^|[^\w.>:])(open|open64|openat|openat2)\s*\([^;]*\bO_[A-Z]+)"
                R"(|(^|[^\w.>:])mmap(64)?\s*\()"),
    exceptedFiles(),
};

std::string sourceOf (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}
} // namespace

// The guest outbox, user-dirs.dirs, audio, presets and Omvelle's PDF were
// read with JUCE's readers, and the launch stub its Info.plist with a C++
// stream: a FIFO there held the reader for good.
TEST (OutsideReads, NoSourceReadsAFileButThroughThePlatform)
{
    const auto found = fileReads.inProduct (QV_SOURCE_DIR);
    EXPECT_TRUE (found.empty()) << "read through platform::files::readRegularFile, openRegularFile or openAudioFile:\n"
                                << qvtest::joinFindings (found);

    // An exception that no longer opens a file another way is no longer one.
    for (const auto& e : exceptions)
    {
        const std::filesystem::path file = std::filesystem::path (QV_SOURCE_DIR) / e.file;
        ASSERT_TRUE (std::filesystem::exists (file)) << e.file;
        EXPECT_FALSE (fileReads.inSource (e.file, sourceOf (file)).empty()) << e.file << " opens no file any more: take it off the list";
    }
}

TEST (OutsideReads, TheScanSeesEveryWayOfOpeningAFileAndNamesItsPlace)
{
    struct Case
    {
        const char* line;
        bool read;
    };
    const Case cases[] = {
        { "auto text = file.loadFileAsString();", true },
        { "juce::FileInputStream in (file);", true },
        { "auto r = formats.createReaderFor (file);", true },
        { "file.readLines (lines);", true },
        { "auto lines = text::readLines (file);", false }, // the kit's guarded read
        { "std::ifstream in (path, std::ios::binary);", true },
        { "std::fstream both (path);", true },
        { "std::ofstream out (path);", false }, // writes only
        { "FILE* f = fopen (path, \"rb\");", true },
        { "FILE* f = std::fopen (path, \"r\");", true },
        { "const int fd = ::open (path, O_RDONLY);", true },
        { "const int fd = open (path.c_str(), O_RDONLY | O_CLOEXEC);", true },
        { "const int fd = ::openat (dir, name, O_RDONLY);", true },
        { "void* p = mmap (nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);", true },
        { "auto picture = juce::ImageFileFormat::loadFrom (file);", true },
        { "auto picture = juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());", false },
        { "socket.open (endpoint.protocol());", false },
        { "bool Preset::open (const juce::File& file)", false },
        { "void open (const juce::File& file);", false },
        { "bool open = true;", false },
        { "void* library = ::dlopen (name, RTLD_LAZY);", false },
        { "FILE* p = ::popen (command, \"r\");", false },
        { "// file.loadFileAsString() is refused here", false },
        { "auto s = \"std::ifstream\";", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fileReads.inSource ("tools/x/Planted.cpp", c.line).size(), c.read ? 1u : 0u) << c.line;

    // In a tree on disk: a read in any folder is found with its place, in
    // platform/ too; a listed exception passes; the tests and a build folder
    // are not the product.
    qvtest::TempFolder root;
    const auto plant = [&root] (const char* relative, const char* text)
    {
        const auto file = root.get().getChildFile (relative);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    };
    plant ("tools/x/Reader.cpp", "#include \"x.h\"\n\nvoid f (const juce::File& file)\n{\n    auto r = formats.createReaderFor (file);\n}\n");
    plant ("platform/Reader.cpp", "auto in = juce::FileInputStream (file);\n");
    plant ("newfolder/Stub.cpp", "std::ifstream in (path);\n");
    plant ("platform/SafeFiles.cpp", "const int fd = ::open (path, O_RDONLY);\n");
    plant ("tests/x/ReaderTest.cpp", "std::ifstream in (path);\n");
    plant ("build/CMakeCache.txt", "");
    plant ("build/juce-patched/juce_core/Reader.cpp", "juce::FileInputStream in (file);\n");
    auto found = fileReads.inProduct (root.get().getFullPathName().toStdString());
    std::sort (found.begin(), found.end());
    EXPECT_EQ (found, (std::vector<std::string> { "newfolder/Stub.cpp:1: std::ifstream in (path);",
                                                  "platform/Reader.cpp:1: auto in = juce::FileInputStream (file);",
                                                  "tools/x/Reader.cpp:5:     auto r = formats.createReaderFor (file);" }))
        << qvtest::joinFindings (found);
}
