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

/** Registers the types "Sibelius" and "Folder" and their members. */
void registerSibeliusTypes (TypeRegistry& types);
} // namespace manuscript
