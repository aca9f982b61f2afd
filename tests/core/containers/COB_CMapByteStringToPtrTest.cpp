/*
 * Tests the byte-string-to-pointer map: its key code, replacing, removing and reusing entries,
 * duplicate keys, keys that share a code, very long keys, and allocation failures while a key is
 * stored. The counting allocator from the XML helpers tracks live blocks. Tests use it to check
 * that removing a long key frees that key's block, that nothing is left once the map is gone, and
 * that a failed store leaks nothing. Contents walks the map by position, so each expected vector
 * also fixes the order in which entries come back.
 */
#include "COB_CMapByteStringToPtr.h"

#include "OB_Hash.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Turns a small integer into a pointer, so entries get distinct values that can be compared
// without real objects.
void* PtrValue(intptr_t v)
{
    return reinterpret_cast<void*>(v);
}

// Follows positions from GetStartPosition through GetNextAssoc until the position turns null, so
// an empty map yields an empty vector.
std::vector<std::pair<std::string, intptr_t>> Contents(const COB_CMapByteStringToPtr& map)
{
    std::vector<std::pair<std::string, intptr_t>> out;
    POSITION pos = map.GetStartPosition();
    while (pos) {
        COB_ByteString key;
        void* value = nullptr;
        map.GetNextAssoc(pos, key, value);
        // The key is copied with its stated length, so an embedded zero byte or a very long key is
        // not cut short.
        out.emplace_back(std::string(key.c_str(), key.GetLength()), reinterpret_cast<intptr_t>(value));
    }
    return out;
}

TEST(COB_CMapByteStringToPtr, KeyCode)
{
    // An empty key has code 0.
    EXPECT_EQ(COB_CMapByteStringToPtr::KeyCode(""), 0u);
    // Low half from the string hash, bits 16-30 from the RS hash: "a" is 97 in both.
    EXPECT_EQ(COB_CMapByteStringToPtr::KeyCode("a"), 97u);
    // Recomputes the RS hash by hand. Each byte is added as a signed char, so 0xE9 counts as -23.
    // The multiplier a is scaled by 378551 after every byte, wrapping in 32 bits.
    uint32_t rs = 0, a = 63689;
    for (char c : std::string("\xE9t\xE9")) {
        rs = rs * a + static_cast<uint32_t>(static_cast<signed char>(c));
        a *= 378551u;
    }
    // The expected code joins the low 16 bits of the string hash with bits 16-30 of the RS value.
    EXPECT_EQ(COB_CMapByteStringToPtr::KeyCode("\xE9t\xE9"),
              (OB_HashCode_String_GetA("\xE9t\xE9", 3, false) & 0xFFFF) | (rs & 0x7FFF0000));
    // Even 300 bytes of 0xFF leave bit 31 clear, so every code fits in 31 bits.
    EXPECT_EQ(COB_CMapByteStringToPtr::KeyCode(std::string(300, '\xFF').c_str()) & 0x80000000u, 0u);
}

TEST(COB_CMapByteStringToPtr, SetAtRemoveAndReuseInPlace)
{
    // Declared outside the inner block, so the live count can still be read after the map's
    // destructor has run.
    xmltest::CountingAllocator allocator;
    {
        COB_CMapByteStringToPtr map(allocator.get());
        map.SetAt("x", PtrValue(1));
        // Setting an existing key replaces its value rather than adding an entry, as the count of
        // 3 below shows.
        map.SetAt("x", PtrValue(2));
        map.SetAt("twelve bytes", PtrValue(3)); // 12 bytes: kept in a block of its own
        map.SetAt("z", PtrValue(4));
        EXPECT_EQ(map.GetCount(), 3);
        EXPECT_EQ(Contents(map), (std::vector<std::pair<std::string, intptr_t>>{
                                     {"x", 2}, {"twelve bytes", 3}, {"z", 4}}));
        // The live count is taken while the long key is stored, so the next check proves its
        // removal freed exactly one block.
        const long withLongKey = allocator.live;
        map.RemoveKey("twelve bytes");
        EXPECT_EQ(allocator.live, withLongKey - 1);
        // Removing a key that is not there changes nothing, as the next Contents check shows.
        map.RemoveKey("absent");
        map.SetAt("new", PtrValue(5)); // takes the removed entry's place
        EXPECT_EQ(Contents(map), (std::vector<std::pair<std::string, intptr_t>>{{"x", 2}, {"new", 5}, {"z", 4}}));
        void* v = nullptr;
        EXPECT_FALSE(map.Lookup("twelve bytes", v));
        EXPECT_TRUE(map.Lookup("new", v));
        EXPECT_EQ(v, PtrValue(5));

        map.AddValue("x", PtrValue(6)); // appended, but lookups find the first
        EXPECT_EQ(map.GetCount(), 4);
        EXPECT_TRUE(map.Lookup("x", v));
        EXPECT_EQ(v, PtrValue(2));

        // "x" appears twice because AddValue left two entries under that key, and each RemoveKey
        // takes away one.
        for (const char* key : {"x", "new", "z", "x"})
            map.RemoveKey(key);
        EXPECT_EQ(map.GetCount(), 0);
        // Once the map is empty there is no start position, and GetNextValue on a null position
        // gives null.
        EXPECT_EQ(map.GetStartPosition(), nullptr);
        POSITION none = nullptr;
        EXPECT_EQ(map.GetNextValue(none), nullptr);
        // A long key is stored just before the block ends, so the final live count of 0 also
        // covers the destructor freeing it.
        map.SetAt("a much longer key than eleven", PtrValue(7));
    }
    EXPECT_EQ(allocator.live, 0);
}

