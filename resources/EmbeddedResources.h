#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The data files built into the program: host plug-in texts, fonts, pictures
// and catalogues. Each is named by its path below resources/, with "/".
// Text resources are kept gzip-compressed and expanded on demand.
namespace resources
{
struct Resource
{
    const char* name;
    const unsigned char* data; // as stored: gzip when compressed
    size_t storedSize;
    size_t originalSize;
    bool compressed;
};

/** The resource of that name, or nullptr. */
const Resource* find (std::string_view name);

/** The expanded bytes of the named resource; empty when there is none. */
std::vector<unsigned char> load (std::string_view name);

/** The expanded resource as text (its bytes unchanged); empty when absent. */
std::string loadText (std::string_view name);

/** Expands a stored resource. */
std::vector<unsigned char> expand (const Resource& resource);

/** The names of every resource that starts with the prefix, sorted. */
std::vector<std::string> list (std::string_view prefix = {});
} // namespace resources
