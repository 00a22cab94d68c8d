// The loader and a library's exported entry points, with the library built only for the
// tests registered in a temporary registry.
#include <dlfcn.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dispatch.h"
#include "platform/library.h"
#include "platform/module.h"
#include "platform/module_description.h"
#include "platform/registry.h"
#include "test_support.h"
#include "testlib.h"

using namespace platform;
using platform_test::Probe;
using platform_test::TempRegistry;

namespace {

using GetClassObjectFn = HRESULT (*)(const CLSID&, const IID&, void**);
using EntryFn = HRESULT (*)();

// Gives the absolute path with links resolved, the form in which the tests expect the library to
// be registered. realpath allocates its result with malloc when given no buffer, hence free as the
// deleter. A path that cannot be resolved comes back as given.
std::string real_path(const char* path) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path, nullptr), &std::free);
    return real ? real.get() : path;
}

const std::string kLibrary = real_path(TESTLIB_PATH);
const std::string kUnmarked = real_path(UNMARKED_TESTLIB_PATH);

// Whether the dynamic linker holds the library now.
bool is_loaded(const std::string& path) {
    // RTLD_NOLOAD answers with a handle only if the library is already resident, but that handle
    // still counts as a reference. Without the dlclose the question itself would keep the library
    // loaded and spoil later checks.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

template <class Fn>
Fn entry(void* handle, const char* name) {
    auto fn = reinterpret_cast<Fn>(dlsym(handle, name));
    EXPECT_NE(fn, nullptr) << name;
    return fn;
}

// Opens the library for the test itself (one more reference), closing it at the end.
struct Opened {
    // RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded later. The
    // extra reference keeps its code mapped while a test calls entry points directly, whatever the
    // loader does meanwhile.
    explicit Opened(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        EXPECT_NE(handle, nullptr) << dlerror();
    }
    ~Opened() {
        if (handle) dlclose(handle);
    }
    // Asks the library itself: S_OK when it has no living objects and no server locks, S_FALSE
    // otherwise. The handles from dlopen play no part in the answer.
    HRESULT can_unload_now() const { return entry<EntryFn>(handle, "DllCanUnloadNow")(); }
    void* handle;
};

using std::chrono::milliseconds;

// Unloads what nothing uses without waiting: the first call only starts the wait.
void unload_unused() {
    free_unused_libraries(milliseconds(0));
    free_unused_libraries(milliseconds(0));
}

// DllCanUnloadNow of a loaded library, asked without keeping it loaded.
HRESULT can_unload_now(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return E_UNEXPECTED;
    const HRESULT hr = entry<EntryFn>(handle, "DllCanUnloadNow")();
    dlclose(handle);
    return hr;
}

class Loader : public TempRegistry {
protected:
    void SetUp() override {
        TempRegistry::SetUp();
        ASSERT_EQ(register_library(TESTLIB_PATH, nullptr), S_OK) << last_error();
    }
    void TearDown() override {
        unload_unused();
        TempRegistry::TearDown();
    }
};

}  // namespace

TEST_F(Loader, RegistrationGoesThroughTheLibrarysOwnEntryPoints) {
    // The lines reported by taking the registration away must equal those reported by writing it
    // again, which shows that both act on the same entries.
    std::vector<std::string> removed, written;
    ASSERT_EQ(unregister_library(TESTLIB_PATH, &removed), S_OK) << last_error();
    // The old entry shows that the call replaces the list rather than adding to it.
    std::vector<std::string> keys{"stale"};
    ASSERT_EQ(registry_get_subkeys("", &keys), S_OK);
    EXPECT_TRUE(keys.empty());  // no key left behind

    // Given by a roundabout path, the library registers under its own absolute path.
    const std::string slash = kLibrary.substr(0, kLibrary.rfind('/'));
    const std::string roundabout = slash + "/./" + kLibrary.substr(slash.size() + 1);
    ASSERT_EQ(register_library(roundabout, &written), S_OK) << last_error();
    EXPECT_EQ(written, removed);
    const std::string server_line = "CLSID\\" + to_string(testlib::kCounterClsid) +
                                    "\\InprocServer32 (default) = \"" + kLibrary + "\"";
    EXPECT_NE(std::find(written.begin(), written.end(), server_line), written.end());
    std::string data;
    ASSERT_EQ(registry_get_value("PlatformTestLib.Sink\\CLSID", "", &data), S_OK);
    EXPECT_EQ(data, to_string(testlib::kSinkClsid));
}

