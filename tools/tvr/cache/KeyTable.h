#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace tvr::cacheText
{
/** A hash of a key's bytes, eight at a time, each word multiplied into the
    hash and its high half folded down, the length first: a few operations a
    word where std::hash's takes a call and several times as many, for keys
    that are a cache's paths and codes. Both halves of the result are
    mixed, for a table that places by the low bits and tags by the high. */
inline std::uint64_t hashBytes (std::string_view key) noexcept
{
    constexpr std::uint64_t k = 0x9e3779b97f4a7c15ull;
    auto h = (key.size() + 1) * k;
    const auto mix = [&h] (std::uint64_t word)
    {
        h = (h ^ word) * k;
        h ^= h >> 32;
    };
    const char* p = key.data();
    auto n = key.size();
    for (; n >= 8; p += 8, n -= 8)
    {
        std::uint64_t word;
        std::memcpy (&word, p, sizeof word);
        mix (word);
    }
    // The last bytes: two words of four that may overlap, or the first,
    // middle and last of one to three, which the length tells apart.
    if (n >= 4)
    {
        std::uint32_t first, last;
        std::memcpy (&first, p, sizeof first);
        std::memcpy (&last, p + n - 4, sizeof last);
        mix ((std::uint64_t) first << 32 | last);
    }
    else if (n > 0)
        mix ((std::uint64_t) (unsigned char) p[0] | (std::uint64_t) (unsigned char) p[n / 2] << 8 | (std::uint64_t) (unsigned char) p[n - 1] << 16);
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 32);
}

/** A table of keys that are pieces of texts which outlive it (the lines of
    a cache file, a row's own key), each with a value. Its slots are eight
    bytes each, side by side in one block: half of the key's hash and where
    the key's entry lies among the entries, which are kept in the order they
    came. A look-up reads one slot (rarely the next), then the entry and the
    key's bytes only when the halves agree; the keys of a file are looked up
    much in the order they were added, so the entries are read in turn. A
    node table reads a bucket, the node before and the node, each somewhere
    else in a block the size of the file, a miss of the cache each over a
    listing of many thousand plug-ins. Keys are never taken out. */
template <typename Value>
class KeyTable
{
public:
    /** Room for that many keys without the table growing. */
    void reserve (size_t keys)
    {
        entries.reserve (keys);
        if (keys * 2 > slots.size())
            rehash (std::bit_ceil (std::max<size_t> (keys * 2, 16)));
    }

    size_t size() const noexcept { return entries.size(); }

    /** The hash the table places a key by. */
    static std::uint64_t hashOf (std::string_view key) noexcept { return hashBytes (key); }

    /** Asks for the slot of a key of this hash to be brought into the cache,
        for a caller that will look the key up a little later: a table of
        many thousand keys is larger than the cache, and its slots are read
        at random. */
    void prefetch (std::uint64_t hash) const noexcept
    {
        // Not asked under a test of the table's size, which would let the
        // compiler drop it: an empty table's mask is zero.
        __builtin_prefetch (slots.data() + (hash & slotMask));
    }

    /** The value of the key, or null. */
    Value* find (std::string_view key) noexcept { return find (key, hashOf (key)); }

    /** The same, for a key whose hash (hashOf) is known. */
    Value* find (std::string_view key, std::uint64_t hash) noexcept
    {
        if (slots.empty())
            return nullptr;
        const auto tag = tagOf (hash);
        for (auto i = hash & mask();; i = (i + 1) & mask())
        {
            const auto s = slots[i];
            if (s.entry == 0)
                return nullptr;
            if (s.tag == tag)
                if (auto& e = entries[s.entry - 1]; e.key == key)
                    return &e.value;
        }
    }

    const Value* find (std::string_view key) const noexcept { return const_cast<KeyTable*> (this)->find (key); }

    bool contains (std::string_view key) const noexcept { return find (key) != nullptr; }

    /** The key's value, and whether it was added with `value`; a key
        already there keeps its own. The key's bytes must outlive the table. */
    std::pair<Value&, bool> tryEmplace (std::string_view key, Value value) { return tryEmplace (key, std::move (value), hashOf (key)); }

