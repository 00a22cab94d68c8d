/*
 * Checks one built library from its file to its drawings. The file's description is compared with
 * the expected one; the library is then registered, created by programmatic id, drawn on one
 * thread and on eight, and unregistered; a definition's declaration is compared as JSON. The
 * single-thread drawings are first matched with the linked code's and then serve as the reference
 * for the threads. Drawing by programmatic id depends on the registration made before it, and
 * unregistering comes after the last drawing.
 */
#include "symbol_testing/library_checks.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <thread>
#include <utility>

#include "platform/library.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform_testing/temp_dir.h"
#include "standin/definition.h"
#include "standin/host.h"
#include "standin/host_object.h"
#include "standin/output.h"

namespace symbols::test {

using platform::com_ptr;
using platform::S_OK;

// ---- the library's file ----

void check_described_from_file(const std::string& path, const ExpectedLibrary& expected) {
    platform::LibraryDescription d;
    ASSERT_EQ(platform::describe_library(path, &d), S_OK) << platform::last_error();
    EXPECT_EQ(d.file_version, expected.fileVersion);
    EXPECT_EQ(d.product_version, expected.productVersion);
    EXPECT_TRUE(d.ole_self_register);
    const platform::TypeLibDescription& t = d.type_library;
    EXPECT_EQ(t.name, expected.typeLibrary);
    EXPECT_EQ(platform::to_string(t.libid), expected.libid);
    EXPECT_EQ(std::make_pair(t.major, t.minor), std::make_pair(std::uint16_t{1}, std::uint16_t{1}));
    EXPECT_EQ(t.lcid, 1033u);
    EXPECT_EQ(t.help_string, expected.helpString);
    // An assertion that ends the check, because the next line reads the second import.
    ASSERT_EQ(t.imports.size(), 2u);
    EXPECT_EQ(t.imports[1].name, "ZubSymbolEntities");

    // Classes are matched by index, so their order in the type library is part of the expectation;
    // equal sizes keep `t.classes[i]` in range.
    ASSERT_EQ(t.classes.size(), expected.classes.size());
    for (std::size_t i = 0; i < expected.classes.size(); ++i) {
        const ExpectedClass& e = expected.classes[i];
        const platform::ClassDescription& c = t.classes[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(platform::to_string(c.clsid), e.clsid);
        // With the type library "TestSymbols" and the class "CTestFitting" this expects
        // "TestSymbols.CTestFitting".
        EXPECT_EQ(c.progid, std::string(expected.typeLibrary) + "." + e.name);
        EXPECT_EQ(c.threading_model, "Apartment");
        EXPECT_EQ(c.default_interface.name, e.interfaceName);
        EXPECT_EQ(platform::to_string(c.default_interface.iid), e.iid);
    }
    // The size check above only ties the library to the caller's list; this one makes indexes 0 to
    // 2 valid for the lines below.
    ASSERT_EQ(t.classes.size(), 3u);
    for (std::size_t aspect : {1, 2}) {
        const platform::InterfaceDescription& i = t.classes[aspect].default_interface;
        ASSERT_EQ(i.members.size(), 1u);
        EXPECT_EQ(i.members[0].name, "run");
        EXPECT_EQ(i.members[0].parameters, expected.runParameters);
    }
    ASSERT_EQ(t.classes[0].other_interfaces.size(), 1u);
    EXPECT_EQ(t.classes[0].other_interfaces[0].name, "IJDUserSymbolServices");
}

// ---- registered, created by its programmatic id and drawn ----

namespace {

// The library's own answer to DllCanUnloadNow, asked of the copy the loader holds.
platform::HRESULT can_unload_now(const std::string& path) {
    // RTLD_NOLOAD yields a handle only if the library is already loaded, so asking does not load a
    // second copy or bring back an unloaded one. The handle still counts as a reference, which
    // dlclose gives back.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return platform::E_FAIL;  // not loaded
    using CanUnloadNowFn = platform::HRESULT (*)();
    const auto can_unload = reinterpret_cast<CanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
    // A library without the export answers E_FAIL, which matches neither S_OK nor S_FALSE, the two
    // answers the caller expects.
    const platform::HRESULT hr = can_unload ? can_unload() : platform::E_FAIL;
    ::dlclose(handle);
    return hr;
}

// Eight threads draw every code in both aspects at once, several times over, each with its
// own definition created by programmatic id, as an apartment-threaded host does; every
// drawing must equal `expected`. Afterwards no host object is alive, and the library, which
// answers S_FALSE while one of its definitions is held, answers S_OK once the last is released.
void check_drawn_on_threads_at_once(const EndToEnd& e, const DefinitionMaker& loaded,
                                    const std::map<std::pair<Aspect, std::int32_t>, json>& expected) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    // Counted before `held` is made, yet compared both while it is held and after its release: a
    // definition is expected not to add to the host's live objects.
    const std::int64_t before = standin::live_objects();
    // Held across the whole run, so that the library still answers S_FALSE after the threads have
    // released their own definitions.
    auto held = loaded();
    EXPECT_EQ(can_unload_now(e.path), platform::S_FALSE) << "a definition is held";
    // One slot per thread, sized before the threads start: each thread writes only its own slot,
    // so no lock is needed, and the slots are read after the joins.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Created on the thread that uses it and kept for its 20 rounds; it is released as the
            // thread ends, before the join returns. With three codes in two aspects a thread makes
            // 20 * 6 = 120 drawings.
            const auto definition = loaded();
            for (int round = 0; round < kRounds; ++round)
                for (const auto& [key, outputs] : expected) {
                    // Part and collection are new for each drawing, so the outputs compared below
                    // come from one drawing alone.
                    const auto part = standin::make_catalog_part(e.part(key.second));
                    const auto outputColl = standin::make_output_collector();
                    platform::Variant arrayOfInputs = input_array(e.inputs)(part.as<platform::IDispatch>().get());
                    const platform::Bstr repName = platform::Bstr::from_utf8(aspect_name(key.first));
                    const platform::HRESULT hr = definition->InvokeRepresentation(nullptr, repName.get(), outputColl.get(),
                                                                                  arrayOfInputs.array_slot());
                    // A failed request counts as a mismatch without its outputs being read.
                    if (hr != S_OK || standin::outputs_json(outputColl.get()) != outputs) ++mismatches[t];
                }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0)) << "drawings that differ from one thread's, by thread";
    EXPECT_EQ(standin::live_objects(), before);
    EXPECT_EQ(can_unload_now(e.path), platform::S_FALSE) << "a definition is still held";
    held = nullptr;
    EXPECT_EQ(standin::live_objects(), before);
    EXPECT_EQ(can_unload_now(e.path), S_OK);
}

}  // namespace

