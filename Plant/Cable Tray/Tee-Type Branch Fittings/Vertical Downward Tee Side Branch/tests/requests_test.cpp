// How a request goes: which construction a PDB code selects, what a missing input, a short
// arrayOfOutputs, a sweep of more or fewer surfaces, a port offset that cannot be read, a host
// failure or a floating-point failure do. Every request also checks that it left no host object
// alive (side_branch_support.cpp).
#include <limits>

#include "platform/safearray.h"
#include "side_branch_support.h"
#include "standin/host_object.h"
#include "standin/output.h"
#include "symbol_testing/fault_sweep.h"

namespace sidebr::test {
namespace {

using platform::E_FAIL;
using platform::S_OK;
using Names = std::vector<std::string>;

std::string traced(Aspect aspect, const std::string& what) { return std::string(aspect_name(aspect)) + ": " + what; }

// A part every construction draws from.
standin::PartDescription part_with_code(std::int32_t code) { return side_part(code, 0.05, 0.01, 0.2); }

const Names kPhysicalNames{"HeaderSideSurface",
                           "BottomSurfacePort1",
                           "BottomSurfacePort2",
                           "BranchBase",
                           "LeftInclinedSurface",
                           "RightInclinedSurface",
                           "FrontInclinedSurface",
                           "TangentPort3",
                           "CTPort1",
                           "CTPort2",
                           "CTPort3"};
const std::vector<std::u16string> kDeclared{u"HeaderSideSurface",
                                            u"BranchBase",
                                            u"LeftInclinedSurface",
                                            u"RightInclinedSurface",
                                            u"FrontInclinedSurface",
                                            u"TangentPort3",
                                            u"CTPort1",
                                            u"CTPort2",
                                            u"CTPort3"};
// The first `count` elements of a list of names.
template <class Name>
std::vector<Name> first(const std::vector<Name>& names, std::size_t count) {
    return {names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(SideBranchRequests, CodesUpTo1DrawWhat83Draws) {
    for (Aspect aspect : kAspects)
        for (std::int32_t code : {1, 0, -5, -32768}) {
            SCOPED_TRACE(traced(aspect, std::to_string(code)));
            const Drawn drawn = invoke(aspect, part_with_code(code));
            EXPECT_EQ(drawn.hr, S_OK);
            EXPECT_EQ(drawn.outputs, invoke(aspect, part_with_code(83)).outputs);
        }
}

TEST(SideBranchRequests, CodesNotServedFailWithNothingAdded) {
    // 32768, -32769 and 65536 + 83 do not fit 16 bits; 32767 fits and is not served.
    for (std::int32_t code : {2, 82, 84, 86, 163, 165, 32767, 32768, -32769, 65536 + 83, 65536 + 164,
                              std::numeric_limits<std::int32_t>::max()})
        check_fails_in_both_aspects(std::to_string(code),
                                    [&](Aspect aspect) { return invoke(aspect, part_with_code(code)); });
}

TEST(SideBranchRequests, InputsThatAreMissingOrNotNumbersFailBeforeAnyOutput) {
    struct Case {
        const char* what;
        std::int32_t code;
        Inputs inputs;
    };
    const Case cases[] = {
        {"85 without TangentLength3", 85, {0.7, 0.36, 0.05, 0.05}},
        {"83 without TeeBranchLength", 83, {0.7}},
        {"164 reads both lengths too", 164, {0.7}},
        {"83 with a HeaderLength that is not a number", 83, {u"long", 0.36}},
        {"85 with a TangentLength2 that is not a number", 85, {0.7, 0.36, 0.05, u"short", 0.05}},
    };
    for (const Case& c : cases)
        check_fails_in_both_aspects(c.what,
                                    [&](Aspect aspect) { return invoke(aspect, part_with_code(c.code), c.inputs); });
}

TEST(SideBranchRequests, CodesReadOnlyTheInputsTheyUse) {
    // 83 and 164 need the two lengths only; 164 draws the same whatever they are.
    const std::pair<std::int32_t, Inputs> cases[] = {{83, {0.7, 0.36}}, {164, {0.7, 0.36}}, {164, {5.0, -2.0}}};
    for (Aspect aspect : kAspects)
        for (const auto& [code, inputs] : cases) {
            SCOPED_TRACE(traced(aspect, std::to_string(code)));
            const Drawn drawn = invoke(aspect, part_with_code(code), inputs);
            EXPECT_EQ(drawn.hr, S_OK);
            EXPECT_EQ(drawn.outputs, invoke(aspect, part_with_code(code)).outputs);
        }
}

// Each construction reads the inputs and the part in its own order: a read that fails (or an
// input that is missing) ends the request before the reads after it.
TEST(SideBranchRequests, ReadsComeInTheirOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::int32_t code;
        Inputs inputs;
        const char* failing;  // the member whose call fails (nullptr: none; a short input list fails)
        int nth;
        const char* counted;  // a member called afterwards, if at all
        std::int64_t calls;   // its calls in the request
        double T = 0.05;      // the part's tangent length
    };
    const Case cases[] = {
        {"the two lengths before the code", 83, {0.7}, nullptr, 0, "PdbCode", 0},
        {"164: the two lengths before the code", 164, {0.7}, nullptr, 0, "PdbCode", 0},
        {"the code before the offset", 83, kDefaultInputs, "PdbCode", 1, "PartPortOffset", 0},
        {"the offset before the tangent", 83, kDefaultInputs, "PartTangentLength", 1, "PartPortOffset", 1},
        {"the tangent before port 1", 83, kDefaultInputs, "PartTangentLength", 1, "PortAt", 0},
        {"85: the offset before elements 4 to 6", 85, {0.7, 0.36}, nullptr, 0, "PartPortOffset", 1},
        {"85: elements 4 to 6 before port 1", 85, {0.7, 0.36}, nullptr, 0, "PortAt", 0},
        {"85 reads no tangent of the part", 85, kDefaultInputs, nullptr, 0, "PartTangentLength", 0},
        // The guard's comparison with a tangent that is not a number fails at the next guard.
        {"the tangents are guarded before port 1", 83, kDefaultInputs, nullptr, 0, "PortAt", 0, nan},
        {"port 1 before port 3", 83, kDefaultInputs, "PortWidth", 1, "PortAt", 1},
        // run reads the code and the offset before it hands code 164 on; the variant reads port
        // 1, the bend radius, the tangent and the offset again, in this order, and not the code.
        {"164: run's offset before the variant's port 1", 164, kDefaultInputs, "PortWidth", 1, "PartPortOffset", 1},
        {"164: port 1 before the bend radius", 164, kDefaultInputs, "PortWidth", 1, "PartBendRadius", 0},
        {"164: the bend radius before the tangent", 164, kDefaultInputs, "PartBendRadius", 1, "PartTangentLength", 0},
        {"164: the tangent before the variant's offset", 164, kDefaultInputs, "PartTangentLength", 1,
         "PartPortOffset", 1},
        {"164: the variant reads the offset again", 164, kDefaultInputs, nullptr, 0, "PartPortOffset", 2},
        {"164: the variant reads the code no more", 164, kDefaultInputs, nullptr, 0, "PdbCode", 1},
        {"164 reads port 1 alone", 164, kDefaultInputs, nullptr, 0, "PortAt", 1},
    };
    for (Aspect aspect : kAspects)
        for (const Case& c : cases) {
            SCOPED_TRACE(traced(aspect, c.what));
            standin::clear_faults();
            if (c.failing) standin::fail_call(c.failing, c.nth);
            invoke(aspect, side_part(c.code, c.T, 0.01, 0.2), c.inputs);
            EXPECT_EQ(standin::calls_made(c.counted), c.calls);
            standin::clear_faults();
        }
}

// An arrayOfInputs that is no array, has no element 1, or whose element 1 is no catalog part
// fails the request before anything is drawn.
TEST(SideBranchRequests, AnInputArrayWithoutAPartFails) {
    for (std::int32_t code : {83, 164})
        for (const auto& [what, makeInputs] : symbols::test::input_arrays_without_a_part())
            check_fails_in_both_aspects(std::to_string(code) + ": " + what,
                                        [&, &makeInputs = makeInputs](Aspect aspect) {
                                            return run_with_input_array(aspect, part_with_code(code), makeInputs, {});
                                        });
}

TEST(SideBranchRequests, PhysicalNamesComeFromArrayOfOutputsByPosition) {
    struct Case {
        const char* what;
        std::int32_t code;
        std::vector<std::u16string> given;
        platform::HRESULT hr;
        Names added;
        int portsMade;
    };
    const Case cases[] = {
        {"83, eight names: port 3 is made and not added", 83, first(kDeclared, 8), E_FAIL, first(kPhysicalNames, 10),
         3},
        {"164, six names: port 1 is made and not added",
         164,
         first(kDeclared, 6),
         E_FAIL,
         {"HeaderSideSurface", "BranchBase", "LeftInclinedSurface", "RightInclinedSurface", "FrontInclinedSurface",
          "TangentPort3"},
         1},
        {"83, no names: the header wall is made and not added", 83, {}, E_FAIL, {}, 0},
        {"83, other strings; the tenth is not used",
         83,
         {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"},
         S_OK,
         {"a", "BottomSurfacePort1", "BottomSurfacePort2", "b", "c", "d", "e", "f", "g", "h", "i"},
         3},
        {"164, other strings",
         164,
         {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i"},
         S_OK,
         {"a", "b", "c", "d", "e", "f", "g", "h", "i"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::clear_faults();
        const Drawn drawn = run_with_outputs(Aspect::Physical, part_with_code(c.code), kDefaultInputs, c.given);
        EXPECT_EQ(drawn.hr, c.hr);
        EXPECT_EQ(drawn.names(), c.added);
        EXPECT_EQ(standin::calls_made("CreateCableTrayNozzleFromPart"), c.portsMade);
    }
}

TEST(SideBranchRequests, OperationNamesNeitherReadNorNeedArrayOfOutputs) {
    for (std::int32_t code : {83, 85, 164}) {
        SCOPED_TRACE(code);
        const Drawn named = run_with_outputs(Aspect::Operation, part_with_code(code), kDefaultInputs, kDeclared);
        EXPECT_EQ(named.hr, S_OK);
        EXPECT_EQ(named.outputs, invoke(Aspect::Operation, part_with_code(code)).outputs);
    }
}

TEST(SideBranchRequests, EachSurfaceOfTheSweepTakesAName) {
    struct Case {
        Aspect aspect;
        int members;
        platform::HRESULT hr;
        Names added;
    };
    const Case cases[] = {
        // Every later declared name moves one place up; port 3 is added as "CTPort2".
        {Aspect::Physical,
         0,
         S_OK,
         {"BottomSurfacePort1", "BottomSurfacePort2", "HeaderSideSurface", "BranchBase", "LeftInclinedSurface",
          "RightInclinedSurface", "FrontInclinedSurface", "TangentPort3", "CTPort1", "CTPort2"}},
        // Port 2 is added as "CTPort3"; port 3 finds no name left.
        {Aspect::Physical,
         2,
         E_FAIL,
         {"HeaderSideSurface", "BranchBase", "BottomSurfacePort1", "BottomSurfacePort2", "LeftInclinedSurface",
          "RightInclinedSurface", "FrontInclinedSurface", "TangentPort3", "CTPort1", "CTPort2", "CTPort3"}},
        {Aspect::Physical, SweepReturns::kNoList, E_FAIL, {}},
        {Aspect::Operation,
         0,
         S_OK,
         {"OprBottomSurfacePort1", "OprBottomSurfacePort2", "OprBranchBase", "OprLeftInclSurf", "OprRightInclsurf",
          "OprFrontInclSurf", "OprTangent3", "OprTopSurf"}},
        {Aspect::Operation,
         2,
         S_OK,
         {"OprHsideSurf", "OprHsideSurf", "OprBottomSurfacePort1", "OprBottomSurfacePort2", "OprBranchBase",
          "OprLeftInclSurf", "OprRightInclsurf", "OprFrontInclSurf", "OprTangent3", "OprTopSurf"}},
        {Aspect::Operation, SweepReturns::kNoList, E_FAIL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(traced(c.aspect, std::to_string(c.members) + " surfaces"));
        const SweepReturns sweep(c.members);
        const Drawn drawn = invoke(c.aspect, part_with_code(83));
        EXPECT_EQ(drawn.hr, c.hr);
        EXPECT_EQ(drawn.names(), c.added);
    }
}

TEST(SideBranchRequests, APortOffsetThatCannotBeReadIsZero) {
    for (Aspect aspect : kAspects)
        for (std::int32_t code : {83, 164}) {
            SCOPED_TRACE(traced(aspect, std::to_string(code)));
            auto without = part_with_code(code);
            without.port_offset.reset();
            const Drawn atFaces = invoke(aspect, without);
            EXPECT_EQ(atFaces.hr, S_OK);
            // `run` reads it, and code 164's variant reads it again.
            const Drawn unreadable =
                with_port_offset_unreadable(2, [&] { return invoke(aspect, part_with_code(code)); });
            EXPECT_EQ(unreadable.hr, S_OK);
            EXPECT_EQ(unreadable.outputs, atFaces.outputs);
            // The ports move with the offset; the envelope has none and stays as it is.
            const Drawn withOffset = invoke(aspect, part_with_code(code));
            if (aspect == Aspect::Physical)
                EXPECT_NE(withOffset.outputs, atFaces.outputs);
            else
                EXPECT_EQ(withOffset.outputs, atFaces.outputs);
        }
}

TEST(SideBranchRequests, AHostFailureKeepsWhatWasAdded) {
    symbols::test::check_host_failures(
        {
            {"83: the PDB code", Aspect::Physical, 83, "PdbCode", 1, {}},
            {"164: the PDB code", Aspect::Operation, 164, "PdbCode", 1, {}},
            {"83: the tangent length", Aspect::Physical, 83, "PartTangentLength", 1, {}},
            {"83: port 3's section", Aspect::Physical, 83, "PortAt", 2, {}},
            {"83: the list of swept surfaces", Aspect::Physical, 83, "Item", 1, {}},
            {"83: the back face",
             Aspect::Physical,
             83,
             "PlaneFromPoints",
             3,
             {"HeaderSideSurface", "BottomSurfacePort1", "BottomSurfacePort2"}},
            {"83: the branch tangent's walls",
             Aspect::Physical,
             83,
             "ProjectCurve",
             1,
             {"HeaderSideSurface", "BottomSurfacePort1", "BottomSurfacePort2", "BranchBase", "LeftInclinedSurface",
              "RightInclinedSurface", "FrontInclinedSurface"}},
            {"83: port 2", Aspect::Physical, 83, "CreateCableTrayNozzleFromPart", 2, first(kPhysicalNames, 9)},
            {"0: the cover",
             Aspect::Operation,
             0,
             "RuledSurfaceBetween",
             1,
             {"OprHsideSurf", "OprBottomSurfacePort1", "OprBottomSurfacePort2", "OprBranchBase", "OprLeftInclSurf",
              "OprRightInclsurf", "OprFrontInclSurf", "OprTangent3"}},
            {"164: the bend radius", Aspect::Physical, 164, "PartBendRadius", 1, {}},
            {"164: the second intersection", Aspect::Physical, 164, "IntersectWith", 2, {}},
            // The first line made from two end points is the one inside PlaceTrLine.
            {"164: the edge line", Aspect::Physical, 164, "LineFromEndpoints", 1, {"HeaderSideSurface"}},
            {"164: redefining the edge line",
             Aspect::Operation,
             164,
             "SetEndCoordinates",
             1,
             {"OprHeaderBotSurf", "OprHeaderSurf"}},
            {"164: closing the back face",
             Aspect::Physical,
             164,
             "AppendPoint",
             4,
             {"HeaderSideSurface", "BranchBase", "LeftInclinedSurface", "RightInclinedSurface",
              "FrontInclinedSurface"}},
            {"164: moving the front cover",
             Aspect::Operation,
             164,
             "Transform",
             1,
             {"OprHeaderBotSurf", "OprHeaderSurf", "OprHeaderSurf1", "OprBranchSideSurf", "OprBranchSideSurf1",
              "OprBranchBackSurf"}},
        },
        [](Aspect aspect, std::int32_t code) { return invoke(aspect, part_with_code(code)); });
}

TEST(SideBranchRequests, FloatingPointFailuresFailTheRequest) {
    const double huge = std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::int32_t code;
        double T, R;
        Inputs inputs;
    };
    const Case cases[] = {
        // The tangent guard's comparison with a not-a-number is an invalid operation.
        {"85: a tangent that is not a number", 85, 0.05, 0, {0.7, 0.36, 0.05, nan, 0.05}},
        {"83: a tangent that is not a number", 83, nan, 0, kDefaultInputs},
        {"164: a header longer than any double", 164, huge, huge, kDefaultInputs},
    };
    for (const Case& c : cases)
        check_fails_in_both_aspects(
            c.what, [&](Aspect aspect) { return invoke(aspect, side_part(c.code, c.T, 0.01, c.R), c.inputs); });
}

TEST(SideBranchRequests, AChamferThatMeetsNothingFailsBeforeAnyOutput) {
    // A port width that is not a number puts every chamfer line nowhere: the host finds no
    // intersection and returns no point, and the first intersection ends the request.
    for (Aspect aspect : kAspects) {
        SCOPED_TRACE(aspect_name(aspect));
        standin::clear_faults();
        const Drawn drawn = invoke(aspect, side_part(164, 0.05, 0.01, 0.2, {std::numeric_limits<double>::quiet_NaN()}));
        EXPECT_TRUE(failed_with_nothing_added(drawn));
        EXPECT_EQ(standin::calls_made("IntersectWith"), 1);
    }
}

}  // namespace

// Every host call of every request failing in turn, for each code served in both aspects,
// and of InstanciateDefinition.
TEST(SideBranchRequests, EveryHostCallThatFailsFailsTheRequestCleanly) {
    for (const Aspect aspect : kAspects) {
        for (const std::int32_t code : {1, 0, 83, 85, 164}) {
            SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + std::to_string(code));
            const auto request = [&] { return invoke(aspect, part_with_code(code)); };
            EXPECT_GT(symbols::test::sweep_host_failures(request), 0);
        }
    }
    EXPECT_GT(symbols::test::sweep_instanciate_failures(linked_definition), 0);
}

}  // namespace sidebr::test
