// Bounded reading: regular files only and up to a size, JSON up to a depth and without
// repeated members, messages that quote only the start of long texts.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/bounded_input.h"
#include "test_support.h"

using namespace platform;
using ::testing::HasSubstr;
using platform_test::write_file;

namespace {

// Each test gets a folder of its own. folder_ must stay declared before dir_, which is read from
// it.
class BoundedFiles : public ::testing::Test {
protected:
    const platform_testing::TempDir folder_{"bounded-input"};
    const std::string dir_ = folder_.path().string();
};

TEST_F(BoundedFiles, ReadsRegularFilesUpToTheLimit) {
    const std::string file = dir_ + "/file";
    // The explicit length keeps the zero byte, which would otherwise end the text after one
    // character. Three bytes under a limit of 3 show that the limit itself is allowed.
    write_file(file, std::string("a\0b", 3));
    EXPECT_EQ(read_regular_file(file, 3), std::string("a\0b", 3));
    write_file(file, "");
    EXPECT_EQ(read_regular_file(file, 0), "");
    const std::string link = dir_ + "/link";
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    write_file(file, "through a link");
    EXPECT_EQ(read_regular_file(link), "through a link");
}

TEST_F(BoundedFiles, RefusesWhatIsNoRegularFileOrTooLarge) {
    // An ordinary open for reading waits until a writer comes, so a reader that checked the kind
    // of file too late would hang here.
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string big = dir_ + "/big";
    write_file(big, "four");
    struct Case {
        const char* name;
        std::string path;
        std::size_t limit;
        const char* message;
        // Tells a file that is not there from one that is there but refused.
        bool missing;
    };
    const Case cases[] = {
        {"missing", dir_ + "/none", 10, "No such file", true},
        {"a folder", dir_, 10, "a directory", false},
        {"a FIFO without a writer", fifo, 10, "a FIFO", false},
        {"a device", "/dev/zero", 10, "a character device", false},
        {"one byte over the limit", big, 3, "larger than the limit of 3 bytes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_regular_file(c.path, c.limit);
            // Reached only when the read returned, which is wrong for every case in the table.
            ADD_FAILURE() << "read";
        } catch (const FileReadError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
            EXPECT_EQ(e.missing(), c.missing);
        }
    }
}

// Gives the message of the refusal, or a marker for a text that was accepted, so that a comparison
// that fails shows which of the two happened.
std::string json_error(std::string_view text, const JsonLimits& limits) {
    try {
        parse_json(text, limits);
    } catch (const JsonInputError& e) {
        return e.what();
    }
    return "(parsed)";
}

TEST(BoundedJson, BuildsTheValueTheTextHolds) {
    // The last number is 2^64 - 1, which a double could not hold exactly. The deepest value sits
    // in three nested objects, within the limit of 4.
    const std::string text = R"({"b": [1, -2, 3.5, true, null, "x", {}, []], "a": {"c": {"d": 18446744073709551615}}})";
    EXPECT_EQ(parse_json(text, {4, true}), nlohmann::json::parse(text));
    // A bare number opens no level, so even a depth of 0 admits it.
    EXPECT_EQ(parse_json("7", {0, true}), 7);
    // Without the refusal the last of two members wins, as the library's own parser has it.
    EXPECT_EQ(parse_json(R"({"a": 1, "a": [2]})", {2, false}), nlohmann::json::parse(R"({"a": [2]})"));
}

TEST(BoundedJson, RefusesWhatGoesBeyondItsLimits) {
    struct Case {
        const char* name;
        std::string text;
        JsonLimits limits;
        const char* message;
    };
    // In the first case the object is level 1, the outer array level 2 and the inner array level
    // 3, one too many; the message names its place, a[0]. In the last, 0xC3 opens a two-byte
    // sequence that the closing quote cannot complete.
    const Case cases[] = {
        {"one level too deep", R"({"a": [[1]]})", {2, true}, "nested deeper than 2 levels in a[0]"},
        {"an array too deep at the top", "[[]]", {1, true}, "deeper than 1 levels in [0]"},
        {"a member twice", R"({"a": 1, "b": 2, "a": 3})", {1, true}, "member \"a\" given twice"},
        {"a member twice inside", R"({"p": [{"x": 1, "x": 2}]})", {3, true}, "\"x\" given twice in p[0]"},
        {"not JSON", "{\"a\": ", {4, true}, "not valid JSON"},
        {"not UTF-8", "\"\xC3\"", {4, true}, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(json_error(c.text, c.limits), HasSubstr(c.message));
    }
}

// A text nested far deeper than any stack could follow is refused quickly, however deep.
TEST(BoundedJson, DeepNestingIsRefusedWhereItGoesTooDeep) {
    // The brackets balance, so the text is valid JSON and its depth is the only ground for
    // refusing it.
    const std::string deep = std::string(5'000'000, '[') + std::string(5'000'000, ']');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(json_error(deep, {16, true}), HasSubstr("deeper than 16 levels"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// Messages about long texts quote their start only.
TEST(BoundedJson, MessagesQuoteTheStartOfLongTexts) {
    const std::string name(1'000'000, 'n');
    const std::string unterminated = "{\"" + name;
    // One text fails as broken syntax, the other as a repeated member; both kinds of message would
    // carry the million characters if they were not cut.
    const std::string repeated = "{\"" + name + "\": 1, \"" + name + "\": 2}";
    for (const std::string* text : {&unterminated, &repeated}) EXPECT_LT(json_error(*text, {4, true}).size(), 400u);
}

TEST(TextPrefix, CutsLongTextsBeforeAUtf8Sequence) {
    EXPECT_EQ(text_prefix("short", 5), "short");
    // The limit counts the bytes kept, not the three dots added after them: 4 bytes stay and the
    // result has 7.
    EXPECT_EQ(text_prefix("longer", 4), "long...");
    EXPECT_EQ(text_prefix("ab\xC3\xA9", 3), "ab...");  // not inside the two bytes of e-acute
    EXPECT_EQ(text_prefix("ab\xC3\xA9", 4), "ab\xC3\xA9");
}

}  // namespace
