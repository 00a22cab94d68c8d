// The component registry: the keys a registration writes, their removal, damaged files,
// the file's location, and registrations running at the same time.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <set>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/registry.h"
#include "test_support.h"

using namespace platform;
using platform_test::read_file;
using platform_test::ScopedEnv;
using platform_test::TempRegistry;
using platform_test::write_file;

namespace {

// Both alpha classes point at this table and state its length as 1, so a row added here also needs
// that count raised in kAlphaClasses.
const MemberInfo kRun[] = {{"run", "m_outputcoll, arrayOfInputs, arrayOfOutputs"}};

// alpha_values spells these ids out again as text, so a change to one must be made in both places.
constexpr GUID kAlphaLib = guid("{0A1F0000-1111-4222-8333-444455556666}");
constexpr CLSID kAlphaClass = guid("{0A1F0001-1111-4222-8333-444455556666}");
constexpr CLSID kBetaClass = guid("{0A1F0002-1111-4222-8333-444455556666}");
constexpr IID kAlphaIid = guid("{0A1F0011-1111-4222-8333-444455556666}");
constexpr IID kBetaIid = guid("{0A1F0012-1111-4222-8333-444455556666}");

// The order counts: the registration report is expected to start with the first class, CAlpha.
const ClassInfo kAlphaClasses[] = {
    {"CAlpha", kAlphaClass, "TestAlpha.CAlpha", "Apartment", {"_CAlpha", kAlphaIid, kRun, 1}, nullptr, 0, nullptr},
    {"CBeta", kBetaClass, "TestAlpha.CBeta", "Apartment", {"_CBeta", kBetaIid, kRun, 1}, nullptr, 0, nullptr},
};
// The numbers 1, 1 and 1033 end up in the type library's key as "1.1\409", since 1033 is 0x409.
// The closing 2 is the length of kAlphaClasses.
const ModuleInfo kAlpha{kModuleInfoVersion, "1.0", "1.0", true,
                        {"TestAlpha", kAlphaLib, 1, 1, 1033, "Test alpha library v 1.0", nullptr, 0},
                        kAlphaClasses, 2};
// The path has to be absolute, because registration refuses a relative one with E_INVALIDARG.
const char* const kAlphaPath = "/opt/symbols/libTestAlpha.so";

constexpr GUID kGammaLib = guid("{0C4A0000-1111-4222-8333-444455556666}");
const ClassInfo kGammaClasses[] = {
    {"CGamma", guid("{0C4A0001-1111-4222-8333-444455556666}"), "TestGamma.CGamma", "Apartment",
     {"_CGamma", guid("{0C4A0011-1111-4222-8333-444455556666}"), nullptr, 0}, nullptr, 0, nullptr},
};
// These values differ from the alpha ones on purpose of coverage: minor version 10 shows up as "a"
// in the key "2.a", locale 0 stays "0", and the empty help string makes the library's name the
// stored text.
const ModuleInfo kGamma{kModuleInfoVersion, "2.0", "2.0", true, {"TestGamma", kGammaLib, 2, 10, 0, "", nullptr, 0},
                        kGammaClasses, 1};
const char* const kGammaPath = "/opt/symbols/libTestGamma.so";

using Value = std::tuple<std::string, std::string, std::string>;  // key, value name, data

// Every value the registry file holds.
std::set<Value> all_values(const std::string& path) {
    // A missing file gives the same empty set as a file without values, so tests that must tell
    // the two apart look at registry_text() instead. Text that is not JSON makes the parse throw,
    // which fails the calling test.
    std::set<Value> values;
    const auto text = read_file(path);
    if (!text) return values;
    // The tree is walked with an explicit stack that starts at the root, whose key is the empty
    // string. The visiting order does not matter, as the result is a sorted set.
    std::vector<std::pair<std::string, nlohmann::json>> pending{{"", nlohmann::json::parse(*text)}};
    while (!pending.empty()) {
        // The entry has to be moved out before pop_back destroys it, and popped before the loop
        // below pushes its subkeys.
        auto [key, node] = std::move(pending.back());
        pending.pop_back();
        // value() returns a copy, or an empty object when the member is absent. It is kept in a
        // named variable because begin() and end() must come from the same living object.
        const auto own = node.value("values", nlohmann::json::object());
        for (auto it = own.begin(); it != own.end(); ++it) values.emplace(key, it.key(), it->get<std::string>());
        const auto subkeys = node.value("keys", nlohmann::json::object());
        // Children of the root take their bare name and deeper ones are joined with a backslash:
        // "CLSID" first, then "CLSID\{...}", then "CLSID\{...}\ProgID".
        for (auto it = subkeys.begin(); it != subkeys.end(); ++it)
            pending.emplace_back(key.empty() ? it.key() : key + "\\" + it.key(), *it);
    }
    return values;
}

// What registering the alpha module at `path` writes, in full.
std::set<Value> alpha_values(const std::string& path) {
    // The ids are literal text rather than the result of to_string, so the expected set does not
    // lean on that conversion.
    const std::string lib = "{0A1F0000-1111-4222-8333-444455556666}";
    // Three values belong to the library itself; each class below adds nine, which makes 3 + 2 * 9
    // = 21 in all.
    std::set<Value> v{
        {"TypeLib\\" + lib + "\\1.1", "", "Test alpha library v 1.0"},
        {"TypeLib\\" + lib + "\\1.1", "Name", "TestAlpha"},
        {"TypeLib\\" + lib + "\\1.1\\409\\linux64", "", path},
    };
    const struct {
        std::string clsid, name, progid, iid, interface_name;
    } classes[] = {
        {"{0A1F0001-1111-4222-8333-444455556666}", "CAlpha", "TestAlpha.CAlpha",
         "{0A1F0011-1111-4222-8333-444455556666}", "_CAlpha"},
        {"{0A1F0002-1111-4222-8333-444455556666}", "CBeta", "TestAlpha.CBeta",
         "{0A1F0012-1111-4222-8333-444455556666}", "_CBeta"},
    };
    for (const auto& c : classes) {
        const std::string key = "CLSID\\" + c.clsid;
        // A class is reachable both ways: its CLSID key names the programmatic id, and the
        // programmatic id's key names the CLSID. The interface entries refer back to the library
        // by id and version.
        v.insert({{key, "", c.name},
                  {key + "\\InprocServer32", "", path},
                  {key + "\\InprocServer32", "ThreadingModel", "Apartment"},
                  {key + "\\ProgID", "", c.progid},
                  {key + "\\TypeLib", "", lib},
                  {c.progid + "\\CLSID", "", c.clsid},
                  {"Interface\\" + c.iid, "", c.interface_name},
                  {"Interface\\" + c.iid + "\\TypeLib", "", lib},
                  {"Interface\\" + c.iid + "\\TypeLib", "Version", "1.1"}});
    }
    return v;
}

// A directory that cannot be opened gives an empty list, the same as an empty one.
std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    // readdir gives names in no particular order, so they are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Adds nothing to its base; it gives the tests their suite name, while path_, dir_ and
// registry_text() come from TempRegistry.
class Registry : public TempRegistry {};

}  // namespace

