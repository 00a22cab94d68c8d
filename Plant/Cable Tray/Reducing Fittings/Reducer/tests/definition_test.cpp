// The symbol the reducer library declares to the host, read back from the stand-in host's
// definition entity, and the definition class's other operations.
#include "standin/definition.h"

#include "CSredCableTray.h"
#include "platform/dispatch.h"
#include "reducer_support.h"
#include "symbol_testing/library_checks.h"

namespace sred::test {
namespace {

using platform::com_ptr;
using platform::S_OK;

const std::string kProgid = "TarnSredCableTray.CSredCableTray";

// Symbol inputs are read by position, not by name: code 219 takes the first two and code 239 the
// third. Reordering this list therefore changes what each construction reads, even with the names
// unchanged.
const symbols::test::ExpectedDeclaration kDeclared{
    kProgid,
    {{"TangentLength1", "Tangent Length1", 0.0}, {"Angle", "Angle", 0.0}, {"SeatToSeat", "Seat To Seat", 0.0}},
    {{"PNoz1", "Nozzle 1"}, {"PNoz2", "Nozzle 2"}},
};

// Gives each test a definition object of its own and an entity that it has already declared, so a
// test can read the declaration back without initializing anything first.
class ReducerDefinition : public ::testing::Test {
protected:
    void SetUp() override {
        definition = linked_definition();
        // A fatal failure in SetUp keeps the test body from running, so the bodies use both
        // pointers without checking them.
        ASSERT_TRUE(symbols::test::instanciate(definition, entity));
    }
    com_ptr<host::IJDUserSymbolServices> definition;
    com_ptr<platform::IDispatch> entity;
};

TEST_F(ReducerDefinition, DeclaresInputsRepresentationsAndHandlers) {
    EXPECT_EQ(standin::describe_json(entity.get()), symbols::test::declaration_json(kDeclared));
}

TEST_F(ReducerDefinition, DeclaringAgainGivesTheSameDeclaration) {
    auto symbol = entity.as<host::SymbolDefinitionEntity>();
    // The call takes the address of an interface pointer, so a plain local copy is passed while
    // the com_ptr keeps its own reference.
    host::SymbolDefinitionEntity* raw = symbol.get();
    ASSERT_EQ(definition->InitializeSymbolDefinition(&raw), S_OK);
    EXPECT_EQ(standin::describe_json(entity.get()), symbols::test::declaration_json(kDeclared));
}

TEST_F(ReducerDefinition, NamesItselfAndLeavesOccurrencesAlone) {
    platform::Bstr name;
    // An arbitrary value: the by-name call below passes an empty variant and must give the same
    // name, so the argument has no effect on the result.
    const platform::Variant anything(42);
    ASSERT_EQ(definition->GetDefinitionName(&anything, name.put()), S_OK);
    EXPECT_EQ(name.utf8(), kProgid);

    // The same operations by name through the class's own dual interface.
    com_ptr<platform::IDispatch> own;
    ASSERT_EQ(definition->QueryInterface(IID__CSredCableTray, own.put_void()), S_OK);
    EXPECT_EQ(
        platform::call_method(own, u"IJDUserSymbolServices_GetDefinitionName", {platform::Variant()}).as_bstr().utf8(),
        kProgid);

    platform::IDispatch* occurrence = entity.get();
    // Starts as true so that the false expected below can only come from the call writing it.
    platform::VARIANT_BOOL edited = platform::VARIANT_TRUE;
    ASSERT_EQ(definition->EditOccurence(&occurrence, nullptr, &edited), S_OK);
    EXPECT_EQ(edited, platform::VARIANT_FALSE);
    EXPECT_EQ(occurrence, entity.get());
}

}  // namespace
}  // namespace sred::test
