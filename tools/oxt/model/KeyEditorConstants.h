#pragma once

#include <cstdint>

namespace oxt
{
/** Fixed values of the key editor. */
struct KeyEditorConstants
{
    /** The colour of a track that no factory preset describes (ARGB). */
    static constexpr std::uint32_t defaultTrackColor = 0xffdd240b;
};
} // namespace oxt