TEST_F(Registry, RegistrationWritesTheSystemRegistryKeys) {
    std::vector<std::string> written;
    ASSERT_EQ(registry_register_module(kAlpha, kAlphaPath, &written), S_OK) << last_error();
    const auto expected = alpha_values(kAlphaPath);
    EXPECT_EQ(all_values(path_), expected);
    // The set above cannot show a value reported twice, but the length of the report can: it must
    // be exactly the 21 expected values.
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_EQ(written.at(0), "CLSID\\{0A1F0001-1111-4222-8333-444455556666} (default) = \"CAlpha\"");
    EXPECT_EQ(written.at(1), "CLSID\\{0A1F0001-1111-4222-8333-444455556666}\\InprocServer32 (default) = \"" +
                                 std::string(kAlphaPath) + "\"");

    // Registering again writes the same and changes nothing.
    const auto before = registry_text();
    std::vector<std::string> again;
    ASSERT_EQ(registry_register_module(kAlpha, kAlphaPath, &again), S_OK);
    // The second report is as long as the first although no value changes: it lists what the
    // registration stands for, not only the differences.
    EXPECT_EQ(again, written);
    EXPECT_EQ(registry_text(), before);
    // Each change was a new file renamed over the old one: no temporary file stays.
    EXPECT_EQ(files_in(dir_), (std::vector<std::string>{"registry", "registry.lock"}));
}

