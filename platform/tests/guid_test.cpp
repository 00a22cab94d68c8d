// 128-bit identifiers: their written form, comparison and hashing.
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "platform/guid.h"

using namespace platform;

namespace {
constexpr GUID kSample = guid("{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}");
// The first three fields are read as whole numbers, while Data4 keeps the last two groups byte by
// byte in written order: A373 gives 0xA3 and 0x73, and the final E2 lands in Data4[7]. As kSample
// is constexpr, all this is checked while compiling.
static_assert(kSample.Data1 == 0x2E86BB39u && kSample.Data2 == 0x40C5 && kSample.Data3 == 0x4E64);
static_assert(kSample.Data4[0] == 0xA3 && kSample.Data4[1] == 0x73 && kSample.Data4[7] == 0xE2);
}  // namespace

TEST(Guid, ParsesEitherCaseAndPrintsUpperCase) {
    const auto parsed = try_parse_guid("{2e86bb39-40c5-4e64-a373-e9f8ac4f8de2}");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, kSample);
    EXPECT_EQ(to_string(*parsed), "{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}");
    EXPECT_EQ(try_parse_guid(to_string(kSample)), kSample);
    EXPECT_EQ(to_string(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, RejectsOtherForms) {
    // Several entries, such as the one with the misplaced dash, keep the full 38 characters, so a
    // check of the length alone would let them through.
    const char* malformed[] = {
        "",
        "2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2",     // no braces
        "{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2",    // no closing brace
        "{2E86BB39-40C5-4E64-A373E9F8AC4F8DE2-}",   // dash misplaced
        "{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE}",    // one digit short
        "{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE22}",  // one digit too many
        "{2E86BB39-40C5-4E64-A373-E9F8AC4F8DG2}",   // not a hex digit
        "{2E86BB39-40C5-4E64-A373-E9F8AC4F8D 2}",   // blank inside
        "{+E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}",   // sign
    };
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(try_parse_guid(text).has_value());
    }
}

TEST(Guid, ComparesAndHashesEveryByte) {
    // Identifiers that differ in one field each, the last byte included.
    const GUID ids[] = {
        kSample,
        guid("{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE3}"),
        guid("{2E86BB38-40C5-4E64-A373-E9F8AC4F8DE2}"),
        guid("{2E86BB39-40C6-4E64-A373-E9F8AC4F8DE2}"),
        guid("{2E86BB39-40C5-4E65-A373-E9F8AC4F8DE2}"),
        guid("{2E86BB39-40C5-4E64-A374-E9F8AC4F8DE2}"),
    };
    std::unordered_set<GUID> set(std::begin(ids), std::end(ids));
    // Different identifiers stay apart in the set even if their hashes collide, so the size tests
    // equality and not the quality of the hash.
    EXPECT_EQ(set.size(), std::size(ids));
    for (std::size_t i = 0; i < std::size(ids); ++i)
        for (std::size_t k = 0; k < std::size(ids); ++k) EXPECT_EQ(ids[i] == ids[k], i == k) << i << " " << k;
    // Equal identifiers must hash alike, or a lookup with a freshly parsed one would miss the
    // stored entry.
    EXPECT_EQ(std::hash<GUID>{}(kSample), std::hash<GUID>{}(*try_parse_guid(to_string(kSample))));
    EXPECT_EQ(set.count(*try_parse_guid("{2e86bb39-40c5-4e64-a373-e9f8ac4f8de3}")), 1u);
}
