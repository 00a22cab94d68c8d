// The shared library as the host meets it: registered into a registry of its own, described
// from its file, created by its programmatic id through the loader, and drawn end to end.
#include "symbol_testing/library_checks.h"
#include "tee_down_support.h"

namespace vtdown::test {
namespace {

// The path comes from a macro set by the build, so these tests need the built library on disk.
const std::string kLibrary = FITTING_LIBRARY_PATH;

TEST(TeeDownLibrary, DescribesItselfFromItsFile) {
    // Clients bind to a COM class through these identifiers, so a changed one breaks existing
    // registrations even when the code still works. Each class entry pairs a class with its
    // underscore-named interface.
    symbols::test::check_described_from_file(
        kLibrary, {"2.00.0003",
                   "2.00.0003",
                   "TarnVTeeDownCableTray",
                   "{DBEC514B-E618-4C55-8A38-44337B68C253}",
                   "Tovk Veldmark 3D Symbol Vertical Tee Down CableTray v 1.0",
                   {{"CVTDownCableTray", "{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}", "_CVTDownCableTray",
                     "{8FF323A5-B5B3-40A5-8867-703A9F2E36C2}"},
                    {"CPhysical", "{FC0A478F-12E0-45EB-92B4-7120A9C95680}", "_CPhysical",
                     "{8A820F8C-5AA7-43B1-B652-D659E8D2BED6}"},
                    {"COperation", "{0EA5BFAA-5AEE-476D-B073-5B190403AAEA}", "_COperation",
                     "{8F7C637B-8AA8-4149-A383-5902AD657394}"}},
                   {"m_outputcoll", "arrayOfInputs", "arrayOfOutputs"}});
}

TEST(TeeDownLibrary, RegisteredCreatedByItsProgidAndDrawnEndToEnd) {
    // The codes 1, 71, 163 and 199 reach each of the four constructions once. Code 2 further down
    // is accepted by none of them and serves as the failing part.
    symbols::test::check_registered_created_and_drawn(
        {kLibrary,
         "TarnVTeeDownCableTray.CVTDownCableTray",
         {"TarnVTeeDownCableTray.COperation", "TarnVTeeDownCableTray.CPhysical",
          "TarnVTeeDownCableTray.CVTDownCableTray"},
         {1, 71, 163, 199},
         [](std::int32_t code) { return tray_part(code, 0.1, 0.05, 0.01); },
         {0.6, 0.2, 0.05, 0.05, 0.05},
         [](Aspect aspect, std::int32_t code) -> std::size_t {
             // Physical yields two side faces, two walls and three ports. Operation has no ports
             // but gains the top cover, which makes five, and code 199 adds `OperBottomSidePlane`
             // as a sixth.
             return aspect == Aspect::Physical ? 7 : (code == 199 ? 6 : 5);
         },
         tray_part(2, 0.1, 0.05, 0.01),
         {}},
        linked_definition);
}

}  // namespace
}  // namespace vtdown::test