TEST_F(Registry, RegisteredClassesResolve) {
    // Gamma goes in first so that the listing below, which starts with the alpha classes, cannot
    // simply be following the order of registration.
    ASSERT_EQ(registry_register_module(kGamma, kGammaPath, nullptr), S_OK) << last_error();
    ASSERT_EQ(registry_register_module(kAlpha, kAlphaPath, nullptr), S_OK) << last_error();

    for (const char* progid : {"TestAlpha.CBeta", "testalpha.cbeta", "TESTALPHA.CBETA"}) {
        SCOPED_TRACE(progid);
        CLSID clsid;
        ASSERT_EQ(clsid_from_progid(progid, &clsid), S_OK) << last_error();
        EXPECT_EQ(clsid, kBetaClass);
    }
    std::string data;
    // Key paths are matched without regard to case, here with the hex digits of the id in lower
    // case too; the next lookup does the same for a value name.
    ASSERT_EQ(registry_get_value("clsid\\{0a1f0001-1111-4222-8333-444455556666}\\inprocserver32", "", &data), S_OK);
    EXPECT_EQ(data, kAlphaPath);
    ASSERT_EQ(registry_get_value("CLSID\\" + to_string(kAlphaClass) + "\\InprocServer32", "threadingmodel", &data),
              S_OK);
    EXPECT_EQ(data, "Apartment");
    // A missing value under an existing key and a missing key give the same code.
    EXPECT_EQ(registry_get_value("CLSID\\" + to_string(kAlphaClass), "Missing", &data), REGDB_E_KEYMISSING);
    EXPECT_EQ(registry_get_value("NoSuchKey", "", &data), REGDB_E_KEYMISSING);

    std::vector<std::string> subkeys;
    ASSERT_EQ(registry_get_subkeys("CLSID\\" + to_string(kAlphaClass), &subkeys), S_OK);
    // Only the direct children are returned, by bare name and without the parent's path.
    EXPECT_EQ(subkeys, (std::vector<std::string>{"InprocServer32", "ProgID", "TypeLib"}));

    std::vector<RegisteredClass> classes;
    ASSERT_EQ(registry_list_classes(&classes), S_OK);
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes[0].progid, "TestAlpha.CAlpha");
    EXPECT_EQ(classes[0].clsid, to_string(kAlphaClass));
    EXPECT_EQ(classes[0].name, "CAlpha");
    EXPECT_EQ(classes[0].threading_model, "Apartment");
    EXPECT_EQ(classes[0].path, kAlphaPath);
    EXPECT_EQ(classes[1].progid, "TestAlpha.CBeta");
    EXPECT_EQ(classes[2].progid, "TestGamma.CGamma");
    EXPECT_EQ(classes[2].path, kGammaPath);

    // The type library's version and locale keys are written in hex.
    ASSERT_EQ(registry_get_value("TypeLib\\" + to_string(kGammaLib) + "\\2.a\\0\\linux64", "", &data), S_OK);
    EXPECT_EQ(data, kGammaPath);
    ASSERT_EQ(registry_get_value("TypeLib\\" + to_string(kGammaLib) + "\\2.a", "", &data), S_OK);
    EXPECT_EQ(data, "TestGamma");  // no help string: the name
}

