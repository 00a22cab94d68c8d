// What the entry points answer when memory runs out: each allocation they make is made to
// fail in turn (failing_allocator.h), and each time the call returns E_OUTOFMEMORY instead of
// ending the process, then succeeds once memory is there again.
#include <functional>

#include <gtest/gtest.h>

#include "failing_allocator.h"
#include "platform/dispatch.h"
#include "platform/implements.h"
#include "platform/library.h"
#include "platform/runtime.h"

using namespace platform;

namespace {

// A class whose member table is made on the first call that needs it; each N its own table.
template <int N>
class Lazy : public implements<Lazy<N>, IDispatch> {
public:
    static const DispatchTable<Lazy>& dispatch_members() {
        static const DispatchTable<Lazy> table{
            dispatch_method<Lazy>(u"Ping", [](Lazy&, const DispArgs&, Variant& result) { result = Variant(true); })};
        return table;
    }
};

}  // namespace

TEST(OutOfMemory, EntryPointsAnswerEOutOfMemory) {
    const auto first_table = make_self<Lazy<1>>();
    const auto second_table = make_self<Lazy<2>>();
    const std::string long_progid = "PlatformTest.AProgrammaticIdLongerThanAnyInPlaceText";
    static constexpr CLSID kLocal = guid("{0E0E0001-0000-4000-8000-000000000001}");
    register_process_class(kLocal, long_progid,
                           [](const IID& iid, void** object) noexcept { return make_and_query<Lazy<3>>(iid, object); });
    // Not here: what reads the registry file. It holds the file as a JSON value, whose
    // destructor allocates (it flattens nested values onto a stack), and an allocation that
    // fails in a destructor ends the process whatever the caller does.
    struct Case {
        const char* name;
        std::function<HRESULT()> call;
    };
    const Case cases[] = {
        {"GetIDOfName making the member table",
         [&] {
             DISPID id = 0;
             return first_table->GetIDOfName(u"Ping", 4, &id);
         }},
        {"Invoke making the member table",
         [&] {
             DISPPARAMS none{};
             Variant result;
             return second_table->Invoke(1, DISPATCH_METHOD, &none, &result);
         }},
        {"clsid_from_progid of a process class",
         [&] {
             CLSID found;
             return clsid_from_progid(long_progid, &found);
         }},
        {"create_instance of a process class",
         [&] {
             com_ptr<IUnknown> made;
             return create_instance(long_progid, IUnknown::iid, made.put_void());
         }},
        {"describe_library",
         [] {
             LibraryDescription d;
             return describe_library(TESTLIB_PATH, &d);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        platform_test::with_each_allocation_failing([&] { hr = c.call(); },
                                                    [&](std::uint64_t failed) {
                                                        EXPECT_EQ(hr, E_OUTOFMEMORY)
                                                            << "allocation " << failed << ": " << last_error();
                                                    });
        EXPECT_EQ(hr, S_OK) << last_error();
    }
    unregister_process_class(kLocal);
}
