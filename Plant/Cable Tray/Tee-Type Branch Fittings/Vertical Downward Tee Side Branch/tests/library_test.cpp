// The shared library as the host meets it: registered into a registry of its own, described
// from its file, created by its programmatic id through the loader, and drawn end to end.
#include "side_branch_support.h"
#include "symbol_testing/library_checks.h"

namespace sidebr::test {
namespace {

const std::string kLibrary = FITTING_LIBRARY_PATH;

TEST(SideBranchLibrary, DescribesItselfFromItsFile) {
    symbols::test::ExpectedLibrary library;
    library.fileVersion = "1.00.0002";
    library.productVersion = "1.00.0002";
    library.typeLibrary = "TarnCTVerDownTeeSideBr";
    library.libid = "{7C7DC8A8-333F-4709-849B-AAFADB5F5FBF}";
    library.helpString = "Tovk Veldmark 3D Symbol Vertical Downward Tee Side Branch CableTray v 1.0";
    // name, class id, default interface, its id
    library.classes = {{"CTVDownTSideBr", "{BD4EDF03-0067-4024-8055-8A907E1F7E75}", "_CTVDownTSideBr",
                        "{B487FDB6-BB38-4CEC-89F1-392551CE62E8}"},
                       {"CPhysical", "{0FDA4C93-4ED3-43E8-A33D-0B7A51F1F075}", "_CPhysical",
                        "{F84C0199-D4F0-47D9-A01B-E39603816BBD}"},
                       {"COperation", "{7A799BD1-CC31-44DB-9F5A-61C338D8AEF9}", "_COperation",
                        "{8B3EF050-04CD-4DA7-B398-DA6215C40CAF}"}};
    // This library's type library spells run's first parameter m_OutputColl.
    library.runParameters = {"m_OutputColl", "arrayOfInputs", "arrayOfOutputs"};
    symbols::test::check_described_from_file(kLibrary, library);
}

TEST(SideBranchLibrary, RegisteredCreatedByItsProgidAndDrawnEndToEnd) {
    symbols::test::EndToEnd e;
    e.path = kLibrary;
    e.definitionProgid = "TarnCTVerDownTeeSideBr.CTVDownTSideBr";
    e.progids = {"TarnCTVerDownTeeSideBr.COperation", "TarnCTVerDownTeeSideBr.CPhysical",
                 "TarnCTVerDownTeeSideBr.CTVDownTSideBr"};
    e.codes = {1, 83, 85, 164};
    // T 0.05, port offset 0.01, R 0.2
    e.part = [](std::int32_t code) { return side_part(code, 0.05, 0.01, 0.2); };
    e.inputs = kDefaultInputs;
    e.outputCount = [](Aspect aspect, std::int32_t code) -> std::size_t {
        return aspect == Aspect::Physical ? (code == 164 ? 9 : 11) : (code == 164 ? 8 : 9);
    };
    e.unserved = side_part(84, 0.05, 0.01);
    e.unservedInputs = kDefaultInputs;
    symbols::test::check_registered_created_and_drawn(e, linked_definition);
}

}  // namespace
}  // namespace sidebr::test
