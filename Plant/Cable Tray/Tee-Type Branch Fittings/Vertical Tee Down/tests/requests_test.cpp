// How a request goes: which construction a PDB code selects, what a missing input, a short
// arrayOfOutputs, a port offset that cannot be read, a host failure or a floating-point failure
// do, and how chains pass over curves too short to count. Every request also checks that it
// left no host object alive (tee_down_support.cpp).
#include <limits>

#include "platform/safearray.h"
#include "standin/host_object.h"
#include "standin/output.h"
#include "tee_down_support.h"
#include "symbol_testing/fault_sweep.h"

namespace vtdown::test {
namespace {

using platform::E_FAIL;
using platform::S_OK;

using Names = std::vector<std::string>;
const Names kPhysicalNames{"FrontTeeSection", "RearTeeSection", "CurvedSection", "CurvedSection2",
                           "CTTeePort1",      "CTTeePort2",     "CTTeePort3"};

TEST(TeeDownRequests, CodesUpTo1GoToTheFirstVariant) {
    // Codes 0 and below draw exactly what code 1 draws (the variant's own tangent guard and,
    // in the operation aspect, its own wall name tell it from the outline of code 71).
    for (Aspect aspect : kAspects)
        for (std::int32_t code : {0, -7, -32768}) {
            SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + std::to_string(code));
            const Drawn one = invoke(aspect, tray_part(1, 0.1, 0, 0.01), {});
            const Drawn drawn = invoke(aspect, tray_part(code, 0.1, 0, 0.01), {});
            EXPECT_EQ(drawn.hr, S_OK);
            EXPECT_EQ(drawn.outputs, one.outputs);
            EXPECT_NE(drawn.outputs, invoke(aspect, tray_part(71, 0.1, 0, 0.01), {}).outputs);
        }
}

TEST(TeeDownRequests, CodesNotServedFailWithNothingAdded) {
    // 32768 and -32769 do not fit 16 bits; 32767 fits and is not served.
    for (std::int32_t code :
         {2, 70, 72, 74, 76, 78, 162, 164, 198, 200, 32767, 32768, -32769, std::numeric_limits<std::int32_t>::max()})
        check_fails_in_both_aspects(std::to_string(code),
                                    [&](Aspect aspect) { return invoke(aspect, part_with_code(code), kAllInputs); });
}

TEST(TeeDownRequests, SymbolInputsMissingOrNotNumbersFailBeforeAnyOutput) {
    struct Case {
        const char* what;
        std::int32_t code;
        Inputs inputs;  // short of what the code reads, or with a text where it reads a number
    };
    const Case cases[] = {
        {"73 with no inputs", 73, {}},
        {"73 without element 6", 73, {0, 0, 0.05, 0.05}},
        {"73 with a text in element 6", 73, {0, 0, 0.05, 0.05, u"x"}},
        {"75 with no inputs", 75, {}},
        {"75 without element 3", 75, {0.6}},
        {"75 with a text in element 3", 75, {0.6, u"x"}},
        {"77 without element 4", 77, {0.6, 0.2}},
        {"77 without element 6", 77, {0.6, 0.2, 0.05, 0.05}},
        {"77 with a text in element 2", 77, {u"x", 0.2, 0.05, 0.05, 0.05}},
        {"77 with a text in element 4", 77, {0.6, 0.2, u"x", 0.05, 0.05}},
        {"199 without element 3", 199, {0.6}},
        {"199 with a text in element 3", 199, {0.6, u"x"}},
    };
    for (const Case& c : cases)
        check_fails_in_both_aspects(c.what,
                                    [&](Aspect aspect) { return invoke(aspect, part_with_code(c.code), c.inputs); });
}

TEST(TeeDownRequests, CodesReadOnlyTheInputsTheyUse) {
    // 71, 163 and the codes up to 1 read no input; 73 reads elements 4 to 6 only, 75 elements 2
    // and 3 only, 199 element 3 only: an element they do not read may be missing, or a text.
    const Inputs texts{u"x", u"x", u"x", u"x", u"x"};
    const std::pair<std::int32_t, Inputs> cases[] = {
        {71, {}},
        {71, texts},
        {163, {}},
        {163, texts},
        {1, {}},
        {1, texts},
        {73, {u"x", u"x", 0.05, 0.05, 0.05}},
        {75, {0.6, 0.2}},
        {75, {0.6, 0.2, u"x", u"x", u"x"}},
        {199, {0, 0.2}},
        {199, {u"x", 0.2, u"x", u"x", u"x"}},
    };
    for (Aspect aspect : kAspects)
        for (const auto& [code, inputs] : cases) {
            SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + std::to_string(code));
            const Drawn drawn = invoke(aspect, part_with_code(code), inputs);
            EXPECT_EQ(drawn.hr, S_OK);
            EXPECT_EQ(drawn.outputs, invoke(aspect, part_with_code(code), kAllInputs).outputs);
        }
}

