// The shared library as the host meets it: registered into a registry of its own, described
// from its file, created by its programmatic id through the loader, and drawn end to end.
#include "platform/library.h"

#include <cstdlib>
#include <filesystem>

#include "platform/registry.h"
#include "platform/runtime.h"
#include "side_branch_support.h"

namespace sidebr::test {
namespace {

using platform::S_OK;

const std::string kLibrary = FITTING_LIBRARY_PATH;

// Points SYMBOL_REGISTRY at a registry file in a fresh directory for the test's length.
class TemporaryRegistry {
public:
    TemporaryRegistry() {
        std::string pattern = (std::filesystem::temp_directory_path() / "side-branch-registry-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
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

TEST(SideBranchLibrary, DescribesItselfFromItsFile) {
    platform::LibraryDescription d;
    ASSERT_EQ(platform::describe_library(kLibrary, &d), S_OK) << platform::last_error();
    EXPECT_EQ(d.file_version, "1.00.0002");
    EXPECT_EQ(d.product_version, "1.00.0002");
    EXPECT_TRUE(d.ole_self_register);
    const platform::TypeLibDescription& t = d.type_library;
    EXPECT_EQ(t.name, "TarnCTVerDownTeeSideBr");
    EXPECT_EQ(platform::to_string(t.libid), "{7C7DC8A8-333F-4709-849B-AAFADB5F5FBF}");
    EXPECT_EQ(std::make_pair(t.major, t.minor), std::make_pair(std::uint16_t{1}, std::uint16_t{1}));
    EXPECT_EQ(t.lcid, 1033u);
    EXPECT_EQ(t.help_string, "Tovk Veldmark 3D Symbol Vertical Downward Tee Side Branch CableTray v 1.0");
    ASSERT_EQ(t.imports.size(), 2u);
    EXPECT_EQ(t.imports[1].name, "ZubSymbolEntities");

    struct Expected {
        const char* name;
        const char* clsid;
        const char* interfaceName;
        const char* iid;
    };
    const Expected classes[] = {
        {"CTVDownTSideBr", "{BD4EDF03-0067-4024-8055-8A907E1F7E75}", "_CTVDownTSideBr",
         "{B487FDB6-BB38-4CEC-89F1-392551CE62E8}"},
        {"CPhysical", "{0FDA4C93-4ED3-43E8-A33D-0B7A51F1F075}", "_CPhysical", "{F84C0199-D4F0-47D9-A01B-E39603816BBD}"},
        {"COperation", "{7A799BD1-CC31-44DB-9F5A-61C338D8AEF9}", "_COperation",
         "{8B3EF050-04CD-4DA7-B398-DA6215C40CAF}"},
    };
    ASSERT_EQ(t.classes.size(), std::size(classes));
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        const platform::ClassDescription& c = t.classes[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, classes[i].name);
        EXPECT_EQ(platform::to_string(c.clsid), classes[i].clsid);
        EXPECT_EQ(c.progid, std::string("TarnCTVerDownTeeSideBr.") + classes[i].name);
        EXPECT_EQ(c.threading_model, "Apartment");
        EXPECT_EQ(c.default_interface.name, classes[i].interfaceName);
        EXPECT_EQ(platform::to_string(c.default_interface.iid), classes[i].iid);
    }
    // This library's type library spells run's first parameter m_OutputColl.
    const std::vector<std::string> runParameters{"m_OutputColl", "arrayOfInputs", "arrayOfOutputs"};
    for (std::size_t aspect : {1, 2}) {
        const platform::InterfaceDescription& i = t.classes[aspect].default_interface;
        ASSERT_EQ(i.members.size(), 1u);
        EXPECT_EQ(i.members[0].name, "run");
        EXPECT_EQ(i.members[0].parameters, runParameters);
    }
    ASSERT_EQ(t.classes[0].other_interfaces.size(), 1u);
    EXPECT_EQ(t.classes[0].other_interfaces[0].name, "IJDUserSymbolServices");
}

TEST(SideBranchLibrary, RegisteredCreatedByItsProgidAndDrawnEndToEnd) {
    const TemporaryRegistry registry;
    ASSERT_EQ(platform::register_library(kLibrary, nullptr), S_OK) << platform::last_error();

    std::vector<platform::RegisteredClass> registered;
    ASSERT_EQ(platform::registry_list_classes(&registered), S_OK);
    std::vector<std::string> progids;
    for (const auto& c : registered) {
        progids.push_back(c.progid);
        EXPECT_EQ(c.threading_model, "Apartment");
        EXPECT_EQ(std::filesystem::path(c.path), std::filesystem::canonical(kLibrary));
    }
    EXPECT_EQ(progids,
              (std::vector<std::string>{"TarnCTVerDownTeeSideBr.COperation", "TarnCTVerDownTeeSideBr.CPhysical",
                                        "TarnCTVerDownTeeSideBr.CTVDownTSideBr"}));

    const auto loaded = [] {
        return platform::create<host::IJDUserSymbolServices>("TarnCTVerDownTeeSideBr.CTVDownTSideBr");
    };
    // The loaded library draws what the linked code draws.
    for (Aspect aspect : kAspects)
        for (std::int32_t code : {1, 83, 85, 164}) {
            SCOPED_TRACE(std::to_string(code) + " " + aspect_name(aspect));
            const auto part = side_part(code, 0.05, 0.01, 0.2);
            const Drawn drawn = invoke(aspect, part, kDefaultInputs, loaded);
            EXPECT_EQ(drawn.hr, S_OK);
            EXPECT_EQ(drawn.outputs.size(),
                      aspect == Aspect::Physical ? (code == 164 ? 9u : 11u) : (code == 164 ? 8u : 9u));
            EXPECT_EQ(drawn.outputs, invoke(aspect, part).outputs);
        }
    EXPECT_EQ(invoke(Aspect::Physical, side_part(84, 0.05, 0.01), kDefaultInputs, loaded).hr, platform::E_FAIL);

    platform::free_unused_libraries();
    ASSERT_EQ(platform::unregister_library(kLibrary, nullptr), S_OK) << platform::last_error();
    registered.clear();
    ASSERT_EQ(platform::registry_list_classes(&registered), S_OK);
    EXPECT_TRUE(registered.empty());
}

}  // namespace
}  // namespace sidebr::test
