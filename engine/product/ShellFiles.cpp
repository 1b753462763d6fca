#include "engine/product/ShellFiles.h"

#include "engine/product/KitServices.h"
#include "platform/FileManager.h"
#include "platform/SafeFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A path that is not UTF-8 names nothing the kit can reach: no juce::File
// is made of it, whose steps through its bytes would misread it.
juce::File absolute (const juce::String& path)
{
    return path.isNotEmpty() && platform::files::notUtf8Reason (path).isEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

int flagsOf (ChooseWhat what)
{
    switch (what)
    {
        case ChooseWhat::fileToOpen:
            return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        case ChooseWhat::fileToSave:
            // The platform's own question about replacing a file would be
            // about the name typed, before the caller completes it: the
            // caller asks once the name is whole.
            return juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
        case ChooseWhat::folder:
            return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    }
    return 0;
}
} // namespace

ShellFiles::ShellFiles (std::weak_ptr<void> a, std::function<const KitServices&()> s)
    : alive (std::move (a)), services (std::move (s))
{
}

ShellFiles::~ShellFiles() = default;

void ShellFiles::chooseFile (const FileChoice& choice, std::function<void (const juce::String& path)> picked)
{
    // A pick whose name is not UTF-8 is refused with the reason, and the
    // tool is told nothing.
    auto answer = [alive = alive, picked = std::move (picked), services = services] (const juce::String& path)
    {
        if (alive.expired() || path.isEmpty() || ! picked)
            return;
        if (const auto why = platform::files::notUtf8Reason (path); why.isNotEmpty())
        {
            if (const auto& told = services().onAlert)
                told ("The file chosen cannot be used: " + why + ".");
            return;
        }
        picked (path);
    };
    if (const auto& scripted = services().chooseFile)
    {
        chooser.reset();
        scripted (choice, std::move (answer));
        return;
    }
    chooser = std::make_unique<juce::FileChooser> (choice.title, absolute (choice.start), choice.pattern, true);
    chooser->launchAsync (flagsOf (choice.what), [answer = std::move (answer)] (const juce::FileChooser& done)
                          {
                              if (done.getResults().size() > 0 && done.getResult() != juce::File())
                                  answer (done.getResult().getFullPathName());
                          });
}

bool ShellFiles::isFile (const juce::String& path) const { return absolute (path).existsAsFile(); }

bool ShellFiles::isFolder (const juce::String& path) const { return absolute (path).isDirectory(); }

void ShellFiles::openFile (const juce::String& path)
{
    if (isFile (path))
        platform::fileManager::openWithDefaultApplication (absolute (path), services().runner());
}

void ShellFiles::showFolder (const juce::String& path)
{
    if (isFolder (path))
        platform::fileManager::revealInFileManager (absolute (path), services().runner());
}

void ShellFiles::dismissChooser() { chooser.reset(); }
