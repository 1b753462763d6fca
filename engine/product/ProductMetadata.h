#pragma once

#include <cstddef>

namespace shared::ProductMetadata
{
/** Bytes stored in the program (a picture) and their count; null and 0
    when there is none. */
struct ImageData
{
    const void* data = nullptr;
    size_t size = 0;

    bool isEmpty() const { return data == nullptr || size == 0; }
};
} // namespace shared::ProductMetadata
