// The shared library as the host meets it: described from its file, registered into a registry
// of its own, created by its programmatic id through the loader and drawn end to end.
#include "reducer_support.h"
#include "symbol_testing/library_checks.h"

namespace sred::test {
namespace {

const std::string kLibrary = FITTING_LIBRARY_PATH;

TEST(ReducerLibrary, DescribesItselfFromItsFile) {
    symbols::test::ExpectedLibrary library;
    library.fileVersion = "1.00.0003";
    library.productVersion = "1.00.0003";
    library.typeLibrary = "TarnSredCableTray";
    library.libid = "{088480A7-52DB-47A7-94F6-3440389557AD}";
    library.helpString = "Tovk Veldmark 3D Symbol Reducer Concentric CableTray v 1.0";
    // name, class id, default interface, its id
    library.classes = {{"CSredCableTray", "{3241C991-E00B-4285-B5F6-4FCF4BE8F189}", "_CSredCableTray",
                        "{DFC6539E-7AA4-4EC4-8426-65D9F8B52DC3}"},
                       {"CPhysical", "{C8238527-6467-4899-9FF4-0B6711DC621A}", "_CPhysical",
                        "{15709FF0-719A-49D9-A444-5361253F3486}"},
                       {"COperation", "{D3AC5C9D-9623-4908-A738-17F27AF52493}", "_COperation",
                        "{99BD5C6B-27FC-49C7-9D18-5A079B750C27}"}};
    library.runParameters = {"m_OutputColl", "arrayOfInputs", "arrayOfOutputs"};
    symbols::test::check_described_from_file(kLibrary, library);
}

TEST(ReducerLibrary, RegisteredCreatedByItsProgidAndDrawnEndToEnd) {
    symbols::test::EndToEnd e;
    e.path = kLibrary;
    e.definitionProgid = "TarnSredCableTray.CSredCableTray";
    e.progids = {"TarnSredCableTray.COperation", "TarnSredCableTray.CPhysical", "TarnSredCableTray.CSredCableTray"};
    e.codes = {1, 170, 171, 175, 219, 239};
    // L 2, T 0.3, port offset 0.05
    e.part = [](std::int32_t code) { return reducer_part(code, 2, 0.3, 0.05); };
    e.inputs = inputs(0.5, 0.3, 1);  // TangentLength1, Angle, SeatToSeat
    e.outputCount = [](Aspect aspect, std::int32_t code) -> std::size_t {
        return aspect == Aspect::Physical ? 5 : (code == 239 ? 2 : code <= 170 ? 3 : 6);
    };
    e.unserved = reducer_part(172, 2, 0.3, 0.05);
    e.unservedInputs = e.inputs;
    symbols::test::check_registered_created_and_drawn(e, linked_definition);
}

}  // namespace
}  // namespace sred::test
