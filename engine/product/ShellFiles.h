#pragma once

#include "ui/gadget/ToolFiles.h"

#include <functional>
#include <memory>

namespace juce
{
class FileChooser;
}

struct KitServices;

/** The tool shell's files port: the platform's chooser (or the one the
    kit's services hand in), guarded by the tool's lifetime, and the
    questions a view may ask of a path. Message thread. */
class ShellFiles final : public ToolFiles
{
public:
    /** alive: the tool's lifetime token; services: the tool's services,
        asked at each use (a tool is handed them after it is made). */
    ShellFiles (std::weak_ptr<void> alive, std::function<const KitServices&()> services);
    ~ShellFiles() override;

    void chooseFile (const FileChoice& choice, std::function<void (const juce::String& path)> picked) override;
    bool isFile (const juce::String& path) const override;
    bool isFolder (const juce::String& path) const override;
    void openFile (const juce::String& path) override;
    void showFolder (const juce::String& path) override;

    /** Takes away the chooser still open, which then answers nothing. */
    void dismissChooser();

private:
    std::weak_ptr<void> alive;
    std::function<const KitServices&()> services;
    std::unique_ptr<juce::FileChooser> chooser;
};