// Each construction reads the part and the symbol inputs in its own order: a read that fails
// (or an input that is missing) ends the request before the reads after it.
TEST(TeeDownRequests, ReadsComeInTheirOrder) {
    struct Case {
        const char* what;
        std::int32_t code;
        Inputs inputs;
        const char* failing;  // the member whose call fails (nullptr: none; a short input list fails)
        int nth;
        const char* counted;  // a member called afterwards, if at all
        std::int64_t calls;   // its calls in the request
    };
    const Case cases[] = {
        {"71: the bend radius, then the tangent", 71, {}, "PartBendRadius", 1, "PartTangentLength", 0},
        {"73: elements 4 to 6, then the bend radius", 73, {0, 0, 0.05}, nullptr, 0, "PartBendRadius", 0},
        {"73 reads no tangent of the part", 73, kAllInputs, nullptr, 0, "PartTangentLength", 0},
        {"75: elements 2 and 3, then the tangent", 75, {0.6}, nullptr, 0, "PartTangentLength", 0},
        {"75 reads no bend radius", 75, kAllInputs, nullptr, 0, "PartBendRadius", 0},
        {"77 reads no bend radius", 77, kAllInputs, nullptr, 0, "PartBendRadius", 0},
        {"77 reads no tangent of the part", 77, kAllInputs, nullptr, 0, "PartTangentLength", 0},
        // run reads the code again once the sixteen straight edges exist, before any bend.
        {"71: the code again after the straight edges", 71, {}, "LineFromEndpoints", 16, "PdbCode", 1},
        {"71: the bends after the code again", 71, {}, "PdbCode", 2, "ArcAroundCentre", 0},
        {"71: all straight edges before the code again", 71, {}, "PdbCode", 2, "LineFromEndpoints", 16},
        // run reads port 1 and the offset before it hands the request on; the variants read
        // them again.
        {"up to 1: the bend radius, then the tangent", 1, {}, "PartBendRadius", 1, "PartTangentLength", 0},
        {"up to 1: the tangent, then the offset", 1, {}, "PartTangentLength", 1, "PartPortOffset", 1},
        {"up to 1: the offset, then port 1", 1, {}, "PortWidth", 2, "PartPortOffset", 2},
        {"163: port 1, then the bend radius", 163, {}, "PortWidth", 2, "PartBendRadius", 0},
        {"163: the bend radius, then the tangent", 163, {}, "PartBendRadius", 1, "PartTangentLength", 0},
        {"163: the tangent, then the offset", 163, {}, "PartTangentLength", 1, "PartPortOffset", 1},
        {"199: port 1, then the branch length", 199, {0}, nullptr, 0, "PortWidth", 2},
        {"199: the branch length, then the offset", 199, {0}, nullptr, 0, "PartPortOffset", 1},
        {"199 reads neither bend radius nor tangent", 199, kAllInputs, nullptr, 0, "PartBendRadius", 0},
    };
    for (Aspect aspect : kAspects)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + c.what);
            standin::clear_faults();
            if (c.failing) standin::fail_call(c.failing, c.nth);
            invoke(aspect, part_with_code(c.code), c.inputs);
            EXPECT_EQ(standin::calls_made(c.counted), c.calls);
            standin::clear_faults();
        }
}

// An arrayOfInputs that is no array, has no element 1, or whose element 1 is no catalog part
// fails the request before anything is drawn.
TEST(TeeDownRequests, AnInputArrayWithoutAPartFails) {
    for (const auto& [what, makeInputs] : symbols::test::input_arrays_without_a_part())
        check_fails_in_both_aspects(what, [&, &makeInputs = makeInputs](Aspect aspect) {
            return run_with_input_array(aspect, part_with_code(71), makeInputs, {});
        });
}

