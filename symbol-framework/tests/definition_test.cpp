// The definition class: what it declares on a definition entity, through either of its
// interfaces, and how its operations fail.
#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "failing_allocator.h"

#include "standin/definition.h"
#include "standin/host_object.h"
#include "standin/output.h"
#include "symbol_framework/definition.h"
#include "test_fitting.h"

namespace {

using nlohmann::json;
using platform::Bstr;
using platform::com_ptr;
using platform::HRESULT;
using platform::IDispatch;
using platform::Variant;
using fitting::kPaths;
using fitting::Path;
using fitting::path_name;
using symbols::SymbolDefinitionClass;

// Returns the class itself and not one of its interfaces, so that tests can also look at its
// members, such as the held factory and the input count.
com_ptr<SymbolDefinitionClass> make_definition(const symbols::SymbolLibrary& library) {
    return platform::make_self<SymbolDefinitionClass>(library);
}

// The interface that calls by name go through, asked for by the id the library gives as its
// default. If the query fails, the expectation is recorded and the pointer returned is empty.
com_ptr<IDispatch> own_interface(const com_ptr<SymbolDefinitionClass>& definition,
                                 const symbols::SymbolLibrary& library) {
    com_ptr<IDispatch> d;
    EXPECT_EQ(definition->QueryInterface(library.default_interface, d.put_void()), platform::S_OK);
    return d;
}


// InstanciateDefinition through `path`; the entity, or empty with the failing code in `hr`.
com_ptr<IDispatch> instanciate(const com_ptr<SymbolDefinitionClass>& definition, const symbols::SymbolLibrary& library,
                               Path path, IDispatch* connection, HRESULT& hr) {
    com_ptr<IDispatch> entity;
    if (path == Path::Vtable) {
        Bstr codeBase(u"code-base");
        const Variant none;
        hr = definition->InstanciateDefinition(codeBase.get(), &none, connection, entity.put());
        return entity;
    }
    // By name the arguments keep the order of the direct call, but the entity comes back as the
    // result and not through a fourth argument.
    std::vector<Variant> args{Variant(u"code-base"), Variant(), Variant(connection)};
    Variant result;
    hr = platform::try_invoke(own_interface(definition, library).get(), u"IJDUserSymbolServices_InstanciateDefinition",
                              platform::DISPATCH_METHOD, args, &result);
    // The result is read only after success; otherwise the entity stays empty, which the failure
    // tests check along with the code.
    if (platform::SUCCEEDED(hr)) entity = result.as_dispatch();
    return entity;
}

// Declares again on an entity that already exists, through `path`. Both forms pass a reference to
// the entity: a pointer to an interface pointer directly, a by-reference variant by name.
HRESULT initialize(const com_ptr<SymbolDefinitionClass>& definition, const symbols::SymbolLibrary& library, Path path,
                   const com_ptr<IDispatch>& entity) {
    if (path == Path::Vtable) {
        // `typed` keeps the interface alive during the call; `raw` is only a borrowed copy of the
        // pointer, needed because the method takes its address.
        auto typed = entity.as<host::SymbolDefinitionEntity>();
        host::SymbolDefinitionEntity* raw = typed.get();
        return definition->InitializeSymbolDefinition(&raw);
    }
    // A named variable, since the argument list only refers to it and it has to exist until the
    // call returns.
    Variant arg(entity);
    std::vector<Variant> args{Variant::byref(arg)};
    return platform::try_invoke(own_interface(definition, library).get(),
                                u"IJDUserSymbolServices_InitializeSymbolDefinition", platform::DISPATCH_METHOD, args,
                                nullptr);
}

// The three members shared by outputs, inputs, representations and handlers; the helpers below add
// what is particular to their kind.
json entry(const char* name, const char* description, int optionWord) {
    return {{"name", name}, {"description", description}, {"optionWord", optionWord}};
}

// `position` counts the catalog part as 1, so the first row of a library's input table is expected
// at 2.
json input(int position, const char* name, const char* description, double defaultValue) {
    json j = entry(name, description, symbols::InputOptionWord);
    j["position"] = position;
    j["default"] = defaultValue;
    return j;
}

json representation(const char* name, int mask, json outputs) {
    json j = entry(name, name, symbols::RepresentationOptionWord);
    j["aspectMask"] = mask;
    j["outputs"] = std::move(outputs);
    return j;
}

// Both handlers are expected for every library, whatever its outputs, "Physical" first, and both
// name the definition class itself as the handler.
json handlers(const char* definitionName) {
    json all = json::array();
    for (const char* aspect : {"Physical", "Operation"}) {
        json j = entry(aspect, aspect, symbols::AspectHandlerOptionWord);
        j["secondOptionWord"] = symbols::AspectHandlerSecondOptionWord;
        j["handlerProgrammaticId"] = definitionName;
        all.push_back(j);
    }
    return all;
}

// The code base has to be the text that `instanciate` passes in this file. The definition's name
// serves as its programmatic id too.
json declaration(const char* definitionName, json inputs, json representations) {
    return {{"name", definitionName},
            {"programmaticId", definitionName},
            {"codeBase", "code-base"},
            {"optionWord", symbols::DefinitionOptionWord},
            {"inputs", std::move(inputs)},
            {"representations", std::move(representations)},
            {"aspectHandlers", handlers(definitionName)}};
}

// Holds a reference to the library, so the library must outlive the case; the expected JSON is the
// case's own.
struct LibraryCase {
    const char* name;
    const symbols::SymbolLibrary& library;
    json expected;
};

std::vector<LibraryCase> library_cases() {
    const json part = {{"position", 1}, {"part", true}};
    // Shared by both cases. Where it is the only output, the list is written with json::array,
    // which keeps a single object an array of one and does not leave the reading of the braces to
    // the JSON library.
    const json body = entry("Body", "Body surface", 0);
    return {
        // Mask 65 shares a bit with both aspects, so "Both" is declared under both; mask 0
        // under neither.
        {"test fitting", fitting::test_fitting(),
         declaration("TestSymbols.CTestFitting",
                     {part, input(2, "Length", "Body length", 0.25), input(3, "Angle", "Turn angle", 1.5)},
                     {representation("Physical", 1,
                                     {body, entry("Both", "Under both", 0), entry("Wall", "Wall surface", 0)}),
                      representation("Operation", 64, json::array({entry("Both", "Under both", 0)}))})},
        // A table without inputs declares the catalog part alone; "Operation" still gets its
        // representation, empty, and its handler.
        {"bare fitting", fitting::bare_fitting(),
         declaration("TestSymbols.CBareFitting", json::array({part}),
                     {representation("Physical", 1, json::array({body})),
                      representation("Operation", 64, json::array())})},
    };
}

class Definition : public HostTest {};

// Runs both libraries through both interfaces and compares whole declarations, first after
// InstanciateDefinition and then after declaring once more on the same entity.
TEST_F(Definition, DeclaresItsTablesAndDeclaringTwiceEqualsOnce) {
    for (const LibraryCase& c : library_cases()) {
        for (const Path path : kPaths) {
            SCOPED_TRACE(std::string(c.name) + ", " + path_name(path));
            const auto connection = standin::make_connection();
            const auto definition = make_definition(c.library);
            // Counted with the connection and the definition already made, so that the entity
            // accounts for the whole difference of one expected below.
            const auto before = standin::live_objects();
            HRESULT hr = platform::E_UNEXPECTED;
            const auto entity = instanciate(definition, c.library, path, connection.get(), hr);
            ASSERT_EQ(hr, platform::S_OK);
            EXPECT_EQ(standin::describe_json(entity.get()), c.expected);
            // The variant type of a default is checked on the declaration itself. The part is
            // skipped because it has no default value to look into.
            for (const auto& declared : standin::declaration_of(entity.get()).inputs) {
                if (!declared.part) {
                    EXPECT_EQ(declared.default_value->type, symbols::DefaultValueType);
                }
            }
            // Only the entity is left alive; the factory is no longer held.
            EXPECT_EQ(standin::live_objects(), before + 1);
            EXPECT_FALSE(definition->EntityFactory);

            // Declaring clears the three lists before filling them, so the test fitting still has
            // three inputs here, the part, Length and Angle; without the clearing there would be
            // six.
            ASSERT_EQ(initialize(definition, c.library, path, entity), platform::S_OK);
            EXPECT_EQ(standin::describe_json(entity.get()), c.expected);
            EXPECT_EQ(standin::live_objects(), before + 1);
        }
    }
}

// The host calls of InstanciateDefinition, in order: the entity from the factory; the
// declaration (the lists cleared, the part, one default-value carrier typed once and refilled
// for each input, one representation per aspect whose outputs are appended from one refilled
// entry, one aspect handler per aspect, the option word); then the entity's names.
TEST_F(Definition, InstanciateMakesItsHostCallsInOrder) {
    using Calls = std::vector<std::string>;
    // `uomValue` comes before `DefaultValue` because the carrier must hold this row's value when
    // it is attached to the input.
    const Calls input = {"Name", "Description", "OptionWord", "uomValue", "DefaultValue", "PlaceInput"};
    const Calls representation = {"Name", "Description", "OptionWord", "AspectMask"};
    const Calls output = {"Name", "Description", "OptionWord", "Append"};
    const Calls handler = {"Name", "Description", "OptionWord", "SecondOptionWord", "HandlerProgrammaticId", "Append"};
    // Kept apart from `representation`, since a representation is appended only after its own
    // outputs: "Operation" gives its four settings, the four calls for Both, then this one.
    const Calls appendEntry = {"Append"};
    Calls expected = {"CreateEntity",      "GetInputs", "Clear", "GetRepresentations", "Clear", "GetAspectHandlers",
                      "Clear",             "DeclarePartInput", "Type"};
    // Length, Angle; "Physical" with Body, Both and Wall; "Operation" with Both; two handlers.
    for (const Calls* part : {&input, &input, &representation, &output, &output, &output, &appendEntry, &representation,
                              &output, &appendEntry, &handler, &handler})
        expected.insert(expected.end(), part->begin(), part->end());
    // `ProgrammaticId` is expected twice in this tail. In total the sequence has 64 calls: 9 to
    // open, 12 for inputs, 17 for "Physical", 9 for "Operation", 12 for handlers and these 5.
    expected.insert(expected.end(), {"OptionWord", "ProgrammaticId", "CodeBase", "ProgrammaticId", "Name"});
    // The distinct names to watch for. Sorting comes first because std::unique removes only
    // neighbouring duplicates, and names such as "Append" recur throughout the sequence.
    Calls members = expected;
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());

