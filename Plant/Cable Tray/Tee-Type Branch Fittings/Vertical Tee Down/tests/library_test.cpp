// The shared library as the host meets it: registered into a registry of its own, described
// from its file, created by its programmatic id through the loader, and drawn end to end.
#include "platform/library.h"

#include <cstdlib>
#include <filesystem>

#include "platform/registry.h"
#include "platform/runtime.h"
#include "standin/host.h"
#include "tee_down_support.h"

namespace vtdown::test {
namespace {

using platform::S_OK;

const std::string kLibrary = FITTING_LIBRARY_PATH;

// Points SYMBOL_REGISTRY at an empty registry file in a fresh directory for the test's length.
class TemporaryRegistry {
public:
    TemporaryRegistry() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tee-down-registry-XXXXXX").string();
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

std::vector<std::string> parameters(const platform::InterfaceDescription& i, std::size_t member) {
    return i.members.at(member).parameters;
}

TEST(TeeDownLibrary, DescribesItselfFromItsFile) {
    platform::LibraryDescription d;
    ASSERT_EQ(platform::describe_library(kLibrary, &d), S_OK) << platform::last_error();
    EXPECT_EQ(d.file_version, "2.00.0003");
    EXPECT_EQ(d.product_version, "2.00.0003");
    EXPECT_TRUE(d.ole_self_register);
    const platform::TypeLibDescription& t = d.type_library;
    EXPECT_EQ(t.name, "TarnVTeeDownCableTray");
    EXPECT_EQ(platform::to_string(t.libid), "{DBEC514B-E618-4C55-8A38-44337B68C253}");
    EXPECT_EQ(std::make_pair(t.major, t.minor), std::make_pair(std::uint16_t{1}, std::uint16_t{1}));
    EXPECT_EQ(t.lcid, 1033u);
    EXPECT_EQ(t.help_string, "Tovk Veldmark 3D Symbol Vertical Tee Down CableTray v 1.0");
    ASSERT_EQ(t.imports.size(), 2u);
    EXPECT_EQ(t.imports[1].name, "ZubSymbolEntities");

    struct Expected {
        const char* name;
        const char* clsid;
        const char* interfaceName;
        const char* iid;
    };
    const Expected classes[] = {
        {"CVTDownCableTray", "{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}", "_CVTDownCableTray",
         "{8FF323A5-B5B3-40A5-8867-703A9F2E36C2}"},
        {"CPhysical", "{FC0A478F-12E0-45EB-92B4-7120A9C95680}", "_CPhysical", "{8A820F8C-5AA7-43B1-B652-D659E8D2BED6}"},
        {"COperation", "{0EA5BFAA-5AEE-476D-B073-5B190403AAEA}", "_COperation",
         "{8F7C637B-8AA8-4149-A383-5902AD657394}"},
    };
    ASSERT_EQ(t.classes.size(), std::size(classes));
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        const platform::ClassDescription& c = t.classes[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, classes[i].name);
        EXPECT_EQ(platform::to_string(c.clsid), classes[i].clsid);
        EXPECT_EQ(c.progid, std::string("TarnVTeeDownCableTray.") + classes[i].name);
        EXPECT_EQ(c.threading_model, "Apartment");
        EXPECT_EQ(c.default_interface.name, classes[i].interfaceName);
        EXPECT_EQ(platform::to_string(c.default_interface.iid), classes[i].iid);
    }
    const std::vector<std::string> runParameters{"m_outputcoll", "arrayOfInputs", "arrayOfOutputs"};
    for (std::size_t aspect : {1, 2}) {
        ASSERT_EQ(t.classes[aspect].default_interface.members.size(), 1u);
        EXPECT_EQ(t.classes[aspect].default_interface.members[0].name, "run");
        EXPECT_EQ(parameters(t.classes[aspect].default_interface, 0), runParameters);
    }
    ASSERT_EQ(t.classes[0].other_interfaces.size(), 1u);
    EXPECT_EQ(t.classes[0].other_interfaces[0].name, "IJDUserSymbolServices");
}

TEST(TeeDownLibrary, RegisteredCreatedByItsProgidAndDrawnEndToEnd) {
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
    EXPECT_EQ(progids, (std::vector<std::string>{"TarnVTeeDownCableTray.COperation", "TarnVTeeDownCableTray.CPhysical",
                                                 "TarnVTeeDownCableTray.CVTDownCableTray"}));

    const auto loaded = [] {
        return platform::create<host::IJDUserSymbolServices>("TarnVTeeDownCableTray.CVTDownCableTray");
    };
    // The loaded library draws what the linked code draws.
    for (Aspect aspect : {Aspect::Physical, Aspect::Operation})
        for (std::int32_t code : {1, 71, 163, 199}) {
            SCOPED_TRACE(std::to_string(code) + (aspect == Aspect::Physical ? " Physical" : " Operation"));
            const auto part = tray_part(code, 0.1, 0.05, 0.01);
            const Inputs inputs{0.6, 0.2, 0.05, 0.05, 0.05};
            const Drawn drawn = invoke(aspect, part, inputs, loaded);
            EXPECT_EQ(drawn.hr, S_OK);
            EXPECT_EQ(drawn.outputs.size(), aspect == Aspect::Physical ? 7u : (code == 199 ? 6u : 5u));
            EXPECT_EQ(drawn.outputs, invoke(aspect, part, inputs).outputs);
        }
    EXPECT_EQ(invoke(Aspect::Physical, tray_part(2, 0.1, 0.05, 0.01), {}, loaded).hr, platform::E_FAIL);

    platform::free_unused_libraries();
    ASSERT_EQ(platform::unregister_library(kLibrary, nullptr), S_OK) << platform::last_error();
    registered.clear();
    ASSERT_EQ(platform::registry_list_classes(&registered), S_OK);
    EXPECT_TRUE(registered.empty());
}

}  // namespace
}  // namespace vtdown::test