TEST_F(Registry, UnregistrationLeavesTheFileAsItWas) {
    ASSERT_EQ(registry_register_module(kGamma, kGammaPath, nullptr), S_OK) << last_error();
    // Gamma is already registered, so this text proves two things when compared later: alpha's
    // entries are gone and gamma's are intact, byte for byte.
    const auto before = registry_text();
    ASSERT_TRUE(before);

    std::vector<std::string> written, removed;
    ASSERT_EQ(registry_register_module(kAlpha, kAlphaPath, &written), S_OK);
    ASSERT_EQ(registry_unregister_module(kAlpha, kAlphaPath, &removed), S_OK) << last_error();
    // The removal reports the same lines in the same order as the registration did.
    EXPECT_EQ(removed, written);
    EXPECT_EQ(registry_text(), before);

    // Nothing more to remove; the file stays untouched.
    ASSERT_EQ(registry_unregister_module(kAlpha, kAlphaPath, &removed), S_OK);
    // The vector still held the previous report, so being empty here also shows that the call
    // clears it.
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(registry_text(), before);

    ASSERT_EQ(registry_unregister_module(kGamma, kGammaPath, &removed), S_OK);
    EXPECT_TRUE(all_values(path_).empty());
    // Removing the last value does not delete the file. It leaves an empty JSON object, with the
    // emptied parent keys gone as well.
    EXPECT_EQ(registry_text(), "{}\n");
}

TEST_F(Registry, UnregistrationKeepsWhatAnotherRegistrationChanged) {
    const std::string other = "/usr/lib/symbols/libTestAlpha.so";
    ASSERT_EQ(registry_register_module(kAlpha, kAlphaPath, nullptr), S_OK);
    ASSERT_EQ(registry_register_module(kAlpha, other, nullptr), S_OK);  // a second copy took the classes over
    // The path value now holds `other`, so unregistering with kAlphaPath must leave it in place,
    // and keeping it is still a success.
    ASSERT_EQ(registry_unregister_module(kAlpha, kAlphaPath, nullptr), S_OK);
    std::string data;
    ASSERT_EQ(registry_get_value("CLSID\\" + to_string(kAlphaClass) + "\\InprocServer32", "", &data), S_OK);
    EXPECT_EQ(data, other);
}

TEST_F(Registry, AMissingFileIsAnEmptyRegistry) {
    std::string data;
    EXPECT_EQ(registry_get_value("CLSID", "", &data), REGDB_E_KEYMISSING);
    // The vector starts with one element, so finding it empty afterwards shows that the call
    // cleared it.
    std::vector<RegisteredClass> classes{{}};
    EXPECT_EQ(registry_list_classes(&classes), S_OK);
    EXPECT_TRUE(classes.empty());
    CLSID clsid;
    EXPECT_EQ(clsid_from_progid("TestAlpha.CAlpha", &clsid), REGDB_E_CLASSNOTREG);
    // The message names the registry file that was searched, even though that file does not exist.
    EXPECT_NE(last_error().find(path_), std::string::npos) << last_error();
    std::vector<std::string> removed;
    EXPECT_EQ(registry_unregister_module(kAlpha, kAlphaPath, &removed), S_OK);
    EXPECT_FALSE(registry_text());  // nothing to remove, nothing written
}

TEST_F(Registry, RegistrationCreatesTheDirectoriesOfTheFile) {
    const std::string nested = dir_ + "/data/cable-tray-symbols/registry";
    // From here to the end of the test the registry is the nested file, so all_values is given
    // that path and not path_.
    const ScopedEnv env("SYMBOL_REGISTRY", nested.c_str());
    ASSERT_EQ(registry_register_module(kGamma, kGammaPath, nullptr), S_OK) << last_error();
    EXPECT_FALSE(all_values(nested).empty());
}