    const auto& library = fitting::test_fitting();
    const auto connection = standin::make_connection();
    for (const Path path : kPaths) {
        SCOPED_TRACE(path_name(path));
        const auto definition = make_definition(library);
        const auto order = fitting::host_call_order([] {},
                                                    [&] {
                                                        HRESULT hr = platform::S_OK;
                                                        instanciate(definition, library, path, connection.get(), hr);
                                                    },
                                                    members);
        // Compares order and number of calls together, so a repeated or missing call of a watched
        // member fails just as a swapped pair does.
        EXPECT_EQ(order, expected);
    }
}

// One undisturbed call gives the number of host calls; each of them then fails in turn, through
// both interfaces, with a new definition each time.
TEST_F(Definition, AFailingHostCallAnywhereFailsInstanciateWithEFail) {
    const auto& library = fitting::test_fitting();
    const auto connection = standin::make_connection();
    const auto definition = make_definition(library);
    HRESULT hr = platform::E_UNEXPECTED;
    instanciate(definition, library, Path::Vtable, connection.get(), hr);
    ASSERT_EQ(hr, platform::S_OK);
    const auto calls = standin::calls_made("*");
    // Keeps the sweep from passing by doing almost nothing: with a count of zero the loop below
    // would not run at all.
    ASSERT_GT(calls, 20);

    // The declaration runs through the class's own interface; a failure there fails the caller.
    for (std::int64_t k = 1; k <= calls; ++k) {
        for (const Path path : kPaths) {
            SCOPED_TRACE("host call " + std::to_string(k) + ", " + path_name(path));
            // Taken before the definition exists and compared after the inner block has released
            // it. The block matters: when "CreateEntity" fails, the definition still holds the
            // factory, which would show up as one object too many until the definition is gone.
            const auto before = standin::live_objects();
            {
                const auto failing = make_definition(library);
                standin::clear_faults();
                standin::fail_call("*", static_cast<int>(k));
                const auto entity = instanciate(failing, library, path, connection.get(), hr);
                EXPECT_EQ(hr, platform::E_FAIL);
                EXPECT_FALSE(entity);
            }
            EXPECT_EQ(standin::live_objects(), before);
        }
    }
}

