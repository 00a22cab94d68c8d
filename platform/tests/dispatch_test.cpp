// Interfaces and late binding: QueryInterface and reference counts, members found by name,
// by-reference arguments, and the mapping between exceptions and result codes.
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/implements.h"
#include "platform/safearray.h"
#include "test_support.h"

using namespace platform;
using platform_test::thrown_code;

namespace {

// Adds one direct method to late binding, so that the same object can be reached through its
// vtable and by name.
struct ICounter : IDispatch {
    static constexpr IID iid = guid("{11111111-2222-3333-4444-555555555555}");
    virtual HRESULT Add(std::int32_t n) noexcept = 0;
};

class Counter : public implements<Counter, ICounter> {
public:
    HRESULT Add(std::int32_t n) noexcept override { return value += n, S_OK; }
    // The table is built on the first call and shared by all counters, which is why each handler
    // receives its object as an argument.
    static const DispatchTable<Counter>& dispatch_members() {
        static const DispatchTable<Counter> table{
            dispatch_property<Counter>(
                u"Value", [](Counter& c, const DispArgs&, Variant& r) { r = Variant(c.value); },
                [](Counter& c, const DispArgs& a) { c.value = a.i4(0); }),
            dispatch_property<Counter>(u"Twice",
                                       [](Counter& c, const DispArgs&, Variant& r) { r = Variant(2 * c.value); }),
            // Bump(counter): raises the value, stores it into the argument and answers whether
            // the argument came by reference.
            dispatch_method<Counter>(u"Bump",
                                     [](Counter& c, const DispArgs& a, Variant& r) {
                                         // Checked before anything changes, so a call with the
                                         // wrong number of arguments leaves the value as it was.
                                         a.expect(1);
                                         // The increment comes first: from 41, both the counter
                                         // and the argument end at 42.
                                         assign(a[0], Variant(++c.value));
                                         r = Variant(a.by_ref(0));
                                     }),
            dispatch_method<Counter>(u"Refuse",
                                     [](Counter&, const DispArgs&, Variant&) { throw_hresult(E_INVALIDARG); }),
        };
        return table;
    }
    std::int32_t value = 0;
};

}  // namespace

TEST(Dispatch, MembersAreFoundByNameIgnoringCase) {
    auto c = make_self<Counter>();
    const com_ptr<ICounter> i = c.as<ICounter>();
    for (auto name : {u"Value", u"value", u"VALUE", u"vAlUe"}) {
        put_property(i, name, Variant(std::int32_t{41}));
        EXPECT_EQ(get_property(i, name).as_i4(), 41);
    }
    // Computed from the 41 stored last: 2 * 41.
    EXPECT_EQ(get_property(i, u"twice").as_i4(), 82);
    i->Add(1);  // the same object through its vtable
    EXPECT_EQ(get_property(i, u"Value").as_i4(), 42);
}