    /** The same, for a key whose hash (hashOf) is known. */
    std::pair<Value&, bool> tryEmplace (std::string_view key, Value value, std::uint64_t hash)
    {
        if ((entries.size() + 1) * 2 > slots.size())
            rehash (std::max<size_t> (slots.size() * 2, 16));
        const auto tag = tagOf (hash);
        for (auto i = hash & mask();; i = (i + 1) & mask())
        {
            auto& s = slots[i];
            if (s.entry == 0)
            {
                entries.push_back ({ key, std::move (value) });
                s = { tag, static_cast<std::uint32_t> (entries.size()) };
                return { entries.back().value, true };
            }
            if (s.tag == tag)
                if (auto& e = entries[s.entry - 1]; e.key == key)
                    return { e.value, false };
        }
    }

private:
    struct Slot
    {
        std::uint32_t tag = 0; // the hash's high half
        std::uint32_t entry = 0; // one past the entry's index; 0: an empty slot
    };
    struct Entry
    {
        std::string_view key;
        Value value;
    };

    static std::uint32_t tagOf (std::uint64_t hash) noexcept { return static_cast<std::uint32_t> (hash >> 32); }
    size_t mask() const noexcept { return slotMask; }

    void rehash (size_t capacity)
    {
        slots.assign (capacity, {});
        slotMask = capacity - 1;
        for (size_t n = 0; n < entries.size(); ++n)
        {
            const auto hash = hashOf (entries[n].key);
            for (auto i = hash & mask();; i = (i + 1) & mask())
                if (slots[i].entry == 0)
                {
                    slots[i] = { tagOf (hash), static_cast<std::uint32_t> (n + 1) };
                    break;
                }
        }
    }

    std::vector<Slot> slots; // a power of two of them, at most half full
    size_t slotMask = 0; // their number less one, or none
    std::vector<Entry> entries; // in the order they came
};

/** Items handed on a few behind as they come, in the order they came: an
    item's reads of memory (its slot in a table of keys) are asked for when
    it comes, and have arrived by the time it is handed on, while the items
    between are made. */
template <typename Item, size_t behind = 16>
class HandedBehind
{
public:
    /** Takes the item, and hands on the one that came `behind` before it. */
    template <typename Hand>
    void push (Item item, Hand&& hand)
    {
        if (held == behind)
        {
            hand (std::move (items[first]));
            items[first] = std::move (item);
            first = (first + 1) % behind;
            return;
        }
        items[(first + held) % behind] = std::move (item);
        ++held;
    }

    /** Hands on the items still held. */
    template <typename Hand>
    void drain (Hand&& hand)
    {
        for (; held > 0; --held, first = (first + 1) % behind)
            hand (std::move (items[first]));
    }

private:
    std::array<Item, behind> items {};
    size_t first = 0, held = 0;
};

/** Bytes kept where they are first put for as long as the arena lives, in
    blocks of their own: the keys of a table, and the texts beside them,
    copied out of a text that goes before the table does. */
class TextArena
{
public:
    /** The bytes' copy, which stays where it is. */
    std::string_view keep (std::string_view bytes)
    {
        if (bytes.empty())
            return {};
        auto* kept = room (bytes.size());
        std::memcpy (kept, bytes.data(), bytes.size());
        return { kept, bytes.size() };
    }

    /** Room for that many bytes (one at least), which stays where it is. */
    char* room (size_t bytes)
    {
        bytes = std::max<size_t> (bytes, 1);
        if (bytes > left)
        {
            // Each block as large as all before it together, and no smaller
            // than the first: few blocks, and none much larger than needed.
            const auto size = std::max (bytes, std::max (blockBytes, held));
            blocks.emplace_back (new char[size]);
            at = blocks.back().get();
            left = size;
            held += size;
        }
        auto* kept = at;
        at += bytes;
        left -= bytes;
        return kept;
    }

private:
    static constexpr size_t blockBytes = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* at = nullptr;
    size_t left = 0, held = 0;
};
} // namespace tvr::cacheText