// The factory is held from its creation until the entity is taken from it: a failing
// "CreateEntity" leaves it held (until the next call or the object's release), a failure
// after it does not, and the next InstanciateDefinition replaces it and empties it.
TEST_F(Definition, TheEntityFactoryIsHeldOnlyUntilTheEntityIsMade) {
    const auto& library = fitting::test_fitting();
    const auto connection = standin::make_connection();
    struct Case {
        const char* failing;
        bool factoryHeld;
    };
    // One failure on either side of the moment the entity is taken, and one late:
    // "DeclarePartInput" comes early in the declaration, "ProgrammaticId" after the declaration is
    // complete.
    const Case cases[] = {{"CreateEntity", true}, {"DeclarePartInput", false}, {"ProgrammaticId", false}};
    for (const Case& c : cases) {
        for (const Path path : kPaths) {
            SCOPED_TRACE(std::string(c.failing) + ", " + path_name(path));
            const auto definition = make_definition(library);
            standin::clear_faults();
            standin::fail_call(c.failing);
            HRESULT hr = platform::S_OK;
            EXPECT_FALSE(instanciate(definition, library, path, connection.get(), hr));
            EXPECT_EQ(hr, platform::E_FAIL);
            EXPECT_EQ(static_cast<bool>(definition->EntityFactory), c.factoryHeld);

            // The retry uses the same definition, so in the first case it starts with the old
            // factory still held and must nevertheless end with none.
            standin::clear_faults();
            EXPECT_TRUE(instanciate(definition, library, path, connection.get(), hr));
            EXPECT_EQ(hr, platform::S_OK);
            EXPECT_FALSE(definition->EntityFactory);
        }
    }
}