TEST_F(Registry, DamagedFileIsReportedAndNeverOverwritten) {
    // Each round opens two objects and the second loop closes both, so the text is well-formed
    // JSON of the expected shape, 2 * 100000 + 1 objects deep. Only its depth can be the reason to
    // refuse it.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "{\"keys\":{\"k\":";
    deep += "{}";
    for (int i = 0; i < 100000; ++i) deep += "}}";
    struct Case {
        const char* name;
        std::string text;
        bool directory;  // a directory stands where the file should be
    };
    // The cases fall into three groups: text that does not parse, JSON that parses but has the
    // wrong shape, and a path that cannot be read as a file. All must give the same error code.
    const Case cases[] = {
        {"not JSON", "CLSID = {", false},
        {"truncated", R"({"keys": {"CLSID": {"keys": {)", false},
        {"empty file", "", false},
        {"blank file", " \n", false},
        {"an array", "[1, 2, 3]", false},
        {"a value that is not text", R"({"keys": {"CLSID": {"values": {"": 5}}}})", false},
        {"keys that are not an object", R"({"keys": ["CLSID"]})", false},
        {"an unexpected member", R"({"keys": {}, "extra": true})", false},
        {"invalid UTF-8", "{\"values\": {\"\": \"\xC3\"}}", false},
        {"nested beyond reason", deep, false},
        {"a directory", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, since mkdir fails if the name is still taken. On the
        // first round there may be nothing to remove, so the result is ignored.
        std::remove(path_.c_str());
        if (c.directory) {
            ASSERT_EQ(mkdir(path_.c_str(), 0755), 0);
        } else {
            write_file(path_, c.text);
        }

        std::string data;
        std::vector<RegisteredClass> classes;
        CLSID clsid;
        void* object = nullptr;
        // Elements in braces are evaluated from left to right, so the last_error() checked below
        // follows the unregister call. Both readers and writers are in the list, as a writer has
        // to read the file before it can change it.
        const HRESULT results[] = {
            registry_get_value("CLSID", "", &data),
            registry_list_classes(&classes),
            clsid_from_progid("TestAlpha.CAlpha", &clsid),
            create_instance(kAlphaClass, IUnknown::iid, &object),
            registry_register_module(kAlpha, kAlphaPath, nullptr),
            registry_unregister_module(kAlpha, kAlphaPath, nullptr),
        };
        for (HRESULT hr : results) EXPECT_EQ(hr, REGDB_E_READREGDB);
        EXPECT_NE(last_error().find(path_), std::string::npos) << last_error();
        if (c.directory) {
            struct stat st {};
            EXPECT_TRUE(stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
            rmdir(path_.c_str());
        } else {
            // Both writers have run by now, so identical bytes show that neither replaced the
            // damaged file with a fresh one.
            EXPECT_EQ(registry_text(), c.text);
        }
    }
}

// A registry that is no regular file, or larger than the limit, is refused without blocking
// and without being read, and is never written over.
TEST_F(Registry, FilesThatAreNotRegularOrTooLargeAreRefused) {
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test rather than fail it.
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string huge = dir_ + "/huge";
    write_file(huge, "");
    // One byte over the limit: 64 << 20 is 67108864, plus 1. Extending the file by truncate writes
    // no data, so the size is cheap to reach.
    ASSERT_EQ(::truncate(huge.c_str(), (off_t{64} << 20) + 1), 0);
    struct Case {
        const char* name;
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"a FIFO without a writer", fifo, "FIFO"},
        {"a device", "/dev/null", "character device"},
        {"larger than the limit", huge, "64 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv env("SYMBOL_REGISTRY", c.path.c_str());
        std::vector<RegisteredClass> classes;
        EXPECT_EQ(registry_list_classes(&classes), REGDB_E_READREGDB);
        EXPECT_NE(last_error().find(c.message), std::string::npos) << last_error();
        EXPECT_NE(last_error().find(c.path), std::string::npos) << last_error();
        // Registering must fail in the same way as reading, or it could rename a new file over the
        // FIFO or the device.
        EXPECT_EQ(registry_register_module(kAlpha, kAlphaPath, nullptr), REGDB_E_READREGDB);
    }
    struct stat st {};
    // lstat examines the name itself without opening it, so it cannot block on the FIFO.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A registry named through symbolic links (to the file, to a link, to a folder, or to a file
// not yet made) is changed where the links lead: each link stays a link.
TEST_F(Registry, ChangesThroughSymbolicLinksReachTheFileTheyName) {
    ASSERT_EQ(::mkdir((dir_ + "/shared").c_str(), 0755), 0);
    const std::string target = dir_ + "/shared/registry";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it points to
        std::string registry;                                     // the name used
    };
    // A relative target is resolved from the folder that holds the link, so "shared/registry"
    // leads to the same file as the absolute path. In the third case the first link is made before
    // the second exists, which symlink allows.
    const Case cases[] = {
        {"a link to the file", {{dir_ + "/link", target}}, dir_ + "/link"},
        {"a relative link", {{dir_ + "/link", "shared/registry"}}, dir_ + "/link"},
        {"a link to a link", {{dir_ + "/first", "second"}, {dir_ + "/second", target}}, dir_ + "/first"},
        {"a link to the folder", {{dir_ + "/folder", "shared"}}, dir_ + "/folder/registry"},
    };
    for (const bool target_exists : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (target_exists ? "" : ", the file not yet made"));
            // Removed in both passes, so that each case starts either from "{}" or from no file at
            // all. In the second pass a link to the file dangles, and registration must create the
            // file at the far end of it.
            std::remove(target.c_str());
            if (target_exists) write_file(target, "{}\n");
            for (const auto& [link, to] : c.links) ASSERT_EQ(::symlink(to.c_str(), link.c_str()), 0);
            const ScopedEnv env("SYMBOL_REGISTRY", c.registry.c_str());
            ASSERT_EQ(registry_register_module(kAlpha, kAlphaPath, nullptr), S_OK) << last_error();
            for (const auto& [link, to] : c.links) {
                struct stat st {};
                // stat would follow the link and report the target. lstat shows whether the link
                // was itself replaced by a regular file, as a rename onto its name would do.
                ASSERT_EQ(::lstat(link.c_str(), &st), 0);
                EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
            }
            // Read through the real path, not the link, so the values must have landed in the
            // shared folder.
            EXPECT_EQ(all_values(target), alpha_values(kAlphaPath));
            ASSERT_EQ(registry_unregister_module(kAlpha, kAlphaPath, nullptr), S_OK) << last_error();
            EXPECT_EQ(all_values(target), std::set<Value>{});
            // This removes the links and not what they point to. Later cases use the same names
            // again, and symlink fails on a name that exists.
            for (const auto& [link, to] : c.links) std::remove(link.c_str());
        }
    }
}

