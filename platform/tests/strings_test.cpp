// Counted wide strings and the UTF-8 conversions at the edges of the program.
#include <string>

#include <gtest/gtest.h>

#include "platform/ascii_case.h"
#include "platform/bstr.h"
#include "platform/safearray.h"
#include "platform/variant.h"

using namespace platform;
using namespace std::string_literals;
using namespace std::string_view_literals;

TEST(Strings, EmbeddedNulIsPartOfTheString) {
    // The sv suffix carries the length, five units here. A plain literal passed as a pointer would
    // end at the NUL and give two.
    const Bstr s(u"ab\0cd"sv);
    EXPECT_EQ(s.size(), 5u);
    EXPECT_EQ(SysStringLen(s.get()), 5u);
    EXPECT_EQ(s.view(), u"ab\0cd"sv);

    // Equal only when every code unit, the ones after the NUL included, is equal.
    EXPECT_NE(s, Bstr(u"ab"));
    EXPECT_NE(s, Bstr(u"ab\0ce"sv));
    // A four-unit prefix of the same text: the lengths differ, so the strings do.
    EXPECT_FALSE(equals(s.get(), Bstr(u"ab\0c"sv).get()));
    EXPECT_TRUE(equals_ignore_case(s.view(), u"AB\0CD"sv));
    EXPECT_FALSE(equals_ignore_case(s.view(), u"AB"sv));

    // Every way of copying keeps the tail.
    EXPECT_EQ(Bstr(s).view(), s.view());
    // copy() yields a raw string owned by the caller; attach takes it over, so it is released
    // along with owned.
    const Bstr owned = Bstr::attach(s.copy());
    EXPECT_EQ(owned.view(), s.view());
    EXPECT_EQ(Variant(s).as_bstr().view(), s.view());
    SafeArray texts(VT_BSTR, 1, 1);
    texts.put(1, s.view());
    EXPECT_EQ(texts.get_bstr(1).view(), s.view());
    EXPECT_EQ(SafeArray(texts).get_bstr(1).view(), s.view());
    EXPECT_EQ(Bstr::from_utf8("ab\0cd"s).view(), s.view());
    EXPECT_EQ(s.utf8(), "ab\0cd"s);
}

// Member names (UTF-16) and registry names (UTF-8) are folded by the same rule: only the 26
// ASCII letters, not their neighbours in the code table nor letters beyond ASCII.
TEST(Strings, OnlyAsciiLettersAreFoldedInEitherWidth) {
    struct Case {
        std::string_view a, b;
        bool same;
    };
    const Case cases[] = {
        {"CreateEntity", "createENTITY", true},
        {"AZ", "az", true},
        {"@[", "`{", false},  // the neighbours of 'A' and 'Z', 32 apart like the letters
        {"\xC3\x89", "\xC3\xA9", false},  // E and e with an acute accent, in UTF-8
        {"Name", "Names", false},
        {"a\0b"sv, "A\0B"sv, true},
        {"a\0b"sv, "a\0c"sv, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + std::string(c.b));
        EXPECT_EQ(equals_ascii_ignore_case(c.a, c.b), c.same);
        EXPECT_EQ(equals_ignore_case(utf8_to_utf16(c.a), utf8_to_utf16(c.b)), c.same);
    }
}

TEST(Strings, NullIsTheEmptyString) {
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_TRUE(view(nullptr).empty());
    EXPECT_TRUE(equals(nullptr, Bstr(u"").get()));
    // One NUL is a string of length 1, so it is not equal to null, whose length is 0.
    EXPECT_FALSE(equals(nullptr, Bstr(u"\0"sv).get()));
    EXPECT_EQ(Bstr(), Bstr(u""));
}

namespace {
// One text in both encodings.
struct Encoded {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};
}  // namespace

TEST(Strings, Utf8RoundTrip) {
    // The literal is split before the e because a hex escape takes every hex digit that follows,
    // and \x9Fe would be read as one escape. The character outside the basic plane becomes a
    // surrogate pair, two UTF-16 units for four UTF-8 bytes.
    const Encoded cases[] = {
        {"ascii", "Physical", u"Physical"},
        {"two-byte", "Gr\xC3\xBC\xC3\x9F" "e", u"Gr\u00FC\u00DFe"},
        {"three-byte", "\xE2\x82\xAC 5", u"\u20AC 5"},
        {"outside the basic plane", "\xF0\x9D\x84\x9E", u"\U0001D11E"},
        {"embedded NUL", "a\0b"s, u"a\0b"s},
        {"empty", "", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8);
    }
}

TEST(Strings, MalformedTextBecomesReplacementCharacter) {
    // Each case converts its malformed side: the UTF-8 one for "to UTF-16", else the UTF-16 one.
    struct Case {
        Encoded text;
        bool to_utf16;
    };
    // The number of replacement characters is checked too. The cut-off E2 82 gives one for each
    // byte, while C0 80, ED A0 80 and F4 90 80 80 give one for the whole sequence. In the other
    // direction each unpaired surrogate becomes EF BF BD, so the reversed pair gives two.
    const Case cases[] = {
        {{"lone continuation byte", "a\x80z", u"a\uFFFDz"}, true},
        {{"truncated sequence at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"}, true},
        {{"overlong NUL", "\xC0\x80", u"\uFFFD"}, true},
        {{"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"}, true},
        {{"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"}, true},
        {{"unpaired high surrogate", "x\xEF\xBF\xBDy", u"x\xD800y"}, false},
        {{"unpaired low surrogate at the end", "x\xEF\xBF\xBD", u"x\xDC00"}, false},
        {{"reversed pair", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDC00\xD800"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.name);
        if (c.to_utf16) {
            EXPECT_EQ(utf8_to_utf16(c.text.utf8), c.text.utf16);
        } else {
            EXPECT_EQ(utf16_to_utf8(c.text.utf16), c.text.utf8);
        }
    }
}
