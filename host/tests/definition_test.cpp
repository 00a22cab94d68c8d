/*
 * Runs the symbol definition services through the calls a definition class makes and compares what
 * the entity recorded with plain expected data. A table of rows goes through declare(), which
 * fills the input, representation and aspect handler lists of an entity; the result is read back
 * as one json document or as a SymbolDeclaration. The fixture registers the classes before a test
 * creates anything by class id. Tests that need to control a single call skip declare() and check
 * positions, the moment at which a value is taken, and failure codes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host_interfaces/host_services.h"
#include "platform/dispatch.h"
#include "platform/runtime.h"
#include "standin/definition.h"
#include "standin/host.h"

using platform::Bstr;
using platform::com_ptr;
using platform::Variant;
using nlohmann::json;
using platform::create;

namespace {

// Holds no position: declare() derives it from the order of the rows, so moving a row changes the
// declared symbol.
struct InputRow {
    const char16_t* name;
    const char16_t* description;
    double default_value;
};
// The mask is tested bit by bit against the mask of an aspect, so one output can belong to
// several. A mask of 65 would list it under both aspect 1 and aspect 64.
struct OutputRow {
    const char16_t* name;
    const char16_t* description;
    std::int32_t aspect_mask;
};
// One row yields two entries in declare(), a representation and an aspect handler, and its name
// also serves as the description of both.
struct AspectRow {
    const char16_t* name;
    std::int32_t aspect_mask;
};
struct SymbolRows {
    std::vector<InputRow> inputs;
    std::vector<OutputRow> outputs;
    std::vector<AspectRow> aspects;
};

// A small symbol: two inputs with different defaults; two outputs of the first aspect and
// one that belongs to no aspect; a second aspect with no outputs.
const SymbolRows kRows{
    {{u"HeaderLength", u"Header Length", 0.25}, {u"TangentLength1", u"Tangent Length 1", 0.5}},
    {{u"FrontTeeSection", u"Front Tee-Section", 1}, {u"Nowhere", u"In no aspect", 2}, {u"CTTeePort1", u"CT Tee Port 1", 1}},
    {{u"Physical", 1}, {u"Operation", 64}},
};

// Declares `rows` on `entity` the way a definition class does: the lists cleared first, the
// catalog part at 1, one default-value carrier refilled for every input, and one output entry
// refilled and appended for every output of a representation.
void declare(host::SymbolDefinitionEntity* entity, const SymbolRows& rows) {
    using platform::check;
    // The lists are emptied first because the entity may already carry a declaration. Without
    // that, the appended representations and handlers would pile up behind the old ones.
    com_ptr<host::DefinitionInputs> inputs;
    check(entity->GetInputs(inputs.put()));
    check(inputs->Clear());
    com_ptr<host::DefinitionRepresentations> representations;
    check(entity->GetRepresentations(representations.put()));
    check(representations->Clear());
    com_ptr<host::DefinitionAspectHandlers> handlers;
    check(entity->GetAspectHandlers(handlers.put()));
    check(handlers->Clear());

    // Position 1 goes to the part, which has no row in the table. A declaration therefore holds
    // one input more than there are input rows.
    check(create<host::PartInputService>(host::CLSID_PartInputService)->DeclarePartInput(entity, 1));
    // One carrier can serve all the inputs because put_DefaultValue takes the value at the time of
    // the call; refilling it later does not reach inputs that were given it before.
    const auto carrier = create<host::InputDefaultValue>(host::CLSID_InputDefaultValue);
    // Set once outside the loop: the type stays on the carrier while its value is replaced for
    // each input.
    platform::put_property(carrier, host::names::Type, Variant(std::int32_t{2}));
    // Kept as a 16-bit integer because PlaceInput refuses a 32-bit position with a type mismatch.
    // It starts at the position of the part.
    std::int16_t position = 1;
    for (const InputRow& row : rows.inputs) {
        const auto input = create<host::InputParameter>(host::CLSID_InputParameter);
        check(input->put_Name(Bstr(row.name).get()));
        check(input->put_Description(Bstr(row.description).get()));
        check(input->put_OptionWord(264));
        platform::put_property(carrier, host::names::uomValue, Variant(row.default_value));
        check(input->put_DefaultValue(carrier.get()));
        // Incremented before use, so the first row lands at 2 and the second at 3. The increment
        // also keeps the 16-bit type, where `position + 1` would give an int and so a 32-bit
        // variant.
        const Variant at(++position);
        check(inputs->PlaceInput(input.get(), &at));
    }

    for (const AspectRow& aspect : rows.aspects) {
        const auto entry = create<host::RepresentationEntry>(host::CLSID_RepresentationEntry);
        check(entry->put_Name(Bstr(aspect.name).get()));
        check(entry->put_Description(Bstr(aspect.name).get()));
        check(entry->put_OptionWord(16));
        check(entry->put_AspectMask(aspect.aspect_mask));
        // The outputs are another interface of the same entry, so what is appended here becomes
        // part of the representation.
        const auto outputs = entry.as<host::RepresentationOutputs>();
        const auto output = create<host::OutputEntry>(host::CLSID_OutputEntry);
        for (const OutputRow& row : rows.outputs) {
            // With kRows, "Nowhere" has mask 2, and 2 & 1 and 2 & 64 are both 0, so it is skipped
            // for either aspect. Nothing matches 64, which leaves "Operation" with no outputs.
            if (!(row.aspect_mask & aspect.aspect_mask)) continue;
            check(output->put_Name(Bstr(row.name).get()));
            check(output->put_Description(Bstr(row.description).get()));
            check(output->put_OptionWord(0));
            check(outputs->Append(output.get()));
        }
        // Comes after the output loop because Append records the entry as it stands at that
        // moment; outputs added later would be missing from the declaration.
        check(representations->Append(entry.get()));
    }
    // Handlers go to their own list in the same order as the representations. Here a new entry is
    // made per aspect, in contrast to the refilled output entry above.
    for (const AspectRow& aspect : rows.aspects) {
        const auto handler = create<host::AspectHandlerEntry>(host::CLSID_AspectHandlerEntry);
        check(handler->put_Name(Bstr(aspect.name).get()));
        check(handler->put_Description(Bstr(aspect.name).get()));
        check(handler->put_OptionWord(1));
        check(handler->put_SecondOptionWord(512));
        check(handler->put_HandlerProgrammaticId(Bstr(u"Lib.CDef").get()));
        check(handlers->Append(handler.get()));
    }
    check(entity->put_OptionWord(256));
}

// The base of the tests below. It keeps no state of its own, so tests share nothing but the class
// registration.
class DefinitionServices : public ::testing::Test {
protected:
    // Runs before each test, so within one process the registration has to bear being repeated.
    void SetUp() override { standin::register_definition_classes(); }

    // A new entity from the factory, as a definition class asks for one.
    com_ptr<host::SymbolDefinitionEntity> new_entity() {
        // The factory is asked for as IDispatch because CreateEntity is called late-bound, by its
        // name.
        const auto factory = create<platform::IDispatch>(host::CLSID_DefinitionEntityFactory);
        // A named local, because the by-reference argument points at this variant and it has to
        // outlive the call.
        Variant connection(standin::make_connection());
        const Variant made = platform::call_method(factory, host::names::CreateEntity,
                                                   {Variant(std::int32_t{1}), Variant::byref(connection)});
        // An ASSERT cannot be used here: it returns without a value, which a function that returns
        // the entity does not allow.
        EXPECT_EQ(made.type(), platform::VT_DISPATCH);
        return made.as<host::SymbolDefinitionEntity>();
    }
};

// Covers the full path once: the rows, the ids and the option word go in, and one json document
// with everything must come out.
TEST_F(DefinitionServices, DescribesTheWholeDeclaration) {
    const auto entity = new_entity();
    declare(entity.get(), kRows);
    ASSERT_EQ(entity->put_ProgrammaticId(Bstr(u"Lib.CDef").get()), platform::S_OK);
    ASSERT_EQ(entity->put_CodeBase(Bstr(u"file:lib.so").get()), platform::S_OK);
    // The id is read back and then set as the name, so the name in the expected json also proves
    // that the getter returned the whole string.
    Bstr read_back;
    ASSERT_EQ(entity->get_ProgrammaticId(read_back.put()), platform::S_OK);
    EXPECT_EQ(read_back.view(), u"Lib.CDef");
    ASSERT_EQ(entity->put_Name(read_back.get()), platform::S_OK);

    // The comparison is exact, so absent things count too: no "Nowhere" output, an empty output
    // list for "Operation", and nothing but position and part flag on the first input.
    const json expected = json::parse(R"({
        "name": "Lib.CDef", "programmaticId": "Lib.CDef", "codeBase": "file:lib.so", "optionWord": 256,
        "inputs": [
            {"position": 1, "part": true},
            {"position": 2, "name": "HeaderLength", "description": "Header Length", "optionWord": 264, "default": 0.25},
            {"position": 3, "name": "TangentLength1", "description": "Tangent Length 1", "optionWord": 264, "default": 0.5}],
        "representations": [
            {"name": "Physical", "description": "Physical", "optionWord": 16, "aspectMask": 1, "outputs": [
                {"name": "FrontTeeSection", "description": "Front Tee-Section", "optionWord": 0},
                {"name": "CTTeePort1", "description": "CT Tee Port 1", "optionWord": 0}]},
            {"name": "Operation", "description": "Operation", "optionWord": 16, "aspectMask": 64, "outputs": []}],
        "aspectHandlers": [
            {"name": "Physical", "description": "Physical", "optionWord": 1, "secondOptionWord": 512, "handlerProgrammaticId": "Lib.CDef"},
            {"name": "Operation", "description": "Operation", "optionWord": 1, "secondOptionWord": 512, "handlerProgrammaticId": "Lib.CDef"}]
    })");
    EXPECT_EQ(standin::describe_json(entity.get()), expected);
    // The json shows a default as a bare number without its type, so the type is checked on the
    // struct. Index 1 is HeaderLength, since index 0 is the part.
    const standin::SymbolDeclaration d = standin::declaration_of(entity.get());
    ASSERT_EQ(d.inputs.size(), 3u);
    ASSERT_TRUE(d.inputs[1].default_value.has_value());
    EXPECT_EQ(d.inputs[1].default_value->type, 2);
}

// Checks that declare() can be repeated on one entity, both with the same rows and with fewer.
TEST_F(DefinitionServices, DeclaringTwiceAfterClearEqualsDeclaringOnce) {
    const auto once = new_entity();
    declare(once.get(), kRows);
    const auto twice = new_entity();
    declare(twice.get(), kRows);
    declare(twice.get(), kRows);
    // If the lists were not cleared, the second pass would leave four representations and four
    // handlers instead of two of each.
    EXPECT_EQ(standin::describe_json(twice.get()), standin::describe_json(once.get()));

    // A second declaration with fewer rows leaves nothing of the first behind.
    declare(twice.get(), SymbolRows{{}, {}, {{u"Physical", 1}}});
    // The table had no input rows, but declare() still places the part, so one input remains. The
    // one aspect gives one representation and one handler.
    const standin::SymbolDeclaration d = standin::declaration_of(twice.get());
    ASSERT_EQ(d.inputs.size(), 1u);
    EXPECT_TRUE(d.inputs[0].part);
    ASSERT_EQ(d.representations.size(), 1u);
    EXPECT_TRUE(d.representations[0].outputs.empty());
    EXPECT_EQ(d.aspect_handlers.size(), 1u);
}

// The three lists are interfaces of one object. A caller that keeps a list and a caller that asks
// the entity again therefore work on the same data.
TEST_F(DefinitionServices, TheListsAreTheEntityItself) {
    const auto entity = new_entity();
    com_ptr<host::DefinitionInputs> inputs;
    com_ptr<host::DefinitionRepresentations> representations;
    com_ptr<host::DefinitionAspectHandlers> handlers;
    ASSERT_EQ(entity->GetInputs(inputs.put()), platform::S_OK);
    ASSERT_EQ(entity->GetRepresentations(representations.put()), platform::S_OK);
    ASSERT_EQ(entity->GetAspectHandlers(handlers.put()), platform::S_OK);
    // Both sides have the same interface type here, so the pointers can be compared directly.
    // Comparing the list with the entity below crosses interface types and goes through
    // same_object.
    EXPECT_EQ(inputs, entity.as<host::DefinitionInputs>());
    EXPECT_EQ(representations, entity.as<host::DefinitionRepresentations>());
    EXPECT_EQ(handlers, entity.as<host::DefinitionAspectHandlers>());
    EXPECT_TRUE(platform::same_object(inputs.get(), entity.get()));

    // Each list clears only itself.
    declare(entity.get(), kRows);
    // Only the representations may go: the part with the two inputs, and the two handlers, must
    // survive.
    ASSERT_EQ(representations->Clear(), platform::S_OK);
    const standin::SymbolDeclaration d = standin::declaration_of(entity.get());
    EXPECT_EQ(d.inputs.size(), 3u);
    EXPECT_TRUE(d.representations.empty());
    EXPECT_EQ(d.aspect_handlers.size(), 2u);
}

// The type is checked apart from the value. A 32-bit 2 fits the range but has the wrong type,
// while a 16-bit 0 has the right type and lies below the lowest position, so the two fail with
// different codes.
TEST_F(DefinitionServices, PlaceInputTakesA16BitPositionFromOne) {
    struct Case {
        const char* label;
        Variant position;
        platform::HRESULT expected;
    };
    // Declared outside the table because the by-reference case points at it and is read later,
    // inside the loop.
    Variant referred(std::int16_t{4});
    const Case cases[] = {
        {"16-bit 2", Variant(std::int16_t{2}), platform::S_OK},
        {"16-bit 32767", Variant(std::int16_t{32767}), platform::S_OK},
        {"by reference to 16-bit 4", Variant::byref(referred), platform::S_OK},
        {"16-bit 0", Variant(std::int16_t{0}), platform::E_INVALIDARG},
        {"16-bit -1", Variant(std::int16_t{-1}), platform::E_INVALIDARG},
        {"32-bit 2", Variant(std::int32_t{2}), platform::DISP_E_TYPEMISMATCH},
        {"double 2", Variant(2.0), platform::DISP_E_TYPEMISMATCH},
        {"string 2", Variant(u"2"), platform::DISP_E_TYPEMISMATCH},
        {"empty", Variant(), platform::DISP_E_TYPEMISMATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new entity for each case, so that a refused input shows as an empty list and not as a
        // leftover of an earlier case.
        const auto entity = new_entity();
        const auto input = create<host::InputParameter>(host::CLSID_InputParameter);
        ASSERT_EQ(input->put_Name(Bstr(u"A").get()), platform::S_OK);
        EXPECT_EQ(entity.as<host::DefinitionInputs>()->PlaceInput(input.get(), &c.position), c.expected);
        const standin::SymbolDeclaration d = standin::declaration_of(entity.get());
        if (c.expected != platform::S_OK) {
            EXPECT_TRUE(d.inputs.empty());
            continue;
        }
        ASSERT_EQ(d.inputs.size(), 1u);
        // For the by-reference case this must be 4, the value behind the reference.
        EXPECT_EQ(d.inputs[0].position, Variant(c.position).as_i2());
        EXPECT_EQ(d.inputs[0].name, "A");
        EXPECT_FALSE(d.inputs[0].part);
    }
}

// Inputs are placed in the order 3, 2, 2 and the part comes last at 1, yet they read back sorted
// by position. Three remain from four calls because two share position 2.
TEST_F(DefinitionServices, InputsAreKeptByPosition) {
    const auto entity = new_entity();
    const auto inputs = entity.as<host::DefinitionInputs>();
    // The first element fixes the type of the list, a pair of a string pointer and an int, so the
    // position has to be cast to 16 bits below.
    for (const auto& [name, position] : {std::pair{u"C", 3}, {u"B", 2}, {u"B2", 2}}) {
        const auto input = create<host::InputParameter>(host::CLSID_InputParameter);
        ASSERT_EQ(input->put_Name(Bstr(name).get()), platform::S_OK);
        const Variant at(static_cast<std::int16_t>(position));
        ASSERT_EQ(inputs->PlaceInput(input.get(), &at), platform::S_OK);
    }
    ASSERT_EQ(create<host::PartInputService>(host::CLSID_PartInputService)->DeclarePartInput(entity.get(), 1),
              platform::S_OK);
    const standin::SymbolDeclaration d = standin::declaration_of(entity.get());
    ASSERT_EQ(d.inputs.size(), 3u);
    EXPECT_TRUE(d.inputs[0].part);
    EXPECT_EQ(d.inputs[1].name, "B2");  // the later input at a position replaces the earlier
    EXPECT_EQ(d.inputs[2].name, "C");
    // This input was given no default, which reads back as absent and not as zero.
    EXPECT_FALSE(d.inputs[2].default_value.has_value());

    const Variant two(std::int16_t{2});
    EXPECT_EQ(inputs->PlaceInput(nullptr, &two), platform::E_POINTER);
    EXPECT_EQ(create<host::PartInputService>(host::CLSID_PartInputService)->DeclarePartInput(entity.get(), 0),
              platform::E_INVALIDARG);
    // The two refused calls above must not have changed the declaration.
    EXPECT_EQ(standin::declaration_of(entity.get()).inputs.size(), 3u);
}

// Follows copying on two levels: an output into its entry, and the entry into the entity. The same
// objects are changed after each step to show that the records do not follow.
TEST_F(DefinitionServices, AppendTakesTheEntryAsItIsThen) {
    const auto entity = new_entity();
    const auto entry = create<host::RepresentationEntry>(host::CLSID_RepresentationEntry);
    const auto outputs = entry.as<host::RepresentationOutputs>();
    const auto output = create<host::OutputEntry>(host::CLSID_OutputEntry);
    const auto handler = create<host::AspectHandlerEntry>(host::CLSID_AspectHandlerEntry);

    ASSERT_EQ(entry->put_Name(Bstr(u"Physical").get()), platform::S_OK);
    ASSERT_EQ(entry->put_AspectMask(1), platform::S_OK);
    ASSERT_EQ(output->put_Name(Bstr(u"First").get()), platform::S_OK);
    ASSERT_EQ(outputs->Append(output.get()), platform::S_OK);
    ASSERT_EQ(output->put_Name(Bstr(u"Second").get()), platform::S_OK);  // after its Append
    ASSERT_EQ(entity.as<host::DefinitionRepresentations>()->Append(entry.get()), platform::S_OK);
    ASSERT_EQ(handler->put_HandlerProgrammaticId(Bstr(u"Lib.First").get()), platform::S_OK);
    ASSERT_EQ(entity.as<host::DefinitionAspectHandlers>()->Append(handler.get()), platform::S_OK);

    // Changed after their Append: the declaration keeps what they held then.
    ASSERT_EQ(entry->put_Name(Bstr(u"Changed").get()), platform::S_OK);
    ASSERT_EQ(entry->put_AspectMask(64), platform::S_OK);
    // This grows the entry's own list to two outputs, while the record already in the entity must
    // stay at one.
    ASSERT_EQ(outputs->Append(output.get()), platform::S_OK);
    ASSERT_EQ(handler->put_HandlerProgrammaticId(Bstr(u"Lib.Changed").get()), platform::S_OK);

    standin::SymbolDeclaration d = standin::declaration_of(entity.get());
    ASSERT_EQ(d.representations.size(), 1u);
    EXPECT_EQ(d.representations[0].name, "Physical");
    EXPECT_EQ(d.representations[0].aspect_mask, 1);
    ASSERT_EQ(d.representations[0].outputs.size(), 1u);
    EXPECT_EQ(d.representations[0].outputs[0].name, "First");
    ASSERT_EQ(d.aspect_handlers.size(), 1u);
    EXPECT_EQ(d.aspect_handlers[0].handler_programmatic_id, "Lib.First");

    // Appended again, the entry is a second record with its present values.
    ASSERT_EQ(entity.as<host::DefinitionRepresentations>()->Append(entry.get()), platform::S_OK);
    // The struct is a snapshot, so the entity has to be read again to see the second record.
    d = standin::declaration_of(entity.get());
    ASSERT_EQ(d.representations.size(), 2u);
    EXPECT_EQ(d.representations[1].name, "Changed");
    ASSERT_EQ(d.representations[1].outputs.size(), 2u);
    EXPECT_EQ(d.representations[1].outputs[1].name, "Second");
    EXPECT_EQ(d.representations[0].outputs.size(), 1u);

    EXPECT_EQ(entity.as<host::DefinitionRepresentations>()->Append(nullptr), platform::E_POINTER);
    EXPECT_EQ(outputs->Append(nullptr), platform::E_POINTER);
}

// The first input receives 1.5, then the carrier changes to 2.5 and goes to the second. Each must
// keep its own number, and the carrier must still read 2.5.
TEST_F(DefinitionServices, AnInputTakesTheCarriersValueWhenHandedOver) {
    const auto carrier = create<host::InputDefaultValue>(host::CLSID_InputDefaultValue);
    const auto first = create<host::InputParameter>(host::CLSID_InputParameter);
    const auto second = create<host::InputParameter>(host::CLSID_InputParameter);
    platform::put_property(carrier, host::names::Type, Variant(std::int32_t{2}));
    platform::put_property(carrier, host::names::uomValue, Variant(1.5));
    ASSERT_EQ(first->put_DefaultValue(carrier.get()), platform::S_OK);
    platform::put_property(carrier, host::names::uomValue, Variant(2.5));
    ASSERT_EQ(second->put_DefaultValue(carrier.get()), platform::S_OK);
    EXPECT_EQ(platform::get_property(carrier, host::names::uomValue).as_double(), 2.5);
    EXPECT_EQ(platform::get_property(carrier, host::names::Type).as_i4(), 2);

    const auto entity = new_entity();
    const auto inputs = entity.as<host::DefinitionInputs>();
    const Variant two(std::int16_t{2}), three(std::int16_t{3});
    ASSERT_EQ(inputs->PlaceInput(first.get(), &two), platform::S_OK);  // placed after the carrier changed
    ASSERT_EQ(inputs->PlaceInput(second.get(), &three), platform::S_OK);
    const standin::SymbolDeclaration d = standin::declaration_of(entity.get());
    ASSERT_EQ(d.inputs.size(), 2u);
    // Both defaults must be present before the lines below dereference them.
    ASSERT_TRUE(d.inputs[0].default_value && d.inputs[1].default_value);
    EXPECT_EQ(d.inputs[0].default_value->value, 1.5);
    EXPECT_EQ(d.inputs[1].default_value->value, 2.5);

    EXPECT_EQ(first->put_DefaultValue(nullptr), platform::E_POINTER);
    // A string that is no number is refused at the moment the property is set. try_invoke is used
    // because it gives the code back as a result.
    std::vector<Variant> not_a_number{Variant(u"abc")};
    EXPECT_EQ(platform::try_invoke(platform::dispatch_of(carrier).get(), host::names::uomValue,
                                   platform::DISPATCH_PROPERTYPUT, not_a_number, nullptr),
              platform::DISP_E_TYPEMISMATCH);
}

// An input parameter is a valid host object but not an entity, so reading a declaration from it
// must raise a ComError with the code for a bad argument.
TEST_F(DefinitionServices, ReadingBackAnythingButAnEntityFails) {
    const auto input = create<host::InputParameter>(host::CLSID_InputParameter);
    try {
        standin::declaration_of(input.get());
        // Reached only if nothing was thrown. An exception of another type passes the handler
        // below and fails the test as well.
        FAIL() << "no failure";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.code(), platform::E_INVALIDARG);
    }
    EXPECT_EQ(create<host::PartInputService>(host::CLSID_PartInputService)
                  ->DeclarePartInput(nullptr, 1),
              platform::E_POINTER);
}

}  // namespace
