// The symbol the side-branch library declares to the host, read back from the stand-in host's
// definition entity.
#include "standin/definition.h"

#include "CTVDownTSideBr.h"
#include "side_branch_support.h"

namespace sidebr::test {
namespace {

using platform::com_ptr;

json input(int position, const char* name, const char* description, double value) {
    return {
        {"position", position}, {"name", name}, {"description", description}, {"optionWord", 264}, {"default", value}};
}
json output(const char* name, const char* description) {
    return {{"name", name}, {"description", description}, {"optionWord", 0}};
}

TEST(SideBranchDefinition, DeclaresInputsRepresentationsAndHandlers) {
    const auto definition = linked_definition();
    const auto connection = standin::make_connection();
    com_ptr<platform::IDispatch> entity;
    const platform::Bstr codeBase(u"code base");
    ASSERT_EQ(definition->InstanciateDefinition(codeBase.get(), nullptr, connection.get(), entity.put()),
              platform::S_OK);

    const std::string progid = "TarnCTVerDownTeeSideBr.CTVDownTSideBr";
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
          input(2, "HeaderLength", "Length of the header", 0.7),
          input(3, "TeeBranchLength", "Tee Branch Length", 0.36),
          input(4, "TangentLength1", "Tangent Length 1", 0.0),
          input(5, "TangentLength2", "Tangent Length 2", 0.0),
          input(6, "TangentLength3", "Tangent Length 3", 0.0)}},
        {"representations",
         {{{"name", "Physical"},
           {"description", "Physical"},
           {"optionWord", 16},
           {"aspectMask", 1},
           {"outputs",
            {output("HeaderSideSurface", "Header Side Surface"),
             output("BranchBase", "Branch Base surface at the back"),
             output("LeftInclinedSurface", "Left Inclined Surface"),
             output("RightInclinedSurface", "Right Inclined Surface"),
             output("FrontInclinedSurface", "Front Inclined Surface"), output("TangentPort3", "Tangent Port 3"),
             output("CTPort1", "Cable Tray Port 1"), output("CTPort2", "Cable Tray Port 2"),
             output("CTPort3", "Cable Tray Port 3")}}},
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
}  // namespace sidebr::test
