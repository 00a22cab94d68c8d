// The shared library as the host meets it: registered into a registry of its own, described
// from its file, created by its programmatic id through the loader, and drawn end to end.
#include "symbol_testing/library_checks.h"
#include "tee_down_support.h"

namespace vtdown::test {
namespace {

// The path comes from a macro set by the build, so these tests need the built library on disk.
const std::string kLibrary = FITTING_LIBRARY_PATH;

TEST(TeeDownLibrary, DescribesItselfFromItsFile) {
    symbols::test::ExpectedLibrary library;
    library.fileVersion = "2.00.0003";
    library.productVersion = "2.00.0003";
    library.typeLibrary = "TarnVTeeDownCableTray";
    library.libid = "{DBEC514B-E618-4C55-8A38-44337B68C253}";
    library.helpString = "Tovk Veldmark 3D Symbol Vertical Tee Down CableTray v 1.0";
    // name, class id, default interface, its id
    library.classes = {{"CVTDownCableTray", "{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}", "_CVTDownCableTray",
                        "{8FF323A5-B5B3-40A5-8867-703A9F2E36C2}"},
                       {"CPhysical", "{FC0A478F-12E0-45EB-92B4-7120A9C95680}", "_CPhysical",
                        "{8A820F8C-5AA7-43B1-B652-D659E8D2BED6}"},
                       {"COperation", "{0EA5BFAA-5AEE-476D-B073-5B190403AAEA}", "_COperation",
                        "{8F7C637B-8AA8-4149-A383-5902AD657394}"}};
    library.runParameters = {"m_outputcoll", "arrayOfInputs", "arrayOfOutputs"};
    symbols::test::check_described_from_file(kLibrary, library);
}

TEST(TeeDownLibrary, RegisteredCreatedByItsProgidAndDrawnEndToEnd) {
    symbols::test::EndToEnd e;
    e.path = kLibrary;
    e.definitionProgid = "TarnVTeeDownCableTray.CVTDownCableTray";
    e.progids = {"TarnVTeeDownCableTray.COperation", "TarnVTeeDownCableTray.CPhysical",
                 "TarnVTeeDownCableTray.CVTDownCableTray"};
    e.codes = {1, 71, 163, 199};
    e.part = part_with_code;
    e.inputs = kAllInputs;
    e.outputCount = [](Aspect aspect, std::int32_t code) -> std::size_t {
        return aspect == Aspect::Physical ? 7 : (code == 199 ? 6 : 5);
    };
    e.unserved = part_with_code(2);
    e.unservedInputs = {};  // the part alone
    symbols::test::check_registered_created_and_drawn(e, linked_definition);
}

}  // namespace
}  // namespace vtdown::test