// Each case runs twice, through try_invoke, which returns the code, and through invoke, which
// throws it; both must agree.
TEST(Dispatch, FailuresKeepTheirCodes) {
    auto counter = make_self<Counter>();
    IDispatch* d = counter.get();
    struct Case {
        const char* name;
        std::u16string_view member;
        std::uint16_t flags;
        std::size_t args;
        HRESULT hr;
    };
    // Twice has no setter and Refuse is no property, so access of the wrong kind counts as a
    // member not found. Value does have a setter, so there the missing value is what gets
    // reported.
    const Case cases[] = {
        {"unknown name", u"Nope", DISPATCH_METHOD, 0, DISP_E_MEMBERNOTFOUND},
        {"a prefix of a member's name", u"Val", DISPATCH_PROPERTYGET, 0, DISP_E_MEMBERNOTFOUND},
        {"write to a read-only property", u"Twice", DISPATCH_PROPERTYPUT, 1, DISP_E_MEMBERNOTFOUND},
        {"method read as a property", u"Refuse", DISPATCH_PROPERTYGET, 0, DISP_E_MEMBERNOTFOUND},
        {"property write without a value", u"Value", DISPATCH_PROPERTYPUT, 0, DISP_E_BADPARAMCOUNT},
        {"missing argument", u"Bump", DISPATCH_METHOD, 0, DISP_E_BADPARAMCOUNT},
        {"the member's own failure", u"Refuse", DISPATCH_METHOD, 0, E_INVALIDARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Variant> args(c.args, Variant(1.0));
        EXPECT_EQ(try_invoke(d, c.member, c.flags, args, nullptr), c.hr);
        EXPECT_EQ(thrown_code([&] { invoke(d, c.member, c.flags, args); }), c.hr);
    }
    DISPID id = 0;
    // Looking up a name directly has a code of its own; the calls by name above answer
    // DISP_E_MEMBERNOTFOUND instead.
    EXPECT_EQ(d->GetIDOfName(u"Nope", 4, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(d->Invoke(99, DISPATCH_METHOD, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    // An empty pointer is reported as an error, not called through.
    EXPECT_EQ(thrown_code([] { call_method(com_ptr<IDispatch>(), u"Value"); }), E_POINTER);
}

TEST(Dispatch, ByReferenceArgumentsComeBackChanged) {
    auto c = make_self<Counter>();
    c->value = 41;
    Variant caller(std::int32_t{0});
    // Bump raises 41 to 42 and writes it through the reference into caller.
    EXPECT_TRUE(call_method(c, u"bump", {Variant::byref(caller)}).as_bool());
    EXPECT_EQ(caller.as_i4(), 42);
    // Passed by value, the callee changes only its own copy.
    Variant kept(std::int32_t{0});
    // The counter goes on to 43, but only the callee's copy receives it; kept stays 0.
    EXPECT_FALSE(call_method(c, u"Bump", {kept}).as_bool());
    EXPECT_EQ(kept.as_i4(), 0);
    EXPECT_EQ(c->value, 43);
}

TEST(Interfaces, QueryInterfaceAndReferenceCounts) {
    // Counts are compared with this starting value, as other objects may already be alive in the
    // process.
    const auto base = module_lock_count();
    bool destroyed = false;
    {
        auto c = make_self<Counter>();
        EXPECT_EQ(module_lock_count(), base + 1);
        EXPECT_NE(c.try_as<IDispatch>(), nullptr);
        EXPECT_NE(c.try_as<ICounter>(), nullptr);
        EXPECT_EQ(c.try_as<IClassFactory>(), nullptr);
        EXPECT_EQ(thrown_code([&] { c.as<IClassFactory>(); }), E_NOINTERFACE);
        // The two pointers may differ in address; what makes them one object is their common
        // IUnknown.
        EXPECT_TRUE(same_object(c.as<IDispatch>().get(), c.as<IUnknown>().get()));
        // Starts out non-null, so that the check below shows the failing call itself cleared it.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(c->QueryInterface(IClassFactory::iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(c->QueryInterface(IUnknown::iid, nullptr), E_POINTER);

        auto probe = make_self<platform_test::Probe>(&destroyed);
        EXPECT_EQ(module_lock_count(), base + 2);
        // AddRef and Release answer the new count. The pair must balance, or the object would
        // outlive the block and destroyed would stay false.
        EXPECT_EQ(probe->AddRef(), 2u);
        EXPECT_EQ(probe->Release(), 1u);
        // Copying the pointer takes a second reference, and reset gives back just that one.
        com_ptr<platform_test::Probe> second = probe;
        EXPECT_EQ(probe->references(), 2u);
        second.reset();
        EXPECT_EQ(probe->references(), 1u);
    }
    // Leaving the block dropped the last references to both objects, so the module's count is back
    // where it began.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(module_lock_count(), base);
    EXPECT_EQ(thrown_code([] { com_ptr<IUnknown>().as<IDispatch>(); }), E_POINTER);
}

TEST(Errors, ExceptionsBecomeCodesAtTheBoundary) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because none of the lambdas captures anything.
        void (*body)();
        HRESULT hr;
    };
    // check lets S_FALSE through and its lambda returns nothing, hence S_OK. A ComError that
    // carries a success code becomes E_FAIL, so that a thrown exception never looks like success
    // to the caller.
    const Case cases[] = {
        {"ComError keeps its code", [] { throw_hresult(DISP_E_BADINDEX); }, DISP_E_BADINDEX},
        {"check throws a failing code", [] { check(E_POINTER); }, E_POINTER},
        {"check passes S_FALSE", [] { check(S_FALSE); }, S_OK},
        {"out of memory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY},
        {"any other exception", [] { throw std::runtime_error("x"); }, E_FAIL},
        {"a ComError with a success code", [] { throw ComError(S_FALSE); }, E_FAIL},
        {"something that is no exception class", [] { throw 3; }, E_FAIL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boundary(c.body), c.hr);
    }
    // A code that the body returns passes unchanged, unlike the S_FALSE that was only checked
    // above.
    EXPECT_EQ(boundary([] { return S_FALSE; }), S_FALSE);
    // A known code is followed by its name; one without a name is given as the bare number.
    EXPECT_EQ(describe_hresult(E_FAIL), "0x80004005 (E_FAIL)");
    EXPECT_EQ(describe_hresult(make_hresult(0x80001234u)), "0x80001234");
    EXPECT_STREQ(ComError(E_FAIL, "why").what(), "why");
}
