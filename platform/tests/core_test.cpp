/*
 * Drives an object by member name alone and follows one number through it: a property write stores
 * 41, then a method raises it to 42 and hands that back through a by-reference argument. Counter
 * supplies a table of handlers, and the free functions find an entry by name without regard to
 * case and run it on the object. The table is built once and shared, so a handler gets its object
 * as a parameter.
 */
#include <gtest/gtest.h>

#include "platform/implements.h"
#include "platform/safearray.h"

using namespace platform;

namespace {

struct ICounter : IDispatch {
    static constexpr IID iid = guid("{11111111-2222-3333-4444-555555555555}");
    virtual HRESULT Add(std::int32_t n) noexcept = 0;
};

class Counter : public implements<Counter, ICounter> {
public:
    HRESULT Add(std::int32_t n) noexcept override { return value += n, S_OK; }
    static const DispatchTable<Counter>& dispatch_members() {
        static const DispatchTable<Counter> table{
            dispatch_property<Counter>(
                u"Value", [](Counter& c, const DispArgs&, Variant& r) { r = Variant(c.value); },
                [](Counter& c, const DispArgs& a) { c.value = a.i4(0); }),
            dispatch_method<Counter>(u"Bump",
                                     [](Counter& c, const DispArgs& a, Variant& r) {
                                         a.expect(1);
                                         VARIANT& arg = a[0];
                                         Variant(arg).as_i4();
                                         static_cast<Variant&>(arg) = Variant(++c.value);
                                         r = Variant(true);
                                     }),
        };
        return table;
    }
    std::int32_t value = 0;
};

}  // namespace

TEST(Core, DispatchByNameAndByReference) {
    auto c = make_self<Counter>();
    com_ptr<ICounter> i = c.as<ICounter>();
    put_property(i, u"value", Variant(std::int32_t{41}));
    EXPECT_EQ(get_property(i, u"VALUE").as_i4(), 41);
    Variant caller(std::int32_t{0});
    call_method(i, u"bump", {Variant::byref(caller)});
    EXPECT_EQ(caller.as_i4(), 42);
    std::vector<Variant> none;
    EXPECT_EQ(try_invoke(i.get(), u"Nope", DISPATCH_METHOD, none, nullptr), DISP_E_MEMBERNOTFOUND);
    // c and i refer to the same object, which counts once however many references it has.
    EXPECT_EQ(module_lock_count(), 1);
}
