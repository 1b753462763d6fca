#pragma once

#include "tests/hosts/manuscript/HostObject.h"

namespace manuscript
{
class TypeRegistry;

/** The model behind the Sibelius object; its state lives in the Host. */
class SibeliusModel : public HostModel
{
};

/** A folder as Sibelius.GetFolder and GetUserSibeliusFolder answer it. */
class FolderModel : public HostModel
{
public:
    explicit FolderModel (const juce::String& n) : name (n) {}
    juce::String name;
};

/** A file as Sibelius.GetFile and a plug-in's File answer it: its path, or
    a plug-in's file name. */
class FileModel : public HostModel
{
public:
    explicit FileModel (const juce::String& p) : path (p) {}
    juce::String path;
};

/** An installed plug-in as Sibelius.Plugins lists it. */
class InstalledPluginModel : public HostModel
{
public:
    juce::String menuName, fileName;
};

/** Registers the types "Sibelius" and "Folder" and their members. */
void registerSibeliusTypes (TypeRegistry& types);
} // namespace manuscript
