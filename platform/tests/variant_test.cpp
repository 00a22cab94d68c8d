// Variants: conversions and their failures, copies, references.
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "platform/safearray.h"
#include "platform/variant.h"
#include "test_support.h"

using namespace platform;
using namespace std::string_view_literals;
using platform_test::Probe;
using platform_test::thrown_code;

namespace {

// Null is not the same as empty: an empty variant converts to 0, while a null one is refused as a
// type mismatch. Setting the tag alone is enough because a fresh variant holds no value to
// release.
Variant null_value() {
    Variant v;
    v.vt = VT_NULL;
    return v;
}

// The converted value as a double (every numeric target), or the failure code.
struct Converted {
    // On failure this is the conversion's own code, and `value` is then 0 and means nothing.
    HRESULT hr;
    double value;
};
Converted convert(const Variant& from, VARTYPE to) {
    Variant out;
    const HRESULT hr = VariantChangeType(&out, &from, to);
    if (FAILED(hr)) return {hr, 0};
    // This check doesn't stop the function, so a wrong result type is reported and the value is
    // still read below.
    EXPECT_EQ(out.vt, to);
    // Reading every target back as a double lets one table serve them all. A boolean true comes
    // back as -1, which is why the boolean rows expect -1 and not 1.
    return {hr, out.as_double()};
}

}  // namespace

// Each row is tried twice, through VariantChangeType and through the matching throwing accessor,
// so the two routes can't drift apart in the codes they report.
TEST(Variant, NumericConversions) {
    auto probe = platform::make_self<Probe>();
    SafeArray numbers = SafeArray::of_doubles(0, {1.0});
    // `detach` gives up the array so that the variant becomes its one owner.
    const Variant array = Variant::adopt_array(numbers.detach());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Variant from;
        VARTYPE to;
        HRESULT hr;
        double value;
    };
    // Integer targets round first, halves going to the even neighbour, and test the range
    // afterwards. So 32767.5 becomes 32768 and overflows a 16-bit integer, while -32768.49 becomes
    // -32768 and fits. In the embedded NUL row the octal escape ends after three digits, leaving
    // the characters 1, NUL and 2, and the `sv` suffix keeps the length past the NUL.
    const Case cases[] = {
        // to a double
        {"empty is zero", Variant(), VT_R8, S_OK, 0},
        {"16-bit integer", Variant(std::int16_t{-7}), VT_R8, S_OK, -7},
        {"32-bit integer", Variant(std::int32_t{123456}), VT_R8, S_OK, 123456},
        {"true is -1", Variant(true), VT_R8, S_OK, -1},
        {"numeric text", Variant(u"  -2.5e2 "), VT_R8, S_OK, -250},
        {"numeric text with plus", Variant(u"+.5"), VT_R8, S_OK, 0.5},
        {"text too large", Variant(u"1e999"), VT_R8, DISP_E_OVERFLOW, 0},
        {"words", Variant(u"twelve"), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"empty text", Variant(u""), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"text with trailing junk", Variant(u"12mm"), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"text with embedded NUL", Variant(u"1\0002"sv), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"text 'nan'", Variant(u"nan"), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"text 'inf'", Variant(u"-inf"), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"text of two signs", Variant(u"+-5"), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"text of a point alone", Variant(u"."), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"text with a bare exponent", Variant(u"1e"), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"object", Variant(static_cast<IUnknown*>(probe.get())), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"no object", Variant::null_object(), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"null", null_value(), VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"array", array, VT_R8, DISP_E_TYPEMISMATCH, 0},
        // to a 16-bit integer
        {"in range", Variant(std::int32_t{-32768}), VT_I2, S_OK, -32768},
        {"one too many", Variant(std::int32_t{32768}), VT_I2, DISP_E_OVERFLOW, 0},
        {"half rounds to even (down)", Variant(2.5), VT_I2, S_OK, 2},
        {"half rounds to even (up)", Variant(3.5), VT_I2, S_OK, 4},
        {"rounding leaves the range", Variant(32767.5), VT_I2, DISP_E_OVERFLOW, 0},
        {"just inside after rounding", Variant(-32768.49), VT_I2, S_OK, -32768},
        {"text", Variant(u"71"), VT_I2, S_OK, 71},
        {"text out of range", Variant(u"70000"), VT_I2, DISP_E_OVERFLOW, 0},
        {"not a number", Variant(nan), VT_I2, DISP_E_OVERFLOW, 0},
        {"object", Variant(static_cast<IUnknown*>(probe.get())), VT_I2, DISP_E_TYPEMISMATCH, 0},
        // to a 32-bit integer
        {"largest", Variant(2147483647.4), VT_I4, S_OK, 2147483647},
        {"past the largest", Variant(2147483647.5), VT_I4, DISP_E_OVERFLOW, 0},
        {"smallest", Variant(-2147483648.0), VT_I4, S_OK, -2147483648.0},
        {"infinity", Variant(-inf), VT_I4, DISP_E_OVERFLOW, 0},
        {"true", Variant(true), VT_I4, S_OK, -1},
        {"words", Variant(u"x"), VT_I4, DISP_E_TYPEMISMATCH, 0},
        // to a boolean
        {"zero is false", Variant(0.0), VT_BOOL, S_OK, 0},
        {"non-zero is true", Variant(std::int16_t{2}), VT_BOOL, S_OK, -1},
        {"words", Variant(u"maybe"), VT_BOOL, DISP_E_TYPEMISMATCH, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to type " + std::to_string(c.to));
        const Converted r = convert(c.from, c.to);
        EXPECT_EQ(r.hr, c.hr);
        // The 0 in a failing row only fills the field and is not compared.
        if (SUCCEEDED(c.hr)) {
            EXPECT_EQ(r.value, c.value);
        }
        // The throwing accessors fail with the same code.
        auto as = [&] {
            // The accessor is picked by the row's target type, so a row with a new target needs a
            // line here, or nothing would be called for it.
            if (c.to == VT_R8) c.from.as_double();
            if (c.to == VT_I2) c.from.as_i2();
            if (c.to == VT_I4) c.from.as_i4();
            if (c.to == VT_BOOL) c.from.as_bool();
        };
        // Successful rows go through here too, so `thrown_code` has to answer S_OK when nothing is
        // thrown.
        EXPECT_EQ(thrown_code(as), c.hr);
    }
}

