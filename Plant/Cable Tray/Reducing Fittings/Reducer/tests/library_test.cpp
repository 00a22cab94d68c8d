// The shared library as the host meets it: described from its file, registered into a registry
// of its own, created by its programmatic id through the loader and drawn end to end.
#include "platform/library.h"

#include <cstdlib>
#include <filesystem>

#include "platform/registry.h"
#include "platform/runtime.h"
#include "reducer_support.h"
#include "standin/host.h"

namespace sred::test {
namespace {

using platform::S_OK;

const std::string kLibrary = FITTING_LIBRARY_PATH;

// SYMBOL_REGISTRY names a registry file in a fresh directory for the test's length.
class TemporaryRegistry {
public:
    TemporaryRegistry() {
        std::string pattern = (std::filesystem::temp_directory_path() / "reducer-registry-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        dir_ = pattern;
        setenv("SYMBOL_REGISTRY", (dir_ / "registry").c_str(), 1);
    }
    ~TemporaryRegistry() {
        unsetenv("SYMBOL_REGISTRY");
        std::filesystem::remove_all(dir_);
    }
    TemporaryRegistry(const TemporaryRegistry&) = delete;
    TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

private:
    std::filesystem::path dir_;
};

TEST(ReducerLibrary, DescribesItselfFromItsFile) {
    platform::LibraryDescription d;
    ASSERT_EQ(platform::describe_library(kLibrary, &d), S_OK) << platform::last_error();
    EXPECT_EQ(d.file_version, "1.00.0003");
    EXPECT_EQ(d.product_version, "1.00.0003");
    EXPECT_TRUE(d.ole_self_register);
    const platform::TypeLibDescription& t = d.type_library;
    EXPECT_EQ(t.name, "TarnSredCableTray");
    EXPECT_EQ(platform::to_string(t.libid), "{088480A7-52DB-47A7-94F6-3440389557AD}");
    EXPECT_EQ(std::make_pair(t.major, t.minor), std::make_pair(std::uint16_t{1}, std::uint16_t{1}));
    EXPECT_EQ(t.lcid, 1033u);
    EXPECT_EQ(t.help_string, "Tovk Veldmark 3D Symbol Reducer Concentric CableTray v 1.0");
    ASSERT_EQ(t.imports.size(), 2u);
    EXPECT_EQ(t.imports[1].name, "ZubSymbolEntities");

    struct Expected {
        const char* name;
        const char* clsid;
        const char* iid;
    };
    const Expected classes[] = {
        {"CSredCableTray", "{3241C991-E00B-4285-B5F6-4FCF4BE8F189}", "{DFC6539E-7AA4-4EC4-8426-65D9F8B52DC3}"},
        {"CPhysical", "{C8238527-6467-4899-9FF4-0B6711DC621A}", "{15709FF0-719A-49D9-A444-5361253F3486}"},
        {"COperation", "{D3AC5C9D-9623-4908-A738-17F27AF52493}", "{99BD5C6B-27FC-49C7-9D18-5A079B750C27}"},
    };
    ASSERT_EQ(t.classes.size(), std::size(classes));
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        const platform::ClassDescription& c = t.classes[i];
        SCOPED_TRACE(classes[i].name);
        EXPECT_EQ(c.name, classes[i].name);
        EXPECT_EQ(platform::to_string(c.clsid), classes[i].clsid);
        EXPECT_EQ(c.progid, std::string("TarnSredCableTray.") + classes[i].name);
        EXPECT_EQ(c.threading_model, "Apartment");
        EXPECT_EQ(c.default_interface.name, std::string("_") + classes[i].name);
        EXPECT_EQ(platform::to_string(c.default_interface.iid), classes[i].iid);
    }
    for (std::size_t aspect : {1, 2}) {
        const auto& members = t.classes[aspect].default_interface.members;
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(members[0].name, "run");
        EXPECT_EQ(members[0].parameters, (std::vector<std::string>{"m_OutputColl", "arrayOfInputs", "arrayOfOutputs"}));
    }
    ASSERT_EQ(t.classes[0].other_interfaces.size(), 1u);
    EXPECT_EQ(t.classes[0].other_interfaces[0].name, "IJDUserSymbolServices");
}

TEST(ReducerLibrary, RegisteredCreatedByItsProgidAndDrawnEndToEnd) {
    const TemporaryRegistry registry;
    standin::register_host_classes();
    ASSERT_EQ(platform::register_library(kLibrary, nullptr), S_OK) << platform::last_error();

    std::vector<platform::RegisteredClass> registered;
    ASSERT_EQ(platform::registry_list_classes(&registered), S_OK);
    std::vector<std::string> progids;
    for (const auto& c : registered) {
        progids.push_back(c.progid);
        EXPECT_EQ(c.threading_model, "Apartment");
        EXPECT_EQ(std::filesystem::path(c.path), std::filesystem::canonical(kLibrary));
    }
    EXPECT_EQ(progids, (std::vector<std::string>{"TarnSredCableTray.COperation", "TarnSredCableTray.CPhysical",
                                                 "TarnSredCableTray.CSredCableTray"}));

    const auto loaded = [] {
        return platform::create<host::IJDUserSymbolServices>("TarnSredCableTray.CSredCableTray");
    };
    // The loaded library draws what the linked code draws.
    const Inputs given = inputs(0.5, 0.3, 1);
    for (Aspect aspect : kAspects)
        for (std::int32_t code : {1, 170, 171, 175, 219, 239}) {
            SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + std::to_string(code));
            const auto part = reducer_part(code, 2, 0.3, 0.05);
            const Drawn drawn = invoke(aspect, part, given, loaded);
            EXPECT_EQ(drawn.hr, S_OK);
            EXPECT_EQ(drawn.outputs.size(), aspect == Aspect::Physical ? 5u
                                                                       : (code == 239   ? 2u
                                                                          : code <= 170 ? 3u
                                                                                        : 6u));
            EXPECT_EQ(drawn.outputs, invoke(aspect, part, given).outputs);
        }
    EXPECT_EQ(invoke(Aspect::Physical, reducer_part(172, 2, 0.3, 0.05), given, loaded).hr, platform::E_FAIL);

    platform::free_unused_libraries();
    ASSERT_EQ(platform::unregister_library(kLibrary, nullptr), S_OK) << platform::last_error();
    registered.clear();
    ASSERT_EQ(platform::registry_list_classes(&registered), S_OK);
    EXPECT_TRUE(registered.empty());
}

}  // namespace
}  // namespace sred::test