TEST(COB_CMapByteStringToPtr, KeysSharingACodeStayApart)
{
    // 31-bit codes: a few hundred thousand keys are bound to contain two that share one.
    std::unordered_map<uint32_t, std::string> byCode;
    std::string first, second;
    // The loop stops at the first key whose code was already seen; the cap only bounds the search.
    for (int i = 0; i < 2000000 && first.empty(); ++i) {
        std::string key = "k" + std::to_string(i);
        // emplace reports fresh as false when the code is already present, and it->second is then
        // the earlier key with that code.
        auto [it, fresh] = byCode.emplace(COB_CMapByteStringToPtr::KeyCode(key.c_str()), key);
        if (!fresh) {
            first = it->second;
            second = key;
        }
    }
    // A fatal assert, so the map checks never run with empty keys.
    ASSERT_FALSE(first.empty());
    COB_CMapByteStringToPtr map;
    map.SetAt(first.c_str(), PtrValue(1));
    map.SetAt(second.c_str(), PtrValue(2));
    EXPECT_EQ(map.GetCount(), 2);
    void* v = nullptr;
    EXPECT_TRUE(map.Lookup(first.c_str(), v));
    EXPECT_EQ(v, PtrValue(1));
    EXPECT_TRUE(map.Lookup(second.c_str(), v));
    EXPECT_EQ(v, PtrValue(2));
    // Removing one of the two keys that share a code must leave the other findable.
    map.RemoveKey(second.c_str());
    EXPECT_TRUE(map.Lookup(first.c_str(), v));
    EXPECT_FALSE(map.Lookup(second.c_str(), v));
}

TEST(COB_CMapByteStringToPtr, LongKeysComeBackWhole)
{
    COB_CMapByteStringToPtr map;
    // The lengths sit on both sides of 65535 and 65536 and far beyond them.
    const std::vector<size_t> lengths = {12, 65534, 65535, 65536, 200000};
    for (size_t n : lengths) {
        std::string key(n, 'k');
        // The last byte differs from the rest, so a key that came back cut short would fail the
        // back() check.
        key.back() = 'e';
        map.SetAt(COB_ByteStringC(key.data(), static_cast<int>(n)), PtrValue(static_cast<intptr_t>(n)));
    }
    auto contents = Contents(map);
    ASSERT_EQ(contents.size(), lengths.size());
    // Entries come back in insertion order here, so index i matches lengths[i].
    for (size_t i = 0; i < lengths.size(); ++i) {
        EXPECT_EQ(contents[i].first.size(), lengths[i]);
        EXPECT_EQ(contents[i].first.back(), 'e');
        EXPECT_EQ(contents[i].second, static_cast<intptr_t>(lengths[i]));
    }
}

TEST(COB_CMapByteStringToPtr, AKeyThatCannotBeCopiedIsNotStored)
{
    xmltest::CountingAllocator allocator;
    COB_CMapByteStringToPtr map(allocator.get());
    map.SetAt("short", PtrValue(1));
    // With failAfter equal to total, every allocation from now on fails.
    allocator.failAfter = allocator.total;
    // Neither long key gets a block, so neither entry is stored.
    map.SetAt("a key longer than eleven", PtrValue(2));
    map.AddValue("another key longer than eleven", PtrValue(3));
    map.SetAt("tiny", PtrValue(4)); // the segment has room: no allocation needed
    EXPECT_EQ(Contents(map), (std::vector<std::pair<std::string, intptr_t>>{{"short", 1}, {"tiny", 4}}));

    // A full segment and no room for another: the key's block, already made, goes back.
    allocator.failAfter = -1;
    // Adds "2" through "15", bringing the map to 16 entries.
    for (int i = 2; i < 16; ++i)
        map.SetAt(std::to_string(i).c_str(), PtrValue(i));
    const long live = allocator.live;
    // One more allocation is allowed, for the key's own block. The next one, for new room, fails.
    allocator.failAfter = allocator.total + 1; // the key's block, but no segment
    map.SetAt("a key longer than eleven", PtrValue(2));
    allocator.failAfter = allocator.total + 1;
    map.AddValue("a key longer than eleven", PtrValue(3));
    // The live count is unchanged, so the key blocks made for both failed stores were freed again.
    EXPECT_EQ(allocator.live, live);
    EXPECT_EQ(map.GetCount(), 16);
    void* v = nullptr;
    EXPECT_FALSE(map.Lookup("a key longer than eleven", v));
}

} // namespace
