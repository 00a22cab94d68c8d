// A library built only for the platform's tests: two small classes served through the
// export helpers, registered and loaded as the host registers and loads a fitting library.
// It is built twice from this file: with the OLESelfRegister mark (TESTLIB_SELF_REGISTER 1)
// and without it, under the project name TESTLIB_PROJECT.
#include <iterator>

#include "platform/exports.h"
#include "platform/implements.h"
#include "testlib.h"

namespace testlib {

using namespace platform;

namespace {

class Counter : public implements<Counter, ICounter> {
public:
    static const DispatchTable<Counter>& dispatch_members() {
        static const DispatchTable<Counter> table{
            dispatch_property<Counter>(
                u"Value", [](Counter& self, const DispArgs&, Variant& result) { result = Variant(self.value_); },
                [](Counter& self, const DispArgs& args) { self.value_ = args.i4(0); }),
            dispatch_method<Counter>(u"Add",
                                     [](Counter& self, const DispArgs& args, Variant& result) {
                                         args.expect(1);
                                         self.value_ += args.i4(0);
                                         result = Variant(self.value_);
                                     }),
        };
        return table;
    }

private:
    std::int32_t value_ = 0;
};

class Sink : public implements<Sink, ISink> {};

const MemberInfo kCounterMembers[] = {{"Value", ""}, {"Add", "amount"}};

// name, class id, programmatic id, threading model, default interface, further interfaces, creator
const ClassInfo kClasses[] = {
    {"Counter", kCounterClsid, TESTLIB_PROJECT ".Counter", "Apartment",
     {"_Counter", ICounter::iid, kCounterMembers, std::size(kCounterMembers)}, nullptr, 0,
     [](const IID& iid, void** object) noexcept { return make_and_query<Counter>(iid, object); }},
    {"Sink", kSinkClsid, TESTLIB_PROJECT ".Sink", "Apartment", {"_Sink", ISink::iid, nullptr, 0}, nullptr, 0,
     [](const IID& iid, void** object) noexcept { return make_and_query<Sink>(iid, object); }},
};

const TypeLibReference kImports[] = {{"stdole", guid("{00020430-0000-0000-C000-000000000046}"), 2, 0}};

const ModuleInfo kModuleInfo{
    kModuleInfoVersion,
    "1.02.0003",
    "1.02.0000",
    TESTLIB_SELF_REGISTER != 0,
    {TESTLIB_PROJECT, kLibid, 1, 1, 1033, "Platform test library v 1.0", kImports, std::size(kImports)},
    kClasses,
    std::size(kClasses),
};

}  // namespace

}  // namespace testlib

PLATFORM_DEFINE_MODULE(testlib::kModuleInfo)