TEST_F(Loader, CreatesByProgidAndUnloadsOnceNothingIsAlive) {
    com_ptr<IDispatch> counter;
    ASSERT_EQ(create_instance("PlatformTestLib.Counter", IDispatch::iid, counter.put_void()), S_OK) << last_error();
    EXPECT_EQ(call_method(counter, u"Add", {Variant(std::int32_t{5})}).as_i4(), 5);
    EXPECT_EQ(get_property(counter, u"value").as_i4(), 5);
    com_ptr<IUnknown> sink;
    ASSERT_EQ(create_instance(testlib::kSinkClsid, testlib::ISink::iid, sink.put_void()), S_OK) << last_error();

    {
        const Opened library(kLibrary);
        EXPECT_EQ(library.can_unload_now(), S_FALSE);
        counter.reset();
        EXPECT_EQ(library.can_unload_now(), S_FALSE);  // the sink still lives
        free_unused_libraries();
        sink.reset();
        EXPECT_EQ(library.can_unload_now(), S_OK);
    }
    EXPECT_TRUE(is_loaded(kLibrary));  // the loader still holds it
    unload_unused();
    EXPECT_FALSE(is_loaded(kLibrary));

    // Asked again, the loader loads it again.
    ASSERT_EQ(create_instance("PlatformTestLib.Counter", IDispatch::iid, counter.put_void()), S_OK) << last_error();
    EXPECT_TRUE(is_loaded(kLibrary));
    counter.reset();
    unload_unused();
    EXPECT_FALSE(is_loaded(kLibrary));
}

// Unloading takes two answers S_OK, `delay` apart, with the library not handed out between.
TEST_F(Loader, UnloadsOnlyWhatStayedUnusedForTheDelay) {
    const auto use_once = [] {
        com_ptr<IUnknown> sink;
        ASSERT_EQ(create_instance(testlib::kSinkClsid, IUnknown::iid, sink.put_void()), S_OK) << last_error();
    };
    use_once();
    free_unused_libraries(milliseconds(0));
    EXPECT_TRUE(is_loaded(kLibrary));  // the first S_OK only starts the wait

    free_unused_libraries(std::chrono::hours(1));
    EXPECT_TRUE(is_loaded(kLibrary));  // too soon

    use_once();  // handed out again: the wait starts over
    free_unused_libraries(milliseconds(0));
    EXPECT_TRUE(is_loaded(kLibrary));

    com_ptr<IUnknown> alive;
    ASSERT_EQ(create_instance(testlib::kSinkClsid, IUnknown::iid, alive.put_void()), S_OK) << last_error();
    free_unused_libraries(milliseconds(0));  // S_FALSE ends the wait
    alive.reset();
    free_unused_libraries(milliseconds(0));
    EXPECT_TRUE(is_loaded(kLibrary));
    free_unused_libraries(milliseconds(0));
    EXPECT_FALSE(is_loaded(kLibrary));
}

// A Release that has dropped the module's count to 0 still runs in the library until it
// returns. Unloading in that moment would pull the code from under it (the thread would
// crash on its way back); the loader waits for a second answer instead.
TEST_F(Loader, NoUnloadUnderAReleaseStillRunning) {
    com_ptr<IUnknown> lingerer;
    ASSERT_EQ(create_instance(testlib::kLingererClsid, IUnknown::iid, lingerer.put_void()), S_OK) << last_error();
    std::thread releasing([&] { lingerer.reset(); });
    // The count drops to 0 while the Release goes on running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (can_unload_now(kLibrary) != S_OK && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(1));
    EXPECT_EQ(can_unload_now(kLibrary), S_OK);
    free_unused_libraries();
    free_unused_libraries();
    EXPECT_TRUE(is_loaded(kLibrary));
    releasing.join();
    unload_unused();
    EXPECT_FALSE(is_loaded(kLibrary));
}