TEST(TeeDownRequests, PhysicalNamesComeFromArrayOfOutputsByPosition) {
    struct Case {
        const char* what;
        std::int32_t code;
        std::vector<std::u16string> given;
        platform::HRESULT hr;
        Names added;
    };
    const std::vector<std::u16string> five{u"FrontTeeSection", u"RearTeeSection", u"CurvedSection", u"CTTeePort1",
                                           u"CTTeePort2"};
    const std::vector<std::u16string> others{u"a", u"b", u"c", u"d", u"e", u"f", u"g"};
    const Names fiveAdded{"FrontTeeSection", "RearTeeSection", "CurvedSection",
                          "CurvedSection2",  "CTTeePort1",     "CTTeePort2"};
    const Names othersAdded{"a", "b", "c", "CurvedSection2", "d", "e", "f"};
    const Case cases[] = {
        {"71, five names: port 3 is made and not added", 71, five, E_FAIL, fiveAdded},
        {"1, five names", 1, five, E_FAIL, fiveAdded},
        {"163, five names", 163, five, E_FAIL, fiveAdded},
        {"71, other strings; the seventh is not used", 71, others, S_OK, othersAdded},
        {"163, other strings", 163, others, S_OK, othersAdded},
        {"71, no names: the front face is made and not added", 71, {}, E_FAIL, {}},
        {"199 names its outputs itself", 199, {}, S_OK, kPhysicalNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::clear_faults();
        const Drawn drawn = run_with_outputs(Aspect::Physical, part_with_code(c.code), kAllInputs, c.given);
        EXPECT_EQ(drawn.hr, c.hr);
        EXPECT_EQ(drawn.names(), c.added);
        if (c.given.size() == 5) {
            EXPECT_EQ(standin::calls_made("CreateCableTrayNozzleFromPart"), 3);
        }
    }
}

TEST(TeeDownRequests, APortOffsetThatCannotBeReadIsZero) {
    for (std::int32_t code : {1, 71, 163, 199}) {
        SCOPED_TRACE(code);
        const Drawn without = invoke(Aspect::Physical, tray_part(code, 0.1, 0.05, std::nullopt), kAllInputs);
        // `run` reads it, and then the variant it hands the request to.
        const Drawn unreadable =
            with_port_offset_unreadable(2, [&] { return invoke(Aspect::Physical, part_with_code(code), kAllInputs); });
        EXPECT_EQ(unreadable.hr, S_OK);
        EXPECT_EQ(unreadable.outputs, without.outputs);
        EXPECT_NE(unreadable.outputs, invoke(Aspect::Physical, part_with_code(code), kAllInputs).outputs);
    }
}

TEST(TeeDownRequests, AHostFailureKeepsWhatWasAdded) {
    symbols::test::check_host_failures(
        {
            // The first variant adds its front face before it makes any rear edge (eight lines each).
            {"1: a rear edge", Aspect::Physical, 1, "LineFromEndpoints", 9, {"FrontTeeSection"}},
            {"0: a rear edge", Aspect::Operation, 0, "LineFromEndpoints", 9, {"OperFrontTeeSection"}},
            // run makes every edge first.
            {"71: a rear edge", Aspect::Physical, 71, "LineFromEndpoints", 9, {}},
            {"71: the PDB code read again", Aspect::Physical, 71, "PdbCode", 2, {}},
            {"71: the cover",
             Aspect::Operation,
             71,
             "PolylineFromPoints",
             1,
             {"OperFrontTeeSection", "OperRearTeeSection", "OperCurvedSection", "OperCurvedSection2"}},
            {"0: the cover",
             Aspect::Operation,
             0,
             "PolylineFromPoints",
             1,
             {"OperFrontTeeSection", "OperRearTeeSection", "OperCurvedSection1", "OperCurvedSection2"}},
            {"163: the second intersection", Aspect::Physical, 163, "IntersectWith", 2, {}},
            {"163: reading the outline back",
             Aspect::Operation,
             163,
             "GetPoints",
             1,
             {"OperVerticalBranch1", "OperVerticalBranch2"}},
            {"199: port 2",
             Aspect::Physical,
             199,
             "CreateCableTrayNozzleFromPart",
             2,
             {"FrontTeeSection", "RearTeeSection", "CurvedSection", "CurvedSection2", "CTTeePort1"}},
            // Chaining the face moves its ten edges first.
            {"199: the moved face", Aspect::Operation, 199, "Transform", 11, {"OperFrontTeeSection"}},
        },
        [](Aspect aspect, std::int32_t code) { return invoke(aspect, part_with_code(code), kAllInputs); });
}

TEST(TeeDownRequests, FloatingPointFailuresFailTheRequest) {
    const double huge = std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::int32_t code;
        double R, T;
        Inputs inputs;
    };
    const Case cases[] = {
        {"71: a leg longer than any double", 71, huge, huge, {}},
        {"73: a tangent that is not a number", 73, 0.1, 0.05, {0, 0, nan, 0.05, 0.05}},
        {"199: a branch longer than any double", 199, 0, 0, {0, huge}},
        {"1: a tangent that is not a number", 1, 0.1, nan, {}},
        {"163: a bend radius that is not a number", 163, nan, 0.05, {}},
    };
    for (const Case& c : cases)
        check_fails_in_both_aspects(
            c.what, [&](Aspect aspect) { return invoke(aspect, tray_part(c.code, c.R, c.T, 0.01), c.inputs); });
}

