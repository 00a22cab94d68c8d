// The symbol the tee-down library declares to the host, read back from the stand-in host's
// definition entity.
#include "standin/definition.h"

#include "CVTDownCableTray.h"
#include "standin/host.h"
#include "tee_down_support.h"

namespace vtdown::test {
namespace {

using platform::com_ptr;

json input(int position, const char* name, const char* description) {
    return {
        {"position", position}, {"name", name}, {"description", description}, {"optionWord", 264}, {"default", 0.0}};
}
json output(const char* name, const char* description) {
    return {{"name", name}, {"description", description}, {"optionWord", 0}};
}

TEST(TeeDownDefinition, DeclaresInputsRepresentationsAndHandlers) {
    standin::register_host_classes();
    com_ptr<host::IJDUserSymbolServices> definition;
    ASSERT_EQ(CreateCVTDownCableTray(host::IJDUserSymbolServices::iid, definition.put_void()), platform::S_OK);
    const auto connection = standin::make_connection();
    com_ptr<platform::IDispatch> entity;
    const platform::Bstr codeBase(u"code base");
    ASSERT_EQ(definition->InstanciateDefinition(codeBase.get(), nullptr, connection.get(), entity.put()),
              platform::S_OK);

    const std::string progid = "TarnVTeeDownCableTray.CVTDownCableTray";
    const auto handler = [&](const char* name) {
        return json{{"name", name},
                    {"description", name},
                    {"optionWord", 1},
                    {"secondOptionWord", 512},
                    {"handlerProgrammaticId", progid}};
    };
    const json expected = {
        {"name", progid},
        {"programmaticId", progid},
        {"codeBase", "code base"},
        {"optionWord", 256},
        {"inputs",
         {{{"position", 1}, {"part", true}},
          input(2, "HeaderLength", "Header Length"),
          input(3, "TeeBranchLength", "Tee Branch Length"),
          input(4, "TangentLength1", "Tangent Length 1"),
          input(5, "TangentLength2", "Tangent Length 2"),
          input(6, "TangentLength3", "Tangent Length 3")}},
        {"representations",
         {{{"name", "Physical"},
           {"description", "Physical"},
           {"optionWord", 16},
           {"aspectMask", 1},
           {"outputs",
            {output("FrontTeeSection", "Front Tee-Section"), output("RearTeeSection", "Rear Tee-Section"),
             output("CurvedSection", "Curved Section"), output("CTTeePort1", "CT Tee Port 1"),
             output("CTTeePort2", "CT Tee Port 2"), output("CTTeePort3", "CT Tee Port 3")}}},
          {{"name", "Operation"},
           {"description", "Operation"},
           {"optionWord", 16},
           {"aspectMask", 64},
           {"outputs", json::array()}}}},
        {"aspectHandlers", {handler("Physical"), handler("Operation")}},
    };
    EXPECT_EQ(mismatch(expected, standin::describe_json(entity.get())), "");

    platform::Bstr name;
    const platform::Variant nothing;
    ASSERT_EQ(definition->GetDefinitionName(&nothing, name.put()), platform::S_OK);
    EXPECT_EQ(name.utf8(), progid);
}

}  // namespace
}  // namespace vtdown::test