// Threads keep creating and calling objects of the library while another keeps unloading
// whatever is unused: every call succeeds and nothing runs in an unloaded library.
TEST_F(Loader, ThreadsDrawWhileAnotherUnloads) {
    std::atomic<bool> done{false};
    std::atomic<int> failed{0};
    std::thread unloader([&] {
        while (!done) free_unused_libraries(milliseconds(1));
    });
    std::vector<std::thread> drawers;
    for (int t = 0; t < 4; ++t)
        drawers.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                com_ptr<IDispatch> counter;
                if (create_instance("PlatformTestLib.Counter", IDispatch::iid, counter.put_void()) != S_OK) {
                    ++failed;
                    continue;
                }
                std::vector<Variant> args{Variant(std::int32_t{i})};
                Variant sum;
                if (try_invoke(counter.get(), u"Add", DISPATCH_METHOD, args, &sum) != S_OK || sum.as_i4() != i)
                    ++failed;
            }
        });
    for (auto& t : drawers) t.join();
    done = true;
    unloader.join();
    EXPECT_EQ(failed.load(), 0);
    unload_unused();
    EXPECT_FALSE(is_loaded(kLibrary));
}

TEST_F(Loader, ClassObjectsAndServerLocksKeepTheLibrary) {
    const Opened library(kLibrary);
    const auto get_class_object = entry<GetClassObjectFn>(library.handle, "DllGetClassObject");
    com_ptr<IClassFactory> factory;
    ASSERT_EQ(get_class_object(testlib::kCounterClsid, IClassFactory::iid, factory.put_void()), S_OK);
    EXPECT_EQ(library.can_unload_now(), S_FALSE);  // the class object is alive

    void* object = reinterpret_cast<void*>(1);
    auto outer = make_self<Probe>();
    EXPECT_EQ(factory->CreateInstance(outer.get(), IUnknown::iid, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IClassFactory::iid, &object), E_NOINTERFACE);
    EXPECT_EQ(factory->CreateInstance(nullptr, IUnknown::iid, nullptr), E_POINTER);

    ASSERT_EQ(factory->LockServer(1), S_OK);
    factory.reset();
    EXPECT_EQ(library.can_unload_now(), S_FALSE);  // the lock holds it
    ASSERT_EQ(get_class_object(testlib::kCounterClsid, IClassFactory::iid, factory.put_void()), S_OK);
    ASSERT_EQ(factory->LockServer(0), S_OK);
    // A lock given back that was never taken is refused, and cannot hide a live object.
    EXPECT_EQ(factory->LockServer(0), E_UNEXPECTED);
    EXPECT_EQ(library.can_unload_now(), S_FALSE);  // the class object still lives
    factory.reset();
    EXPECT_EQ(library.can_unload_now(), S_OK);  // and the failed creations left nothing alive

    EXPECT_EQ(get_class_object(guid("{00000000-0000-0000-0000-0000000000AA}"), IClassFactory::iid, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(get_class_object(testlib::kCounterClsid, IClassFactory::iid, nullptr), E_POINTER);
}

TEST_F(Loader, FailuresNameTheirCause) {
    const std::string junk = dir_ + "/libjunk.so";
    platform_test::write_file(junk, "this is no library");
    const std::string missing = dir_ + "/gone/libmissing.so";
    const std::string runtime = real_path(RUNTIME_PATH);

    constexpr CLSID kFake = guid("{FA4E0001-0000-4000-8000-000000000001}");
    const char* const kFakeProgid = "PlatformTestFake.CFake";
    // A module description made up in memory. Registering it under a chosen path points the class
    // at that file without the file being asked, so each way of failing at creation can be set up.
    const ClassInfo fake_class[] = {{"CFake", kFake, kFakeProgid, "Apartment",
                                     {"_CFake", guid("{FA4E0011-0000-4000-8000-000000000001}"), nullptr, 0}, nullptr,
                                     0, nullptr}};
    const ModuleInfo fake{kModuleInfoVersion, "1", "1", true, {"PlatformTestFake", kFake, 1, 1, 1033, "", nullptr, 0},
                          fake_class, 1};
    struct Case {
        const char* name;
        std::string path;  // where the fake class is registered; empty: not registered
        HRESULT hr;
        std::string named;  // what the explanation must name
    };
    const Case cases[] = {
        {"unknown class", "", REGDB_E_CLASSNOTREG, ""},
        {"library that does not exist", missing, CO_E_DLLNOTFOUND, missing},
        {"file that is no library", junk, CO_E_ERRORINDLL, junk},
        {"library without DllGetClassObject", runtime, CO_E_ERRORINDLL, runtime},
        {"library that does not serve the class", kLibrary, CLASS_E_CLASSNOTAVAILABLE, kLibrary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case cleans up after itself, so the next one sees just its own path for the class;
        // the first, with no path, needs the class to be unknown.
        if (!c.path.empty()) {
            ASSERT_EQ(registry_register_module(fake, c.path, nullptr), S_OK) << last_error();
        }
        com_ptr<IUnknown> object;
        EXPECT_EQ(create_instance(kFake, IUnknown::iid, object.put_void()), c.hr);
        // Where no library is involved the explanation must name what was asked for: the class id
        // here, the programmatic id in the call below.
        EXPECT_NE(last_error().find(c.named.empty() ? to_string(kFake) : c.named), std::string::npos) << last_error();
        EXPECT_EQ(create_instance(kFakeProgid, IUnknown::iid, object.put_void()), c.hr);
        EXPECT_NE(last_error().find(c.named.empty() ? kFakeProgid : c.named), std::string::npos) << last_error();
        EXPECT_FALSE(object);
        if (!c.path.empty()) {
            ASSERT_EQ(registry_unregister_module(fake, c.path, nullptr), S_OK) << last_error();
        }
    }
    void* object = nullptr;
    EXPECT_EQ(create_instance("PlatformTest\\CLSID", IUnknown::iid, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(create_instance("", IUnknown::iid, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(create_instance(testlib::kCounterClsid, IUnknown::iid, nullptr), E_POINTER);
}

TEST_F(Loader, TheProcessClassTableComesFirst) {
    // Capturing nothing, the lambda converts to a plain function pointer. It makes a Probe, which
    // the library's Counter is not, so the result tells which of the two sources answered.
    const CreatorFn local = [](const IID& iid, void** object) noexcept { return make_and_query<Probe>(iid, object); };
    register_process_class(testlib::kCounterClsid, "PlatformTestLib.Counter", local);
    com_ptr<platform_test::IProbe> probe;
    EXPECT_EQ(create_instance("PlatformTestLib.Counter", platform_test::IProbe::iid, probe.put_void()), S_OK);
    EXPECT_TRUE(probe);
    unregister_process_class(testlib::kCounterClsid);
    // Now the library's Counter answers, and it is no probe.
    EXPECT_EQ(create_instance("PlatformTestLib.Counter", platform_test::IProbe::iid, probe.put_void()), E_NOINTERFACE);
}

TEST_F(TempRegistry, AProcessClassKeepsAProgidTakenOverByAnother) {
    static constexpr CLSID kFirst = guid("{C1A55001-0000-4000-8000-000000000001}");
    static constexpr CLSID kSecond = guid("{C1A55002-0000-4000-8000-000000000001}");
    const CreatorFn none = [](const IID&, void**) noexcept { return E_NOTIMPL; };
    register_process_class(kFirst, "PlatformTest.Shared", none);
    register_process_class(kSecond, "PlatformTest.Shared", none);  // takes the programmatic id over
    CLSID found;
    // The unary plus turns each lambda into a function pointer, giving the list one element type;
    // kFirst is static constexpr, so they can use it without capturing. Each change touches the
    // former holder of the id, and neither may take the entry from kSecond.
    for (auto change : {+[] { register_process_class(kFirst, "PlatformTest.Other", nullptr); },
                        +[] { unregister_process_class(kFirst); }}) {
        change();
        ASSERT_EQ(clsid_from_progid("PlatformTest.Shared", &found), S_OK) << last_error();
        EXPECT_EQ(found, kSecond);
    }
    unregister_process_class(kSecond);
    EXPECT_EQ(clsid_from_progid("PlatformTest.Shared", &found), REGDB_E_CLASSNOTREG);
}

// The threads' caches of the class table hold while it does not change, so registering a
// class exactly as it stands must leave the count of changes alone; anything else raises it.
TEST_F(TempRegistry, OnlyARealChangeToTheClassTableCounts) {
    static constexpr CLSID kClass = guid("{C1A55005-0000-4000-8000-000000000001}");
    static constexpr CLSID kRival = guid("{C1A55006-0000-4000-8000-000000000001}");
    static constexpr CLSID kAbsent = guid("{C1A55007-0000-4000-8000-000000000001}");
    static constexpr CreatorFn kFirst = [](const IID&, void**) noexcept { return E_NOTIMPL; };
    static constexpr CreatorFn kSecond = [](const IID&, void**) noexcept { return E_FAIL; };
    struct Case {
        const char* name;
        void (*before)();  // a change made before the one measured, or nullptr
        void (*change)();
        bool counts;
    };
    const Case cases[] = {
        {"the same again", nullptr, [] { register_process_class(kClass, "PlatformTest.Same", kFirst); }, false},
        {"another creator", nullptr, [] { register_process_class(kClass, "PlatformTest.Same", kSecond); }, true},
        {"another programmatic id", nullptr,
         [] { register_process_class(kClass, "PlatformTest.Moved", kFirst); }, true},
        {"no programmatic id", nullptr, [] { register_process_class(kClass, "", kFirst); }, true},
        {"taking its id back from a rival", [] { register_process_class(kRival, "PlatformTest.Same", kSecond); },
         [] { register_process_class(kClass, "PlatformTest.Same", kFirst); }, true},
        {"removing an absent class", nullptr, [] { unregister_process_class(kAbsent); }, false},
        {"removing it", nullptr, [] { unregister_process_class(kClass); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        register_process_class(kClass, "PlatformTest.Same", kFirst);
        if (c.before) c.before();
        const std::uint64_t changes = process_class_changes();
        c.change();
        EXPECT_EQ(process_class_changes() != changes, c.counts);
        unregister_process_class(kRival);
        unregister_process_class(kClass);
    }
    CLSID found;
    register_process_class(kRival, "PlatformTest.Same", kSecond);
    register_process_class(kClass, "PlatformTest.Same", kFirst);
    ASSERT_EQ(clsid_from_progid("PlatformTest.Same", &found), S_OK) << last_error();
    EXPECT_EQ(found, kClass);  // registering again took the programmatic id back
    unregister_process_class(kRival);
    unregister_process_class(kClass);
}

// Lookups take no lock: while one thread registers and unregisters classes by the hundred,
// others keep creating a class that stays registered, and none of them misses it.
TEST_F(TempRegistry, ProcessClassesAreFoundWhileOthersChange) {
    static constexpr CLSID kStable = guid("{C1A55003-0000-4000-8000-000000000001}");
    const CreatorFn local = [](const IID& iid, void** object) noexcept { return make_and_query<Probe>(iid, object); };
    register_process_class(kStable, "PlatformTest.Stable", local);
    std::atomic<bool> done{false};
    std::thread changer([&] {
        for (std::uint32_t i = 0; i < 300; ++i) {
            CLSID other = guid("{C1A55004-0000-4000-8000-000000000000}");
            other.Data1 += i;  // a different class each time, growing the table
            register_process_class(other, "", local);
            // Odd ones go at once and even ones stay, so the table sees additions, removals and
            // growth: 150 classes are left at the end.
            if (i % 2) unregister_process_class(other);
        }
        done = true;
    });
    std::vector<std::thread> creators;
    std::atomic<int> missed{0};
    for (int t = 0; t < 4; ++t)
        creators.emplace_back([&] {
            // The body comes first so that each thread tries at least once, even if the changer
            // has already finished.
            do {
                com_ptr<platform_test::IProbe> probe;
                // Threads just count their misses in an atomic; the test's own thread judges the
                // sum after they have been joined.
                if (create_instance(kStable, platform_test::IProbe::iid, probe.put_void()) != S_OK) ++missed;
            } while (!done);
        });
    // The changer sets done as its last step, which ends the creators, so this join does not wait
    // on them.
    changer.join();
    for (auto& t : creators) t.join();
    EXPECT_EQ(missed.load(), 0);
    // Removes what the changer left, the even numbers from 0 to 298, rebuilding each id in the
    // same way.
    for (std::uint32_t i = 0; i < 300; i += 2) {
        CLSID other = guid("{C1A55004-0000-4000-8000-000000000000}");
        other.Data1 += i;
        unregister_process_class(other);
    }
    unregister_process_class(kStable);
    com_ptr<IUnknown> gone;
    EXPECT_EQ(create_instance(kStable, IUnknown::iid, gone.put_void()), REGDB_E_CLASSNOTREG);
}

TEST_F(Loader, ThreadsShareOneLoadOfALibrary) {
    unload_unused();
    ASSERT_FALSE(is_loaded(kLibrary));
    std::atomic<int> created{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            std::vector<com_ptr<IDispatch>> objects(20);
            for (auto& o : objects)
                if (create_instance("PlatformTestLib.Counter", IDispatch::iid, o.put_void()) == S_OK) ++created;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(created.load(), 8 * 20);
    unload_unused();
    EXPECT_FALSE(is_loaded(kLibrary));  // one load, undone by one unload
}

TEST_F(Loader, ALibraryWithoutTheMarkIsRefused) {
    // Taken before the first attempt and compared after the last, so neither the loader's refusals
    // nor the library's own may have written anything.
    const auto before = registry_text();
    // Here the old entry must survive: a refused call leaves the caller's list alone, unlike a
    // successful listing of subkeys.
    std::vector<std::string> lines{"stale"};
    EXPECT_EQ(register_library(UNMARKED_TESTLIB_PATH, &lines), SELFREG_E_CLASS);
    EXPECT_NE(last_error().find(kUnmarked), std::string::npos) << last_error();
    EXPECT_NE(last_error().find("OLESelfRegister"), std::string::npos) << last_error();
    EXPECT_EQ(unregister_library(UNMARKED_TESTLIB_PATH, &lines), SELFREG_E_CLASS);
    EXPECT_EQ(lines, std::vector<std::string>{"stale"});
    EXPECT_FALSE(is_loaded(kUnmarked));  // its entry points were never reached through the loader

    // Its own DllRegisterServer refuses as well.
    {
        const Opened library(kUnmarked);
        EXPECT_EQ(entry<EntryFn>(library.handle, "DllRegisterServer")(), SELFREG_E_CLASS);
        EXPECT_EQ(entry<EntryFn>(library.handle, "DllUnregisterServer")(), SELFREG_E_CLASS);
    }
    EXPECT_EQ(registry_text(), before);
}

// The mark is read from the file: a library without it is refused before any of its code
// runs, not even its static initialisers (which leave a trace here).
TEST_F(Loader, NoCodeOfAnUnmarkedLibraryRuns) {
    ASSERT_FALSE(is_loaded(kUnmarked));
    const std::string trace = dir_ + "/trace";
    const platform_test::ScopedEnv traced("PLATFORM_TESTLIB_TRACE", trace.c_str());
    LibraryDescription d;
    ASSERT_EQ(describe_library(kUnmarked, &d), S_OK) << last_error();
    EXPECT_FALSE(d.ole_self_register);
    EXPECT_EQ(register_library(kUnmarked, nullptr), SELFREG_E_CLASS);
    EXPECT_EQ(unregister_library(kUnmarked, nullptr), SELFREG_E_CLASS);
    EXPECT_EQ(platform_test::read_file(trace), std::nullopt);

    const Opened loaded(kUnmarked);  // loading it does leave the trace
    EXPECT_EQ(platform_test::read_file(trace), "PlatformTestLibUnmarked\n");
}

// Counts made and released on many threads at once, some objects released on another
// thread than made them, some on a thread that has ended, add up exactly.
TEST_F(Loader, CountsStayExactAcrossThreads) {
    constexpr int kThreads = 8;
    const auto base = module_lock_count();
    std::vector<com_ptr<Probe>> handed(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&handed, t] {
            for (int i = 0; i < 2000; ++i) {
                auto probe = make_self<Probe>();
                if (i % 7 == 0) probe->AddRef(), probe->Release();
            }
            handed[static_cast<std::size_t>(t)] = make_self<Probe>();  // outlives its thread
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(module_lock_count(), base + kThreads);  // the ended threads' objects still count
    handed.clear();
    EXPECT_EQ(module_lock_count(), base);

    // The same through the loader, in the library's own count.
    std::vector<std::thread> creators;
    std::atomic<int> created{0};
    for (int t = 0; t < kThreads; ++t)
        creators.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                com_ptr<IDispatch> counter;
                if (create_instance("PlatformTestLib.Counter", IDispatch::iid, counter.put_void()) == S_OK) ++created;
            }
        });
    for (auto& t : creators) t.join();
    EXPECT_EQ(created.load(), kThreads * 200);
    EXPECT_EQ(can_unload_now(kLibrary), S_OK);
}

TEST_F(Loader, LibrariesThatCannotBeDescribedAreNotRegistered) {
    const std::string junk = dir_ + "/libjunk.so";
    // The literal is split because E is a hex digit and would be read as part of \x7F. The file
    // begins as an ELF file does, so a look at the first bytes is not enough to turn it away.
    platform_test::write_file(junk, "\x7F" "ELF but nothing more");
    const std::string missing = dir_ + "/libmissing.so";
    const std::string runtime = real_path(RUNTIME_PATH);
    struct Case {
        const char* name;
        std::string path;
        HRESULT hr;
    };
    const Case cases[] = {
        {"no such file", missing, CO_E_DLLNOTFOUND},
        {"not a library", junk, CO_E_ERRORINDLL},
        {"no module description", runtime, TYPE_E_CANTLOADLIBRARY},
    };
    const auto before = registry_text();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryDescription description;
        EXPECT_EQ(describe_library(c.path, &description), c.hr);
        EXPECT_NE(last_error().find(c.path), std::string::npos) << last_error();
        EXPECT_EQ(register_library(c.path, nullptr), c.hr);
        EXPECT_NE(last_error().find(c.path), std::string::npos) << last_error();
    }
    EXPECT_EQ(registry_text(), before);
}

// A copy of the test library with its module description changed, or its file cut short.
TEST_F(TempRegistry, DamagedLibraryFilesAreRefused) {
    const std::string original = *platform_test::read_file(kLibrary);
    const std::size_t at = original.find("PLMD");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(original.find("PLMD", at + 1), std::string::npos);
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::size_t offset;  // of the byte changed; npos: the file is cut at `value`
        std::size_t value;
        HRESULT hr;
        const char* named;  // what the explanation says
    };
    const Case cases[] = {
        {"a later format", at + 4, 2, TYPE_E_CANTLOADLIBRARY, "format 2"},
        {"a text longer than the description", at + 11, 0x7F, TYPE_E_CANTLOADLIBRARY, "ends early"},
        {"no magic", at, 'X', TYPE_E_CANTLOADLIBRARY, "does not begin"},
        {"the section headers cut off", std::string::npos, original.size() - 64, CO_E_ERRORINDLL, "outside the file"},
        {"only the ELF header", std::string::npos, 64, CO_E_ERRORINDLL, "outside the file"},
        {"no whole ELF header", std::string::npos, 10, CO_E_ERRORINDLL, "ELF header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = original;
        if (c.offset == std::string::npos) changed.resize(c.value);
        else changed[c.offset] = static_cast<char>(c.value);
        const std::string path = dir_ + "/libchanged.so";
        platform_test::write_file(path, changed);
        LibraryDescription d;
        EXPECT_EQ(describe_library(path, &d), c.hr);
        EXPECT_NE(last_error().find(c.named), std::string::npos) << last_error();
        EXPECT_EQ(register_library(path, nullptr), c.hr);
    }
    LibraryDescription d;
    for (const std::string& path : {dir_, fifo}) {  // neither is read, nor waited on
        EXPECT_EQ(describe_library(path, &d), CO_E_ERRORINDLL);
        EXPECT_NE(last_error().find("not a regular file"), std::string::npos) << last_error();
    }
}

TEST(LibraryDescription, ReadsWhatTheLibraryExports) {
    LibraryDescription d;
    ASSERT_EQ(describe_library(TESTLIB_PATH, &d), S_OK) << last_error();
    EXPECT_EQ(d.path, kLibrary);
    EXPECT_EQ(d.file_version, "1.02.0003");
    EXPECT_EQ(d.product_version, "1.02.0000");
    EXPECT_TRUE(d.ole_self_register);
    const TypeLibDescription& t = d.type_library;
    EXPECT_EQ(t.name, "PlatformTestLib");
    EXPECT_EQ(t.libid, testlib::kLibid);
    EXPECT_EQ(t.major, 1);
    EXPECT_EQ(t.minor, 1);
    EXPECT_EQ(t.lcid, 1033u);
    EXPECT_EQ(t.help_string, "Platform test library v 1.0");
    ASSERT_EQ(t.imports.size(), 1u);
    EXPECT_EQ(t.imports[0].name, "stdole");
    ASSERT_EQ(t.classes.size(), 3u);
    const ClassDescription& counter = t.classes[0];
    EXPECT_EQ(counter.name, "Counter");
    EXPECT_EQ(counter.clsid, testlib::kCounterClsid);
    EXPECT_EQ(counter.progid, "PlatformTestLib.Counter");
    EXPECT_EQ(counter.threading_model, "Apartment");
    EXPECT_EQ(counter.default_interface.name, "_Counter");
    EXPECT_EQ(counter.default_interface.iid, testlib::ICounter::iid);
    ASSERT_EQ(counter.default_interface.members.size(), 2u);
    EXPECT_EQ(counter.default_interface.members[0].name, "Value");
    EXPECT_TRUE(counter.default_interface.members[0].parameters.empty());
    EXPECT_EQ(counter.default_interface.members[1].parameters, std::vector<std::string>{"amount"});
    EXPECT_TRUE(t.classes[1].default_interface.members.empty());

    ASSERT_EQ(describe_library(UNMARKED_TESTLIB_PATH, &d), S_OK) << last_error();
    EXPECT_FALSE(d.ole_self_register);
    EXPECT_EQ(d.type_library.name, "PlatformTestLibUnmarked");
    EXPECT_FALSE(is_loaded(kUnmarked));  // read, then let go
}

namespace {
struct ByteText {
    std::string bytes;
    void byte(unsigned char b) { bytes.push_back(static_cast<char>(b)); }
};
}  // namespace

// A description read from the module (registration) and one read from its bytes (a file)
// say the same; null texts and tables read as empty in both.
TEST(LibraryDescription, ParametersAndMissingParts) {
    const MemberInfo members[] = {{"run", "m_outputcoll, arrayOfInputs,arrayOfOutputs "}, {nullptr, nullptr}};
    const InterfaceInfo others[] = {{"IOther", testlib::ISink::iid, nullptr, 2}};
    const ClassInfo classes[] = {{nullptr, GUID_NULL, nullptr, nullptr, {nullptr, GUID_NULL, members, 2}, nullptr, 4,
                                  nullptr},
                                 {"Second", testlib::kSinkClsid, "A.Second", "Apartment", {}, others, 1, nullptr}};
    const ModuleInfo info{kModuleInfoVersion, nullptr, nullptr, true, {nullptr, GUID_NULL, 1, 1, 0, nullptr, nullptr, 3},
                          classes, 2};
    ByteText encoded;
    module_description::encode(info, encoded);
    LibraryDescription from_bytes;
    ASSERT_EQ(describe_module_bytes(encoded.bytes, &from_bytes), S_OK) << last_error();
    for (const LibraryDescription& d : {describe_module(info), from_bytes}) {
        EXPECT_EQ(d.file_version, "");
        EXPECT_TRUE(d.ole_self_register);
        EXPECT_TRUE(d.type_library.imports.empty());
        ASSERT_EQ(d.type_library.classes.size(), 2u);
        const auto& c = d.type_library.classes[0];
        EXPECT_EQ(c.progid, "");
        EXPECT_TRUE(c.other_interfaces.empty());
        ASSERT_EQ(c.default_interface.members.size(), 2u);
        EXPECT_EQ(c.default_interface.members[0].parameters,
                  (std::vector<std::string>{"m_outputcoll", "arrayOfInputs", "arrayOfOutputs"}));
        EXPECT_EQ(c.default_interface.members[1].name, "");
        EXPECT_TRUE(c.default_interface.members[1].parameters.empty());
        const auto& second = d.type_library.classes[1];
        EXPECT_EQ(second.clsid, testlib::kSinkClsid);
        EXPECT_EQ(second.threading_model, "Apartment");
        ASSERT_EQ(second.other_interfaces.size(), 1u);
        EXPECT_EQ(second.other_interfaces[0].iid, testlib::ISink::iid);
        EXPECT_TRUE(second.other_interfaces[0].members.empty());
    }

    // Every byte counts: any cut, or one byte more, is a damaged description.
    for (std::size_t cut = 0; cut < encoded.bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(describe_module_bytes(std::string_view(encoded.bytes).substr(0, cut), &from_bytes),
                  TYPE_E_CANTLOADLIBRARY);
    }
    EXPECT_EQ(describe_module_bytes(encoded.bytes + '\0', &from_bytes), TYPE_E_CANTLOADLIBRARY);
    EXPECT_NE(last_error().find("left over"), std::string::npos) << last_error();
}