// The filleted constructions delete the chains that bound their two side faces once the planes
// hold them, and no other object; the constructions of codes 163 and 199 delete nothing.
TEST(TeeDownRequests, OnlyTheSideFacesBoundariesAreDeleted) {
    const std::pair<std::int32_t, std::int64_t> cases[] = {{1, 2},  {71, 2},  {73, 2}, {75, 2},
                                                            {77, 2}, {163, 0}, {199, 0}};
    for (Aspect aspect : kAspects)
        for (const auto& [code, deletions] : cases) {
            SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + std::to_string(code));
            const Drawn drawn = invoke(aspect, part_with_code(code), kAllInputs);
            ASSERT_EQ(drawn.hr, S_OK);
            EXPECT_EQ(drawn.deletions, deletions);
        }
}

// A curve whose ends lie closer than 1e-7 is left out of its chain, and the chain goes on.
TEST(TeeDownRequests, ChainsPassOverCurvesTooShortToCount) {
    auto withoutPort1 = tray_part(71, 0.1, 0.05, std::nullopt);
    withoutPort1.ports.erase(1);
    struct Case {
        const char* what;
        Aspect aspect;
        standin::PartDescription part;
        Inputs inputs;
        std::size_t face, port1Wall, port2Wall;  // curves in the front face's chain and the walls'
        std::size_t outputs;                     // all go to the host, empty chains included
    };
    const Case cases[] = {
        // Port 1's face stays at T1 + R + D/2 while its bend starts R + D/2 out: F9 has no length.
        {"73 with TangentLength1 = 0",
         Aspect::Physical,
         tray_part(73, 0.1, 0.05, std::nullopt),
         {0, 0, 0, 0.05, 0.05},
         9,
         2,
         3,
         7},
        // T = 5e-8 is not replaced: every straight is shorter than the tolerance.
        {"1 with T = 5e-8", Aspect::Physical, tray_part(1, 0.1, 5e-8, std::nullopt), {}, 6, 1, 1, 7},
        // W = D = 0: the three end faces have no length (the envelope, as the host makes no
        // port that the part does not have).
        {"71 with no port 1", Aspect::Operation, withoutPort1, {}, 7, 3, 3, 5},
        // B = 0: V2 to V5 coincide, and V6 to V9; the face keeps its four edges of length D, the
        // walls' chains are empty, and so is the edge under "OperBottomSidePlane".
        {"199 with B = 0", Aspect::Physical, part_with_code(199), {0, 0}, 4, 0, 0, 7},
        {"199 with B = 0", Aspect::Operation, part_with_code(199), {0, 0}, 4, 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Drawn drawn = invoke(c.aspect, c.part, c.inputs);
        ASSERT_EQ(drawn.hr, S_OK);
        const json& outputs = drawn.outputs;
        ASSERT_EQ(outputs.size(), c.outputs);
        EXPECT_EQ(outputs[0]["boundary"]["curves"].size(), c.face);
        EXPECT_EQ(outputs[1]["boundary"]["curves"].size(), c.face);
        EXPECT_EQ(outputs[2]["curve"]["curves"].size(), c.port1Wall);
        EXPECT_EQ(outputs[3]["curve"]["curves"].size(), c.port2Wall);
    }
}

}  // namespace

// Every host call of every request failing in turn, for each code served in both aspects,
// and of InstanciateDefinition.
TEST(TeeDownRequests, EveryHostCallThatFailsFailsTheRequestCleanly) {
    for (const Aspect aspect : kAspects) {
        for (const std::int32_t code : {1, 0, 71, 73, 75, 77, 163, 199}) {
            SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + std::to_string(code));
            const auto request = [&] { return invoke(aspect, part_with_code(code), kAllInputs); };
            EXPECT_GT(symbols::test::sweep_host_failures(request), 0);
        }
    }
    EXPECT_GT(symbols::test::sweep_instanciate_failures(linked_definition), 0);
}

}  // namespace vtdown::test