// Two names of one file take one lock: a change through a link waits while a writer holds
// the lock of the file it leads to.
TEST_F(Registry, EveryNameOfTheFileTakesTheSameLock) {
    write_file(path_, "{}\n");
    const std::string link = dir_ + "/link";
    ASSERT_EQ(::symlink(path_.c_str(), link.c_str()), 0);
    // The lock is taken on a file beside the registry, not on the registry itself, which each
    // change replaces by rename.
    const int held = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    // An flock lock belongs to the open file description, so it also holds back a thread of this
    // same process that opens the lock file anew.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // The environment is shared by the whole process, so the main thread must make no registry
        // call until it has joined this one.
        const ScopedEnv env("SYMBOL_REGISTRY", link.c_str());
        EXPECT_EQ(registry_register_module(kAlpha, kAlphaPath, nullptr), S_OK) << last_error();
        done = true;
    });
    // A slow machine cannot make the check fail: the writer cannot finish while the lock is held,
    // however late it starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done) << "the change through the link did not wait for the lock";
    ::close(held);
    // Closing the descriptor released the lock. Joining before that would wait forever, as the
    // writer would still be blocked.
    writer.join();
    EXPECT_EQ(all_values(path_), alpha_values(kAlphaPath));
}

// A writer killed between making its temporary file and renaming it leaves that file; the
// next change removes it, and only it.
TEST_F(Registry, TemporaryFilesOfKilledWritersAreRemovedByTheNextChange) {
    // Writers killed at random moments leave what they leave; a file whose name is the
    // registry's with a suffix of another form is none of theirs.
    const std::string unrelated = path_ + ".backup";
    write_file(unrelated, "keep");
    for (int i = 0; i < 40; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child never leaves this loop, so it cannot go on into the rest of the test; only the
        // signal ends it.
        if (pid == 0) {
            for (;;) {
                registry_register_module(kAlpha, kAlphaPath, nullptr);
                registry_unregister_module(kAlpha, kAlphaPath, nullptr);
            }
        }
        // The wait grows by 97 microseconds a round, from 200 to 200 + 97 * 39 = 3983, so the
        // kills fall at different points of the register and unregister cycle.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + 97 * i));
        ::kill(pid, SIGKILL);
        // Waiting for the child ensures that it is gone, and can no longer touch the file, before
        // the registry is read.
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Always the old or the new registry.
        const auto values = all_values(path_);
        // Empty covers both a file not yet made and one after an unregistration. A half-written
        // file would fail to parse or match neither set.
        EXPECT_TRUE(values.empty() || values == alpha_values(kAlphaPath));
    }
    // This is the next change, made by a process that lives to finish it, and it has to clear away
    // whatever forty killed writers left.
    ASSERT_EQ(registry_register_module(kGamma, kGammaPath, nullptr), S_OK) << last_error();
    std::set<std::string> names;
    DIR* d = ::opendir(dir_.c_str());
    ASSERT_NE(d, nullptr);
    while (const dirent* entry = ::readdir(d))
        if (entry->d_name[0] != '.') names.insert(entry->d_name);
    ::closedir(d);
    const std::string file = path_.substr(path_.rfind('/') + 1);
    EXPECT_EQ(names, (std::set<std::string>{file, file + ".lock", file + ".backup"}));
}

