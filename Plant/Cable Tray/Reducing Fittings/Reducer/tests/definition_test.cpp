// The symbol the reducer library declares to the host, read back from the stand-in host's
// definition entity, and the definition class's other operations.
#include "standin/definition.h"

#include "CSredCableTray.h"
#include "platform/dispatch.h"
#include "reducer_support.h"
#include "standin/host.h"

namespace sred::test {
namespace {

using platform::com_ptr;
using platform::S_OK;

const std::string kProgid = "TarnSredCableTray.CSredCableTray";

json input(int position, const char* name, const char* description) {
    return {
        {"position", position}, {"name", name}, {"description", description}, {"optionWord", 264}, {"default", 0.0}};
}
json output(const char* name, const char* description) {
    return {{"name", name}, {"description", description}, {"optionWord", 0}};
}
json representation(const char* name, int mask, json outputs) {
    return {{"name", name}, {"description", name}, {"optionWord", 16}, {"aspectMask", mask}, {"outputs", outputs}};
}
json handler(const char* name) {
    return {{"name", name},
            {"description", name},
            {"optionWord", 1},
            {"secondOptionWord", 512},
            {"handlerProgrammaticId", kProgid}};
}

const json kDeclaration = {
    {"name", kProgid},
    {"programmaticId", kProgid},
    {"codeBase", "code base"},
    {"optionWord", 256},
    {"inputs",
     {{{"position", 1}, {"part", true}},
      input(2, "TangentLength1", "Tangent Length1"),
      input(3, "Angle", "Angle"),
      input(4, "SeatToSeat", "Seat To Seat")}},
    {"representations",
     {representation("Physical", 1, {output("PNoz1", "Nozzle 1"), output("PNoz2", "Nozzle 2")}),
      representation("Operation", 64, json::array())}},
    {"aspectHandlers", {handler("Physical"), handler("Operation")}},
};

class ReducerDefinition : public ::testing::Test {
protected:
    void SetUp() override {
        standin::register_host_classes();
        definition = linked_definition();
        const auto connection = standin::make_connection();
        const platform::Bstr codeBase(u"code base");
        ASSERT_EQ(definition->InstanciateDefinition(codeBase.get(), nullptr, connection.get(), entity.put()), S_OK);
    }
    com_ptr<host::IJDUserSymbolServices> definition;
    com_ptr<platform::IDispatch> entity;
};

TEST_F(ReducerDefinition, DeclaresInputsRepresentationsAndHandlers) {
    EXPECT_EQ(standin::describe_json(entity.get()), kDeclaration);
}

TEST_F(ReducerDefinition, DeclaringAgainGivesTheSameDeclaration) {
    auto symbol = entity.as<host::SymbolDefinitionEntity>();
    host::SymbolDefinitionEntity* raw = symbol.get();
    ASSERT_EQ(definition->InitializeSymbolDefinition(&raw), S_OK);
    EXPECT_EQ(standin::describe_json(entity.get()), kDeclaration);
}

TEST_F(ReducerDefinition, NamesItselfAndLeavesOccurrencesAlone) {
    platform::Bstr name;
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
    platform::VARIANT_BOOL edited = platform::VARIANT_TRUE;
    ASSERT_EQ(definition->EditOccurence(&occurrence, nullptr, &edited), S_OK);
    EXPECT_EQ(edited, platform::VARIANT_FALSE);
    EXPECT_EQ(occurrence, entity.get());
}

}  // namespace
}  // namespace sred::test
