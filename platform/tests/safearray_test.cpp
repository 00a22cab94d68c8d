// Safe arrays: lower bounds, checked indices, the never-sized array, re-dimensioning.
#include <string>

#include <gtest/gtest.h>

#include "platform/safearray.h"
#include "test_support.h"

using namespace platform;
using platform_test::thrown_code;

namespace {

// Builds a string array with as many elements as values, the first at lbound: three values from 1
// fill the indices 1 to 3.
SafeArray texts(std::int32_t lbound, std::initializer_list<std::u16string_view> values) {
    SafeArray a(VT_BSTR, lbound, static_cast<std::uint32_t>(values.size()));
    std::int32_t i = lbound;
    for (auto v : values) a.put(i++, v);
    return a;
}

}  // namespace

TEST(SafeArray, IndicesOutsideTheBoundsFail) {
    struct Case {
        const char* name;
        std::int32_t lbound;
        std::uint32_t count;
    };
    // For the negative lower bound the indices are -2 and -1, as -2 + 2 - 1 = -1, so 0 is already
    // outside.
    const Case cases[] = {{"0-based", 0, 3}, {"1-based", 1, 3}, {"negative lower bound", -2, 2}, {"one element", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SafeArray a(VT_R8, c.lbound, c.count);
        // The count is made signed first, so that the sum with a negative lower bound stays in
        // signed arithmetic.
        const std::int32_t last = c.lbound + static_cast<std::int32_t>(c.count) - 1;
        EXPECT_EQ(a.lbound(), c.lbound);
        EXPECT_EQ(a.ubound(), last);
        EXPECT_EQ(a.count(), c.count);
        for (std::int32_t i = c.lbound; i <= last; ++i) a.put(i, 10.0 * i);
        for (std::int32_t i = c.lbound; i <= last; ++i) EXPECT_EQ(a.get_double(i), 10.0 * i);
        // Tests the nearest index beyond each end: 0 and 4 for the 1-based array of three.
        for (std::int32_t outside : {c.lbound - 1, last + 1}) {
            SCOPED_TRACE(outside);
            EXPECT_EQ(thrown_code([&] { a.get_double(outside); }), DISP_E_BADINDEX);
            EXPECT_EQ(thrown_code([&] { a.put(outside, 1.0); }), DISP_E_BADINDEX);
            double value = 0;
            // The function form returns the code that the methods above throw.
            EXPECT_EQ(SafeArrayGetElement(a.get(), &outside, &value), DISP_E_BADINDEX);
        }
        // Dimensions are numbered from 1, so a one-dimensional array has no dimension 2.
        EXPECT_EQ(thrown_code([&] { a.lbound(2); }), DISP_E_BADINDEX);
    }
}

TEST(SafeArray, NeverSizedArrayHasNoElements) {
    const SafeArray never;
    EXPECT_FALSE(never.sized());
    // count() answers 0 here while lbound() and ubound() throw, so code that loops over the bounds
    // has to check sized() first.
    EXPECT_EQ(never.count(), 0u);
    EXPECT_EQ(thrown_code([&] { never.lbound(); }), DISP_E_BADINDEX);
    EXPECT_EQ(thrown_code([&] { never.ubound(); }), DISP_E_BADINDEX);
    EXPECT_EQ(thrown_code([&] { never.get_variant(0); }), DISP_E_BADINDEX);
    EXPECT_EQ(thrown_code([&] { never.at<double>({0}); }), DISP_E_BADINDEX);
    // Copying a never-sized array is allowed and gives another one. The copy is needed because put
    // changes the array and never is const.
    SafeArray copy = never;
    EXPECT_EQ(thrown_code([&] { copy.put(0, 1.0); }), DISP_E_BADINDEX);
    const std::int32_t zero = 0;
    void* element = nullptr;
    EXPECT_EQ(SafeArrayPtrOfIndex(nullptr, &zero, &element), DISP_E_BADINDEX);
    // An array variant may hold a never-sized array.
    const Variant v = Variant::adopt_array(nullptr);
    // A null result here means a never-sized array, not a variant of another type; that case
    // throws instead.
    EXPECT_EQ(v.array(), nullptr);
    EXPECT_EQ(thrown_code([&] { Variant(1.0).array(); }), DISP_E_TYPEMISMATCH);
}

TEST(SafeArray, SeveralDimensionsEachWithItsBounds) {
    // Each pair gives the element count first and the lower bound second, the reverse of the
    // one-dimensional constructor: {2, 1} is two elements from 1.
    SafeArray grid(VT_I4, {{2, 1}, {3, 0}});  // rows 1..2, columns 0..2
    EXPECT_EQ(grid.lbound(1), 1);
    EXPECT_EQ(grid.ubound(2), 2);
    // 10 * r + c differs for each cell, so swapped indices would show: (2, 1) holds 21 and (1, 2)
    // holds 12.
    for (std::int32_t r = 1; r <= 2; ++r)
        for (std::int32_t c = 0; c <= 2; ++c) grid.at<std::int32_t>({r, c}) = 10 * r + c;
    EXPECT_EQ(grid.at<std::int32_t>({2, 1}), 21);
    EXPECT_EQ(grid.at<std::int32_t>({1, 2}), 12);
    EXPECT_EQ(thrown_code([&] { grid.at<std::int32_t>({0, 0}); }), DISP_E_BADINDEX);
    EXPECT_EQ(thrown_code([&] { grid.at<std::int32_t>({1, 3}); }), DISP_E_BADINDEX);
    EXPECT_EQ(thrown_code([&] { grid.at<std::int32_t>({1}); }), DISP_E_BADINDEX);  // too few indices
    EXPECT_EQ(thrown_code([&] { grid.ubound(3); }), DISP_E_BADINDEX);
}

TEST(SafeArray, RedimDropsOrKeepsTheContents) {
    SafeArray a = texts(1, {u"one", u"two", u"three"});

    SafeArray kept = a;
    kept.redim_preserve(VT_BSTR, 1, 5);  // grow: the old elements stay, the new ones are empty
    EXPECT_EQ(kept.ubound(), 5);
    EXPECT_EQ(kept.get_bstr(3).view(), u"three");
    EXPECT_EQ(kept.get_bstr(5).view(), u"");
    kept.redim_preserve(VT_BSTR, 1, 2);  // shrink: the elements past the end go
    EXPECT_EQ(kept.ubound(), 2);
    EXPECT_EQ(kept.get_bstr(2).view(), u"two");
    EXPECT_EQ(thrown_code([&] { kept.get_bstr(3); }), DISP_E_BADINDEX);
    // A count of zero leaves a sized array without elements, where even the lower bound is not a
    // valid index.
    kept.redim_preserve(VT_BSTR, 1, 0);
    EXPECT_EQ(kept.count(), 0u);
    EXPECT_EQ(thrown_code([&] { kept.get_bstr(1); }), DISP_E_BADINDEX);

    SafeArray dropped = a;
    // The arguments are lower bound and count, so the indices are now 0 to 3, and none of the
    // copied texts may remain.
    dropped.redim(VT_BSTR, 0, 4);
    EXPECT_EQ(dropped.lbound(), 0);
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(dropped.get_bstr(i).view(), u"");

    // Contents can be kept only under the same element type; strings are not converted to numbers.
    EXPECT_EQ(thrown_code([&] { a.redim_preserve(VT_R8, 1, 4); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(a.get_bstr(1).view(), u"one");  // the failed redim changed nothing

    SafeArray never;
    // With nothing to preserve, this acts as a first sizing and fills the elements with zero.
    never.redim_preserve(VT_R8, 1, 2);
    EXPECT_EQ(never.lbound(), 1);
    EXPECT_EQ(never.get_double(2), 0.0);
}

TEST(SafeArray, RedimPreserveOfTheLastDimensionKeepsEveryIndex) {
    SafeArray grid(VT_R8, {{2, 0}, {2, 1}});  // x 0..1, y 1..2
    for (std::int32_t x = 0; x <= 1; ++x)
        for (std::int32_t y = 1; y <= 2; ++y) grid.at<double>({x, y}) = 10 * x + y;
    // The new bounds apply to the last dimension alone: y becomes 1..3 and x stays 0..1. The
    // element at (1, 2) must still be 12, while (1, 3) is new and 0.
    grid.redim_preserve(VT_R8, 1, 3);
    EXPECT_EQ(grid.ubound(2), 3);
    for (std::int32_t x = 0; x <= 1; ++x) {
        for (std::int32_t y = 1; y <= 2; ++y) EXPECT_EQ(grid.at<double>({x, y}), 10 * x + y);
        EXPECT_EQ(grid.at<double>({x, 3}), 0.0);
    }
}

TEST(SafeArray, CopiesAreDeepAndTypesAreChecked) {
    SafeArray a = texts(1, {u"left", u"right"});
    const SafeArray copy = a;
    a.put(1, u"changed");
    EXPECT_EQ(copy.get_bstr(1).view(), u"left");
    // A typed array refuses a value of another type instead of converting it.
    EXPECT_EQ(thrown_code([&] { a.put(1, 2.0); }), DISP_E_TYPEMISMATCH);

    // Variant arrays hold any kind and convert on reading.
    SafeArray mixed(VT_VARIANT, 1, 2);
    mixed.put(1, Variant(u"2.5"));
    // A plain double is wrapped as a VT_R8 variant on the way in, as the type check below shows.
    mixed.put(2, 7.0);
    EXPECT_EQ(mixed.get_double(1), 2.5);
    EXPECT_EQ(mixed.get_variant(2).type(), VT_R8);
    // The text goes in without complaint; reading it as a number is what fails, since x cannot be
    // converted.
    EXPECT_EQ(thrown_code([&] { mixed.put(1, Variant(u"x")), mixed.get_double(1); }), DISP_E_TYPEMISMATCH);
}