TEST_F(Registry, RefusesWhatCannotBeRegistered) {
    // The backslash separates keys, so this programmatic id would turn into a key "Test" with a
    // subkey "Bad" instead of one name.
    const ClassInfo backslash[] = {{"CBad", kAlphaClass, "Test\\Bad", "Apartment", {"_CBad", kAlphaIid, nullptr, 0},
                                    nullptr, 0, nullptr}};
    // Each variant is a copy of kAlpha with one thing changed, so the refusal can come from
    // nothing else.
    ModuleInfo unmarked = kAlpha;
    unmarked.ole_self_register = false;
    ModuleInfo later_format = kAlpha;
    later_format.info_version = kModuleInfoVersion + 1;
    ModuleInfo bad_progid = kAlpha;
    // Pointer and count change together: kAlpha's count of 2 would run past this one-element
    // array.
    bad_progid.classes = backslash;
    bad_progid.class_count = 1;
    struct Case {
        const char* name;
        // A reference, so the variants above must outlive the table of cases.
        const ModuleInfo& info;
        const char* path;
        HRESULT hr;
        const char* message;
    };
    const Case cases[] = {
        {"no OLESelfRegister mark", unmarked, kAlphaPath, SELFREG_E_CLASS, "OLESelfRegister"},
        {"a format this platform does not read", later_format, kAlphaPath, TYPE_E_CANTLOADLIBRARY, "format"},
        {"a programmatic id with a backslash", bad_progid, kAlphaPath, SELFREG_E_CLASS, "Test\\Bad"},
        {"a relative path", kAlpha, "libTestAlpha.so", E_INVALIDARG, "libTestAlpha.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines{"stale"};
        EXPECT_EQ(registry_register_module(c.info, c.path, &lines), c.hr);
        EXPECT_NE(last_error().find(c.message), std::string::npos) << last_error();
        // Unregistering applies the same checks and gives the same code, rather than treating the
        // module as one with nothing to remove.
        EXPECT_EQ(registry_unregister_module(c.info, c.path, nullptr), c.hr);
        // The refusal comes before any write: not even an empty registry file appears.
        EXPECT_FALSE(registry_text());
    }
}

TEST(RegistryPath, FollowsTheEnvironment) {
    struct Case {
        const char* name;
        const char* symbol_registry;
        const char* xdg_data_home;
        const char* home;
        const char* expected;
    };
    // A null pointer means the variable is unset, as opposed to the empty string; the cases show
    // that both lead to the next choice. A relative XDG_DATA_HOME is passed over as well.
    const Case cases[] = {
        {"SYMBOL_REGISTRY wins", "/srv/reg.json", "/xdg", "/home/u", "/srv/reg.json"},
        {"XDG_DATA_HOME", nullptr, "/xdg", "/home/u", "/xdg/cable-tray-symbols/registry"},
        {"empty SYMBOL_REGISTRY is unset", "", "/xdg", "/home/u", "/xdg/cable-tray-symbols/registry"},
        {"HOME when XDG_DATA_HOME is unset", nullptr, nullptr, "/home/u",
         "/home/u/.local/share/cable-tray-symbols/registry"},
        {"HOME when XDG_DATA_HOME is empty", nullptr, "", "/home/u", "/home/u/.local/share/cable-tray-symbols/registry"},
        {"HOME when XDG_DATA_HOME is relative", nullptr, "xdg", "/home/u",
         "/home/u/.local/share/cable-tray-symbols/registry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three are set for every case, so the variables of the user running the tests cannot
        // leak in.
        const ScopedEnv a("SYMBOL_REGISTRY", c.symbol_registry), b("XDG_DATA_HOME", c.xdg_data_home),
            h("HOME", c.home);
        EXPECT_EQ(registry_path(), c.expected);
    }
}

namespace {

// Many one-class modules whose names start with `prefix`, each registered on its own: a
// registration lost to a concurrent one stays missing at the end.
class ManyModules {
public:
    // Pass objects of this class by reference or pointer: the modules point into this object's own
    // vectors, and a copy's modules would still point into the original's.
    ManyModules(const std::string& prefix, std::uint32_t tag, int count) {
        // Without the reserve a growing vector would move its elements, and the c_str() and
        // &classes_.back() pointers already stored would dangle. Nothing points into modules_, so
        // it may grow freely.
        progids_.reserve(count);  // the modules point into these
        classes_.reserve(count);
        for (int i = 0; i < count; ++i) {
            progids_.push_back(prefix + ".C" + std::to_string(i));
            GUID id = guid("{00000000-5E5E-4E00-8000-000000000000}");
            // Ids run upwards from the tag: with 0x10000 and 25 modules, 0x10000 to 0x10018. Tags
            // must lie further apart than the count, or two sets would overwrite each other's
            // classes.
            id.Data1 = tag + static_cast<std::uint32_t>(i);
            classes_.push_back({"C", id, progids_.back().c_str(), "Apartment", {"_C", id, nullptr, 0}, nullptr, 0,
                                nullptr});
            modules_.push_back({kModuleInfoVersion, "1", "1", true, {"Many", id, 1, 0, 0, "", nullptr, 0},
                                &classes_.back(), 1});
        }
        path_ = "/opt/symbols/lib" + prefix + ".so";
    }
    // True when every registration succeeded.
    bool register_all() const {
        bool ok = true;
        // The call stands before `&& ok` so that it is made for every module; the other way round,
        // the first failure would skip the rest.
        for (const auto& m : modules_) ok = registry_register_module(m, path_, nullptr) == S_OK && ok;
        return ok;
    }

private:
    std::vector<std::string> progids_;
    std::vector<ClassInfo> classes_;
    std::vector<ModuleInfo> modules_;
    std::string path_;
};

}  // namespace

TEST_F(Registry, ConcurrentRegistrationsAllSucceed) {
    constexpr int kCount = 25;
    // Built before the fork, so each child finds its modules ready in its copy of the memory.
    const ManyModules first("ManyFirst", 0x10000, kCount), second("ManySecond", 0x20000, kCount);
    std::vector<RegisteredClass> classes;

    // Two processes at once.
    std::vector<pid_t> children;
    for (const ManyModules* modules : {&first, &second}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // _exit ends the child at once. A return would take it on through the test and the
        // fixture's cleanup, on files the parent still uses.
        if (pid == 0) _exit(modules->register_all() ? 0 : 1);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Both parts are needed: a child killed by a signal has no exit code to trust.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ASSERT_EQ(registry_list_classes(&classes), S_OK) << last_error();
    EXPECT_EQ(classes.size(), 2u * kCount);

    // Two threads of one process at once.
    ASSERT_EQ(std::remove(path_.c_str()), 0);
    // Each thread writes only its own element, and both are read after the joins, so no atomic is
    // needed.
    bool ok[2] = {false, false};
    std::thread one([&] { ok[0] = first.register_all(); });
    std::thread two([&] { ok[1] = second.register_all(); });
    one.join();
    two.join();
    EXPECT_TRUE(ok[0] && ok[1]);
    ASSERT_EQ(registry_list_classes(&classes), S_OK) << last_error();
    // The file was removed before the threads started, so these 2 * 25 = 50 classes are all theirs
    // and none remain from the two processes.
    EXPECT_EQ(classes.size(), 2u * kCount);
}