// The name is the same for an empty argument, a number, a text, an object and a null object,
// directly and by name, and for a null pointer in the direct call.
TEST_F(Definition, GetDefinitionNameWhateverTheArgument) {
    const auto& library = fitting::test_fitting();
    const auto definition = make_definition(library);
    const auto connection = standin::make_connection();
    const Variant arguments[] = {Variant(), Variant(std::int32_t{7}), Variant(u"other"), Variant(connection),
                                 Variant::null_object()};
    for (const Variant& argument : arguments) {
        SCOPED_TRACE("argument of type " + std::to_string(argument.vt));
        Bstr name;
        ASSERT_EQ(definition->GetDefinitionName(&argument, name.put()), platform::S_OK);
        EXPECT_EQ(name.view(), u"TestSymbols.CTestFitting");
        const Variant byName =
            platform::call_method(own_interface(definition, library), u"IJDUserSymbolServices_GetDefinitionName",
                                  {Variant(argument)});
        EXPECT_EQ(byName.as_bstr().view(), u"TestSymbols.CTestFitting");
    }
    Bstr name;
    ASSERT_EQ(definition->GetDefinitionName(nullptr, name.put()), platform::S_OK);
    EXPECT_EQ(name.view(), u"TestSymbols.CTestFitting");
    // By name the argument is not even counted: none, or two, give the name too.
    for (const std::size_t count : {0u, 2u}) {
        SCOPED_TRACE(std::to_string(count) + " arguments by name");
        // The count is given in parentheses so that the vector gets that many copies of the value:
        // none in the first round, two in the second.
        std::vector<Variant> args(count, Variant(std::int32_t{7}));
        Variant byName;
        ASSERT_EQ(platform::try_invoke(own_interface(definition, library).get(),
                                       u"IJDUserSymbolServices_GetDefinitionName", platform::DISPATCH_METHOD, args,
                                       &byName),
                  platform::S_OK);
        EXPECT_EQ(byName.as_bstr().view(), u"TestSymbols.CTestFitting");
    }
}