void check_registered_created_and_drawn(const EndToEnd& e, const DefinitionMaker& linked) {
    // Lives until the function returns, so registering, creating by programmatic id and
    // unregistering happen while it is in place.
    const platform_testing::TemporaryRegistry registry("symbol-registry");
    standin::register_host_classes();
    ASSERT_EQ(platform::register_library(e.path, nullptr), S_OK) << platform::last_error();

    std::vector<platform::RegisteredClass> registered;
    ASSERT_EQ(platform::registry_list_classes(&registered), S_OK);
    std::vector<std::string> progids;
    for (const auto& c : registered) {
        progids.push_back(c.progid);
        EXPECT_EQ(c.threading_model, "Apartment");
        // The registered path must be absolute and free of symbolic links, however `e.path` is
        // written.
        EXPECT_EQ(std::filesystem::path(c.path), std::filesystem::canonical(e.path));
    }
    EXPECT_EQ(progids, e.progids);

    // Each call creates another definition, which lets every thread have its own. It refers to
    // `e`, so it must not outlive this call.
    const DefinitionMaker loaded = [&] { return platform::create<host::IJDUserSymbolServices>(e.definitionProgid); };
    // The loaded library draws what the linked code draws.
    std::map<std::pair<Aspect, std::int32_t>, json> drawings;
    for (Aspect aspect : kAspects)
        for (std::int32_t code : e.codes) {
            SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + std::to_string(code));
            const standin::PartDescription part = e.part(code);
            const Drawn drawn = invoke_representation(loaded, aspect, part, e.inputs);
            EXPECT_EQ(drawn.hr, S_OK);
            EXPECT_EQ(drawn.outputs.size(), e.outputCount(aspect, code));
            EXPECT_EQ(drawn.outputs, invoke_representation(linked, aspect, part, e.inputs).outputs);
            // Kept by aspect and code as the reference for the threaded run, which therefore has
            // to follow this loop.
            drawings[{aspect, code}] = drawn.outputs;
        }
    check_drawn_on_threads_at_once(e, loaded, drawings);
    EXPECT_EQ(invoke_representation(loaded, Aspect::Physical, e.unserved, e.unservedInputs).hr, platform::E_FAIL);

    // No definition is held any more at this point, so the library can be let go before it is
    // unregistered.
    platform::free_unused_libraries();
    ASSERT_EQ(platform::unregister_library(e.path, nullptr), S_OK) << platform::last_error();
    // Emptied first, so that whatever is found below comes from the second listing.
    registered.clear();
    ASSERT_EQ(platform::registry_list_classes(&registered), S_OK);
    EXPECT_TRUE(registered.empty());
}