TEST(Variant, TextConversions) {
    struct Case {
        const char* name;
        Variant from;
        std::u16string_view text;
    };
    // An empty variant gives empty text, not a failure, although empty text itself does not
    // convert to a number.
    const Case cases[] = {
        {"empty", Variant(), u""},
        {"integer", Variant(std::int32_t{-42}), u"-42"},
        {"double", Variant(1.5), u"1.5"},
        {"boolean", Variant(false), u"False"},
        {"text with NUL", Variant(u"a\0b"sv), u"a\0b"sv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.from.as_bstr().view(), c.text);
    }
    auto probe = platform::make_self<Probe>();
    EXPECT_EQ(thrown_code([&] { Variant(static_cast<IUnknown*>(probe.get())).as_bstr(); }), DISP_E_TYPEMISMATCH);
}

TEST(Variant, ObjectConversions) {
    auto probe = platform::make_self<Probe>();
    const Variant object(static_cast<IUnknown*>(probe.get()));
    // One reference belongs to `probe` and one to `object`.
    EXPECT_EQ(probe->references(), 2u);
    EXPECT_EQ(object.as_unknown().get(), static_cast<IUnknown*>(probe.get()));
    // A probe offers no dispatch interface.
    EXPECT_EQ(thrown_code([&] { object.as_dispatch(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(thrown_code([&] { Variant(1.0).as_unknown(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(thrown_code([&] { Variant::null_object().as<platform_test::IProbe>(); }), DISP_E_TYPEMISMATCH);
    // The code depends on the accessor: a missing interface is E_NOINTERFACE through `as`, but
    // `as_dispatch` reports the same lack as a type mismatch. A variant with no object is a type
    // mismatch in `as` as well.
    EXPECT_EQ(thrown_code([&] { object.as<IClassFactory>(); }), E_NOINTERFACE);
    EXPECT_TRUE(Variant::null_object().is_nothing());
    EXPECT_TRUE(Variant().is_nothing());
    EXPECT_FALSE(object.is_nothing());
    EXPECT_EQ(probe->references(), 2u);  // the conversions kept no reference
}

TEST(Variant, CopiesOwnTheirValues) {
    // Declared outside the block so that it outlives the probe, which is given its address.
    bool destroyed = false;
    {
        auto probe = platform::make_self<Probe>(&destroyed);
        Variant a(static_cast<IUnknown*>(probe.get()));
        Variant b = a;
        // The references are those of `probe`, `a` and `b`. Clearing `a` drops one, and the move
        // into `c` hands over the one `b` held, so the count stays at 2.
        EXPECT_EQ(probe->references(), 3u);
        a.clear();
        EXPECT_EQ(probe->references(), 2u);
        Variant c = std::move(b);
        EXPECT_TRUE(b.is_empty());
        EXPECT_EQ(probe->references(), 2u);
    }
    EXPECT_TRUE(destroyed);

    const Variant text(u"run");
    const Variant copy = text;
    // Different pointers show that each variant owns its own string; a shared one would be freed
    // twice.
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(copy.as_bstr().view(), u"run");

    SafeArray values = SafeArray::of_doubles(1, {1.0, 2.0});
    Variant array = Variant::adopt_array(values.detach());
    Variant array_copy = array;
    EXPECT_NE(array_copy.array(), array.array());
    ASSERT_EQ(*array_copy.array_slot(), array_copy.array());
    // `pvData` is indexed from 0 whatever the array's lower bound, so [1] is the second element,
    // 2.0.
    EXPECT_EQ(static_cast<double*>(array_copy.array()->pvData)[1], 2.0);
}

TEST(Variant, ReferencesReachTheCallersVariable) {
    Variant target(std::int32_t{5});
    Variant ref = Variant::byref(target);
    EXPECT_EQ(ref.type(), VT_I4);
    EXPECT_EQ(ref.as_i4(), 5);
    assign(deref(ref), Variant(u"changed"));
    EXPECT_EQ(target.as_bstr().view(), u"changed");
    // A copy of a reference is a reference; a deep copy takes the value.
    const Variant ref_copy = ref;
    EXPECT_EQ(ref_copy.vt, VT_BYREF | VT_VARIANT);
    Variant value;
    ASSERT_EQ(VariantCopyInd(&value, &ref), S_OK);
    EXPECT_EQ(value.vt, VT_BSTR);
    target = Variant(1.0);
    EXPECT_EQ(value.as_bstr().view(), u"changed");
    EXPECT_EQ(ref_copy.as_double(), 1.0);
}

// Every byte of a new or re-initialised variant is zero, the value's too, so copying one
// never copies indeterminate bytes (a pointer member read from an empty variant is null).
TEST(Variant, AnEmptyVariantIsZeroThroughout) {
    struct Case {
        const char* name;
        void (*make)(void* storage);
    };
    const Case cases[] = {
        {"constructed", [](void* storage) { new (storage) VARIANT(); }},
        {"default-initialised", [](void* storage) { new (storage) VARIANT; }},
        {"Variant", [](void* storage) { new (storage) Variant(); }},
        {"VariantInit", [](void* storage) { VariantInit(static_cast<VARIANT*>(storage)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alignas(VARIANT) unsigned char storage[sizeof(VARIANT)];
        std::memset(storage, 0xA5, sizeof storage);
        c.make(storage);
        const unsigned char zero[sizeof(VARIANT)] = {};
        EXPECT_EQ(std::memcmp(storage, zero, sizeof storage), 0);
        EXPECT_EQ(std::launder(reinterpret_cast<VARIANT*>(storage))->punkVal, nullptr);
    }
}