// The connection serves here as an arbitrary object to pass as the occurrence; what matters is
// that the reference still holds it afterwards.
TEST_F(Definition, EditOccurenceAnswersFalseAndLeavesTheOccurrence) {
    const auto& library = fitting::test_fitting();
    const auto definition = make_definition(library);
    const auto occurrence = standin::make_connection();

    IDispatch* held = occurrence.get();
    // Starts as true, so the false found below must have been written by the call.
    platform::VARIANT_BOOL edited = platform::VARIANT_TRUE;
    ASSERT_EQ(definition->EditOccurence(&held, nullptr, &edited), platform::S_OK);
    EXPECT_EQ(edited, platform::VARIANT_FALSE);
    EXPECT_EQ(held, occurrence.get());

    Variant byRef(occurrence);
    const Variant answer = platform::call_method(own_interface(definition, library),
                                                 u"IJDUserSymbolServices_EditOccurence",
                                                 {Variant::byref(byRef), Variant::null_object()});
    EXPECT_FALSE(answer.as_bool());
    // The by-reference argument would let the call replace the object in the caller's variant; it
    // must still be the one put in.
    EXPECT_EQ(byRef.as_dispatch(), occurrence);

    // Neither argument is read, so none, or arguments that are no objects, change nothing.
    const std::vector<Variant> argumentLists[] = {{}, {Variant(std::int32_t{7}), Variant(u"text")}};
    for (std::vector<Variant> args : argumentLists) {
        SCOPED_TRACE(std::to_string(args.size()) + " arguments by name");
        Variant result;
        ASSERT_EQ(platform::try_invoke(own_interface(definition, library).get(), u"IJDUserSymbolServices_EditOccurence",
                                       platform::DISPATCH_METHOD, args, &result),
                  platform::S_OK);
        EXPECT_FALSE(result.as_bool());
    }
}