// ---- the declared symbol ----

::testing::AssertionResult instanciate(const com_ptr<host::IJDUserSymbolServices>& definition,
                                       com_ptr<platform::IDispatch>& entity) {
    // Registered here because the definition obtains its entity from a host factory; a caller
    // needs no preparation of its own.
    standin::register_host_classes();
    const auto connection = standin::make_connection();
    const platform::Bstr codeBase(u"code base");
    const platform::HRESULT hr =
        definition->InstanciateDefinition(codeBase.get(), nullptr, connection.get(), entity.put());
    if (hr != S_OK) return ::testing::AssertionFailure() << "InstanciateDefinition: " << platform::describe_hresult(hr);
    return ::testing::AssertionSuccess();
}

json declaration_json(const ExpectedDeclaration& expected) {
    // The part takes position 1 and carries neither name nor default. The counter starts there and
    // is raised before use, so two inputs get positions 2 and 3.
    json inputs = json::array({{{"position", 1}, {"part", true}}});
    int position = 1;
    for (const ExpectedInput& i : expected.inputs)
        inputs.push_back({{"position", ++position},
                          {"name", i.name},
                          {"description", i.description},
                          {"optionWord", 264},
                          {"default", i.defaultValue}});
    json outputs = json::array();
    for (const ExpectedOutput& o : expected.physicalOutputs)
        outputs.push_back({{"name", o.name}, {"description", o.description}, {"optionWord", 0}});
    // The aspect's name doubles as its description, for representations and handlers alike.
    const auto representation = [](const char* name, int mask, json declared) {
        return json{{"name", name},
                    {"description", name},
                    {"optionWord", 16},
                    {"aspectMask", mask},
                    {"outputs", std::move(declared)}};
    };
    const auto handler = [&](const char* name) {
        return json{{"name", name},
                    {"description", name},
                    {"optionWord", 1},
                    {"secondOptionWord", 512},
                    {"handlerProgrammaticId", expected.progid}};
    };
    // "Operation" is expected even though it has no outputs: its list is an explicit empty array,
    // since an empty brace would make a JSON null, which compares unequal to an array.
    return {
        {"name", expected.progid},
        {"programmaticId", expected.progid},
        {"codeBase", "code base"},
        {"optionWord", 256},
        {"inputs", inputs},
        {"representations",
         {representation("Physical", 1, std::move(outputs)), representation("Operation", 64, json::array())}},
        {"aspectHandlers", {handler("Physical"), handler("Operation")}},
    };
}

void check_declared(const com_ptr<host::IJDUserSymbolServices>& definition, const ExpectedDeclaration& expected) {
    com_ptr<platform::IDispatch> entity;
    ASSERT_TRUE(instanciate(definition, entity));
    // Whole documents are compared, so a member too many fails as well as a missing or different
    // one.
    EXPECT_EQ(standin::describe_json(entity.get()), declaration_json(expected));

    platform::Bstr name;
    const platform::Variant nothing;
    ASSERT_EQ(definition->GetDefinitionName(&nothing, name.put()), S_OK);
    EXPECT_EQ(name.utf8(), expected.progid);
}

}  // namespace symbols::test
