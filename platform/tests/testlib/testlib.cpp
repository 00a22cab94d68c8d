// A library built only for the platform's tests: two small classes served through the
// export helpers, registered and loaded as the host registers and loads a fitting library.
// It is built twice from this file: with the OLESelfRegister mark (TESTLIB_SELF_REGISTER 1)
// and without it, under the project name TESTLIB_PROJECT.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <thread>

#include "platform/exports.h"
#include "platform/implements.h"
#include "platform/module_description.h"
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

// Shows when the library's code has run: loading the library appends its project name to
// the file that PLATFORM_TESTLIB_TRACE names, from a static initialiser.
struct Trace {
    Trace() {
        if (const char* path = std::getenv("PLATFORM_TESTLIB_TRACE"))
            if (std::FILE* file = std::fopen(path, "a")) {
                std::fputs(TESTLIB_PROJECT "\n", file);
                std::fclose(file);
            }
    }
};
[[maybe_unused]] const Trace kTrace;

// An object whose last Release goes on running in the library for kLingerTime after the
// module's count has dropped to 0: what every Release does for a few instructions, drawn out
// so that a test can unload the library in that moment.
class Lingerer final : public ISink {
public:
    Lingerer() { module_add_ref(); }

    HRESULT QueryInterface(const IID& iid, void** object) noexcept override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IUnknown::iid && iid != ISink::iid) return E_NOINTERFACE;
        *object = static_cast<ISink*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() noexcept override { return ++refs_; }
    std::uint32_t Release() noexcept override {
        const std::uint32_t left = --refs_;
        if (left == 0) {
            module_release();
            std::this_thread::sleep_for(kLingerTime);
            delete this;
        }
        return left;
    }

private:
    ~Lingerer() = default;
    std::atomic<std::uint32_t> refs_{1};
};

constexpr MemberInfo kCounterMembers[] = {{"Value", ""}, {"Add", "amount"}};

// name, class id, programmatic id, threading model, default interface, further interfaces, creator
constexpr ClassInfo kClasses[] = {
    {"Counter", kCounterClsid, TESTLIB_PROJECT ".Counter", "Apartment",
     {"_Counter", ICounter::iid, kCounterMembers, std::size(kCounterMembers)}, nullptr, 0,
     [](const IID& iid, void** object) noexcept { return make_and_query<Counter>(iid, object); }},
    {"Sink", kSinkClsid, TESTLIB_PROJECT ".Sink", "Apartment", {"_Sink", ISink::iid, nullptr, 0}, nullptr, 0,
     [](const IID& iid, void** object) noexcept { return make_and_query<Sink>(iid, object); }},
    {"Lingerer", kLingererClsid, TESTLIB_PROJECT ".Lingerer", "Apartment", {"_Lingerer", ISink::iid, nullptr, 0},
     nullptr, 0,
     [](const IID& iid, void** object) noexcept {
         return boundary([&] {
             auto* made = new Lingerer;
             const HRESULT hr = made->QueryInterface(iid, object);
             made->Release();
             return hr;
         });
     }},
};

constexpr TypeLibReference kImports[] = {{"stdole", guid("{00020430-0000-0000-C000-000000000046}"), 2, 0}};

constexpr ModuleInfo kModuleInfo{
    kModuleInfoVersion,
    "1.02.0003",
    "1.02.0000",
    TESTLIB_SELF_REGISTER != 0,
    {TESTLIB_PROJECT, kLibid, 1, 1, 1033, "Platform test library v 1.0", kImports, std::size(kImports)},
    kClasses,
    std::size(kClasses),
};
PLATFORM_MODULE_DESCRIPTION(kModuleInfo)

}  // namespace

}  // namespace testlib

PLATFORM_DEFINE_MODULE(testlib::kModuleInfo)