// The host gets E_FAIL and no other failure code, whichever interface it calls and whatever
// it passes: no place for the answer, no entity or input array, arguments of the wrong number
// or kind.
TEST_F(Definition, EveryFailureReachesTheHostAsEFailAndNoOtherCode) {
    const auto& library = fitting::test_fitting();
    const auto definition = make_definition(library);
    const auto own = own_interface(definition, library);
    // Connection, collection and part are shared by the cases and made before the loop, so they
    // are part of the live count each case starts from.
    const auto connection = standin::make_connection();
    const auto collector = standin::make_output_collector();
    const auto part = fitting::two_port_part();
    const Bstr codeBase(u"code-base");
    const Bstr physical(u"Physical");
    const Variant none = Variant::null_object();

    struct Case {
        const char* name;
        std::function<HRESULT()> call;
    };
    // A call by name with `args`, the input array (when asked for) last and by reference.
    const auto by_name = [&](const char16_t* member, std::vector<Variant> args, bool withInputs = false) {
        Variant inputs = Variant::adopt_array(fitting::input_array(part.get(), {0.25, 1.5}).detach());
        if (withInputs) args.push_back(Variant::byref(inputs));
        return platform::try_invoke(own.get(), member, platform::DISPATCH_METHOD, args, nullptr);
    };
    // The direct cases pass null where a place or a reference is needed. The cases by name pass
    // too few arguments or one of the wrong kind, mostly with the others usable, so that the named
    // fault is what fails the call.
    const Case cases[] = {
        {"InstanciateDefinition with no place for the entity",
         [&] { return definition->InstanciateDefinition(codeBase.get(), nullptr, connection.get(), nullptr); }},
        {"InitializeSymbolDefinition with no entity reference",
         [&] { return definition->InitializeSymbolDefinition(nullptr); }},
        {"InitializeSymbolDefinition of no entity",
         [&] {
             // Here the reference itself is valid but holds no entity, unlike the case before,
             // which has no reference at all.
             host::SymbolDefinitionEntity* entity = nullptr;
             return definition->InitializeSymbolDefinition(&entity);
         }},
        {"InvokeRepresentation with no input array",
         [&] { return definition->InvokeRepresentation(nullptr, physical.get(), collector.get(), nullptr); }},
        {"EditOccurence with no place for the answer",
         [&] { return definition->EditOccurence(nullptr, nullptr, nullptr); }},
        {"GetDefinitionName with no place for the name",
         [&] { return definition->GetDefinitionName(nullptr, nullptr); }},
        {"InstanciateDefinition by name with two arguments",
         [&] { return by_name(u"IJDUserSymbolServices_InstanciateDefinition", {Variant(u"code-base"), Variant()}); }},
        {"InstanciateDefinition by name with a code base that is no text",
         [&] {
             return by_name(u"IJDUserSymbolServices_InstanciateDefinition",
                            {Variant(connection), Variant(), Variant(connection)});
         }},
        {"InstanciateDefinition by name with a connection that is no object",
         [&] {
             return by_name(u"IJDUserSymbolServices_InstanciateDefinition",
                            {Variant(u"code-base"), Variant(), Variant(u"connection")});
         }},
        {"InitializeSymbolDefinition by name with no argument",
         [&] { return by_name(u"IJDUserSymbolServices_InitializeSymbolDefinition", {}); }},
        {"InitializeSymbolDefinition by name of nothing",
         [&] { return by_name(u"IJDUserSymbolServices_InitializeSymbolDefinition", {none}); }},
        {"InitializeSymbolDefinition by name of an object that is no entity",
         [&] { return by_name(u"IJDUserSymbolServices_InitializeSymbolDefinition", {Variant(connection)}); }},
        {"InvokeRepresentation by name with three arguments",
         [&] {
             return by_name(u"IJDUserSymbolServices_InvokeRepresentation",
                            {none, Variant(u"Physical"), Variant(collector)});
         }},
        {"InvokeRepresentation by name with a name that is no text",
         [&] {
             // The input array is passed here, so the argument count is complete and the
             // representation name is the only wrong argument.
             return by_name(u"IJDUserSymbolServices_InvokeRepresentation",
                            {none, Variant(connection), Variant(collector)}, true);
         }},
        {"InvokeRepresentation by name with a collection that is no object",
         [&] {
             return by_name(u"IJDUserSymbolServices_InvokeRepresentation",
                            {none, Variant(u"Physical"), Variant(u"collection")}, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = standin::live_objects();
        EXPECT_EQ(c.call(), platform::E_FAIL);
        EXPECT_EQ(standin::live_objects(), before);
        // Besides the host's objects, the library's own are counted: a failed InvokeRepresentation
        // must not leave an aspect object behind.
        EXPECT_EQ(fitting::aspects_alive(), 0);
    }
}

// Memory running out anywhere in an operation, in the library or in the host it calls, ends
// the operation with E_FAIL (never another code, never the process) and leaves nothing
// alive; with memory there again it succeeds. An allocation that fails in the host's own
// bookkeeping (its call counts) is let pass by the host, so such a call may still succeed.
TEST_F(Definition, RunningOutOfMemoryAnywhereIsEFail) {
    const auto& library = fitting::test_fitting();
    const auto connection = standin::make_connection();
    const auto part = fitting::two_port_part();
    const Bstr codeBase(u"code-base");
    const Bstr physical(u"Physical");
    const Variant none;
    // Made once and only lent to the calls: `inputs` keeps ownership of the array, and the request
    // is handed the address of a pointer to it.
    auto inputs = fitting::input_array(part.get(), {0.25, 1.5});
    // Each call gets a new definition and output collection: the definition keeps the last
    // collection it drew into, and that keeps what was added to it.
    com_ptr<SymbolDefinitionClass> definition;
    com_ptr<IDispatch> collector;
    // Releases the pair, counts what is left, and then makes a new pair. The count therefore
    // excludes both objects, and the next call starts with a definition and a collection that hold
    // nothing from the last.
    const auto objects_without_them = [&] {
        definition.reset();
        collector.reset();
        const auto alive = standin::live_objects();
        definition = make_definition(library);
        collector = standin::make_output_collector();
        return alive;
    };
    struct Case {
        const char* name;
        std::function<HRESULT()> call;
    };
    const Case cases[] = {
        {"InstanciateDefinition",
         [&] {
             com_ptr<IDispatch> entity;
             return definition->InstanciateDefinition(codeBase.get(), &none, connection.get(), entity.put());
         }},
        {"InvokeRepresentation",
         [&] {
             platform::SAFEARRAY* array = inputs.get();
             return definition->InvokeRepresentation(nullptr, physical.get(), collector.get(), &array);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting count is also what gives the first run its definition and collection;
        // without this call both pointers would be empty.
        const auto before = objects_without_them();
        HRESULT hr = platform::S_OK;
        std::uint64_t failures = 0;
        platform_test::with_each_allocation_failing([&] { hr = c.call(); },
                                                    [&](std::uint64_t failed) {
                                                        if (hr != platform::S_OK) ++failures;
                                                        EXPECT_TRUE(hr == platform::E_FAIL || hr == platform::S_OK)
                                                            << "allocation " << failed << ": "
                                                            << platform::describe_hresult(hr);
                                                        // Does two jobs after every run: it shows that
                                                        // nothing stayed alive beyond the shared objects,
                                                        // and it renews the pair for the run that follows.
                                                        EXPECT_EQ(objects_without_them(), before) << failed;
                                                        EXPECT_EQ(fitting::aspects_alive(), 0);
                                                    });
        EXPECT_EQ(hr, platform::S_OK);
        // S_OK is accepted above for single allocations, so this makes sure that some of them did
        // fail the operation; otherwise a sweep that reached nothing would pass.
        EXPECT_GT(failures, 0u);
    }
}

// Ties the member table to the dispatch ids: the entry at index 0 must have id 1, the next id 2,
// and so on. Reordering the table without the dispatch, or the reverse, fails here.
TEST_F(Definition, TypeLibraryMembersAreTheDispatchMembersInOrder) {
    const auto& library = fitting::test_fitting();
    const auto own = own_interface(make_definition(library), library);
    for (std::size_t i = 0; i < std::size(symbols::kDefinitionMembers); ++i) {
        const std::u16string name = platform::utf8_to_utf16(symbols::kDefinitionMembers[i].name);
        SCOPED_TRACE(symbols::kDefinitionMembers[i].name);
        platform::DISPID id = 0;
        ASSERT_EQ(own->GetIDOfName(name.data(), static_cast<std::uint32_t>(name.size()), &id), platform::S_OK);
        EXPECT_EQ(id, static_cast<platform::DISPID>(i + 1));
    }
}

// Rows and positions are 16-bit: a table longer than 32767 rows cannot be made, and the input
// at row 32767 would take position 32768.
TEST_F(Definition, SixteenBitTablesAndPositionsOverflowAsFailures) {
    // The test fitting with its input table replaced by `n` equal rows; only their number matters
    // here.
    const auto library_with_inputs = [](std::size_t n) {
        symbols::SymbolLibrary library = fitting::test_fitting();
        library.inputs.assign(n, {u"In", u"", 0});
        return library;
    };

    // One row more than a 16-bit count can hold, since 32767 is the largest. The failure has to
    // come back as a code from the creator, with the output pointer left empty.
    const auto tooLong = library_with_inputs(32768);
    com_ptr<host::IJDUserSymbolServices> none;
    EXPECT_EQ(symbols::create_definition_class(tooLong, host::IJDUserSymbolServices::iid, none.put_void()),
              platform::E_FAIL);
    EXPECT_FALSE(none);

    // The longest table that can be counted: making the definition succeeds, and the overflow
    // comes only when positions are given out.
    const auto longest = library_with_inputs(32767);
    const auto definition = make_definition(longest);
    EXPECT_EQ(definition->InputCount, 32767);
    Variant connection(standin::make_connection());
    // The entity is taken from the factory directly, because a failing InstanciateDefinition hands
    // none back and the partial declaration could not be looked at.
    const auto entity = platform::call_method(platform::create<IDispatch>(host::CLSID_DefinitionEntityFactory),
                                              u"CreateEntity", {Variant(std::int32_t{1}), Variant::byref(connection)})
                            .as<host::SymbolDefinitionEntity>();
    host::SymbolDefinitionEntity* raw = entity.get();
    EXPECT_EQ(definition->InitializeSymbolDefinition(&raw), platform::E_FAIL);
    // What was declared before the overflow stays: the part and rows 1 to 32766.
    const auto declared = standin::declaration_of(entity.get()).inputs;
    // Row r takes position r + 1, as the part has position 1. The last row that fits is 32766 at
    // position 32767, and with the part that makes 32767 entries.
    ASSERT_EQ(declared.size(), 32767u);
    EXPECT_EQ(declared.back().position, 32767);
}

}  // namespace
