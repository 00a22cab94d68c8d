// How a request goes: which construction a PDB code selects (all 32 bits compared), which
// symbol inputs each reads, what a missing input, a short arrayOfOutputs, a port offset that
// cannot be read, a part without port 2, a host failure or a floating-point failure do. Every
// request also checks that it left no host object alive (reducer_support.cpp).
#include <limits>

#include "reducer_support.h"
#include "standin/host_object.h"
#include "symbol_testing/fault_sweep.h"

namespace sred::test {
namespace {

using platform::E_FAIL;
using platform::S_OK;
using platform::Variant;
using Names = std::vector<std::string>;

// A part and inputs that every construction can draw from.
standin::PartDescription part_with_code(std::int32_t code) {
    // L = 2, T = 0.3 and P = 0.01. The offset is small but well beyond the 1e-7 at which code 239
    // still leaves out its plates, so that code draws them here.
    return reducer_part(code, 2, 0.3, 0.01);
}
// T1 = 0.5, A = 0.3 and S = 1, so no code fails for want of an input and a failure has to come
// from what the test itself changes.
const Inputs kAllInputs = inputs(0.5, 0.3, 1);

std::string trace(Aspect aspect, std::int32_t code) {
    return std::string(aspect_name(aspect)) + " " + std::to_string(code);
}

// No symbol inputs are passed, so these codes must also manage without them, as 170 does. The
// outputs are compared without rounding because the same arithmetic on the same numbers has to
// give identical results.
TEST(ReducerRequests, CodesUpTo1DrawWhat170Draws) {
    // -65366 is 170 in its low 16 bits: without narrowing it is simply a code below 1.
    for (Aspect aspect : kAspects)
        for (std::int32_t code : {1, 0, -5, -65366, std::numeric_limits<std::int32_t>::min()}) {
            SCOPED_TRACE(trace(aspect, code));
            const Drawn drawn = invoke(aspect, part_with_code(code));
            EXPECT_EQ(drawn.hr, S_OK);
            EXPECT_EQ(drawn.outputs, invoke(aspect, part_with_code(170)).outputs);
            // The two section outlines are shared by the three surfaces and deleted once
            // everything has been added.
            EXPECT_EQ(drawn.deletions, 2);
        }
}

// The list holds neighbours of the served codes, such as 169 and 172, next to values that would
// match only if the code were cut to 16 bits. All inputs are given, so the code alone causes the
// failure.
TEST(ReducerRequests, CodesNotServedFailWithNothingAdded) {
    // 65706, 65707 and 65775 are 170, 171 and 239 in their low 16 bits.
    for (Aspect aspect : kAspects)
        for (std::int32_t code : {2, 169, 172, 174, 176, 218, 220, 238, 240, 32767, 65706, 65707, 65775,
                                  std::numeric_limits<std::int32_t>::max()}) {
            SCOPED_TRACE(trace(aspect, code));
            standin::clear_faults();
            const Drawn drawn = invoke(aspect, part_with_code(code), kAllInputs);
            EXPECT_TRUE(symbols::test::failed_with_nothing_added(drawn));
            // Call counts cannot be negative, so a sum of 0 means that neither member was called.
            EXPECT_EQ(standin::calls_made("GetPortList") + standin::calls_made("PartLength"), 0)
                << "nothing is read or made after the code";
        }
}

// Each code gets the shortest array it can work with, and its outputs must equal those drawn with
// all three inputs. Code 219 succeeds with two elements, so it does not touch SeatToSeat. Code 239
// needs the full array because its one input stands last.
TEST(ReducerRequests, EachCodeReadsOnlyTheInputsItUses) {
    // 170, 171 and 175 read no input; 219 reads elements 2 and 3; 239 element 4.
    const std::pair<std::int32_t, Inputs> cases[] = {
        {170, {}}, {171, {}}, {175, {}}, {219, {Variant(0.5), Variant(0.3)}}, {239, kAllInputs}};
    for (Aspect aspect : kAspects)
        for (const auto& [code, given] : cases) {
            SCOPED_TRACE(trace(aspect, code));
            const Drawn drawn = invoke(aspect, part_with_code(code), given);
            EXPECT_EQ(drawn.hr, S_OK);
            EXPECT_EQ(drawn.outputs, invoke(aspect, part_with_code(code), kAllInputs).outputs);
        }
}

// The order of the reads, seen from where a failing read stops them: codes up to 1 and 170
// read L, then P, then port 1; the others read both ports first, then T and L (171, 175), T1,
// A and L (219) or S (239), and P last. Code 239 never reads L, and only 171 and 175 read T.
TEST(ReducerRequests, EachCodeReadsThePartInItsOrder) {
    using Reads = std::vector<std::pair<const char*, std::int64_t>>;
    // The order is inferred from call counts. If the failing member is reached first, a later one
    // shows 0 calls and an earlier one shows its full count. With PartLength failing under code
    // 175, PartTangentLength at 1 and PartPortOffset at 0 place L between T and P.
    struct Case {
        const char* what;
        std::int32_t code;
        const char* failing;  // the member whose first call fails; none: the inputs decide
        Inputs given;
        platform::HRESULT hr;
        Reads made;  // calls of these members, the failing one's included
    };
    // Text in element 2 makes TangentLength1 unreadable while the other two stay numbers, so a
    // failure under code 219 can only come from that read.
    const Inputs badT1{Variant(u"half"), Variant(0.3), Variant(1.0)};
    // The same for element 4: code 239 fails at SeatToSeat, and the earlier elements stay valid.
    const Inputs badS{Variant(0.5), Variant(0.3), Variant(u"one")};
    // PortDepth at 2 stands for both ports having been read, one depth for each. Where no member
    // is made to fail, either the inputs stop the request or it succeeds and a count of 0 shows a
    // member that the code never reads.
    const Case cases[] = {
        {"170: L first", 170, "PartLength", kAllInputs, E_FAIL, {{"PartPortOffset", 0}, {"GetPortList", 0}}},
        {"170: P before port 1", 170, "GetPortList", kAllInputs, E_FAIL, {{"PartLength", 1}, {"PartPortOffset", 1}}},
        {"170 reads no tangent length", 170, nullptr, kAllInputs, S_OK, {{"PartTangentLength", 0}}},
        {"171: both ports, then T",
         171,
         "PartTangentLength",
         kAllInputs,
         E_FAIL,
         {{"PortDepth", 2}, {"PartLength", 0}, {"PartPortOffset", 0}}},
        {"175: T, then L, then P", 175, "PartLength", kAllInputs, E_FAIL, {{"PartTangentLength", 1}, {"PartPortOffset", 0}}},
        {"219: both ports before TangentLength1", 219, nullptr, badT1, E_FAIL, {{"PortDepth", 2}, {"PartLength", 0}}},
        {"219: L, then P", 219, "PartLength", kAllInputs, E_FAIL, {{"PortDepth", 2}, {"PartPortOffset", 0}}},
        {"219 reads no tangent length", 219, nullptr, kAllInputs, S_OK, {{"PartTangentLength", 0}}},
        {"239: both ports before SeatToSeat, P after it",
         239,
         nullptr,
         badS,
         E_FAIL,
         {{"PortDepth", 2}, {"PartPortOffset", 0}}},
        {"239 reads neither L nor T", 239, nullptr, kAllInputs, S_OK, {{"PartLength", 0}, {"PartTangentLength", 0}}},
    };
    for (Aspect aspect : kAspects)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + c.what);
            standin::clear_faults();
            if (c.failing) standin::fail_call(c.failing);
            const Drawn drawn = invoke(aspect, part_with_code(c.code), c.given);
            EXPECT_EQ(drawn.hr, c.hr);
            for (const auto& [member, calls] : c.made) EXPECT_EQ(standin::calls_made(member), calls) << member;
            // An injected failure must not outlive its case, or it could strike a later test.
            standin::clear_faults();
        }
}

TEST(ReducerRequests, MissingOrUnreadableSymbolInputsFailBeforeAnyOutput) {
    // Each code gets inputs that end too early and inputs with text where it expects a number. Two
    // elements are enough for 219 but leave 239 without element 4.
    const std::pair<std::int32_t, Inputs> cases[] = {
        {219, {}},
        {219, {Variant(0.5)}},
        {219, {Variant(u"half"), Variant(0.3)}},
        {219, {Variant(0.5), Variant(u"steep")}},
        {239, {Variant(0.5), Variant(0.3)}},
        {239, {Variant(0.5), Variant(0.3), Variant(u"one")}},
    };
    // The lambda names code and given in its capture list because C++17 does not let a lambda
    // capture structured bindings directly.
    for (const auto& [code, given] : cases)
        symbols::test::check_fails_in_both_aspects(
            std::to_string(code) + " with " + std::to_string(given.size()) + " inputs",
            [&, code = code, &given = given](Aspect aspect) { return invoke(aspect, part_with_code(code), given); });
}

// Calls the body class directly, since only that route lets a test choose the arrayOfOutputs. A
// port is created before its name is looked up, so when a name is missing the count of ports made
// is one more than the ports added.
TEST(ReducerRequests, PortNamesOf170ComeFromArrayOfOutputsByPosition) {
    const Names surfaces{"TangentPlate1", "Reducer", "TangentPlate2"};
    // portsMade counts creation calls and added lists what reached the output collection; the two
    // differ when a request fails between those steps.
    struct Case {
        const char* what;
        std::int32_t code;
        std::vector<std::u16string> given;
        platform::HRESULT hr;
        Names added;
        std::int64_t portsMade, deletions;
    };
    // With one name, port 1 is added, port 2 is created, and the lookup of the second name fails.
    // The request stops there, before the two outlines are deleted, hence 0 deletions. Code 0
    // shows that the codes below 1 take their port names the same way, and 171 and 239 delete
    // nothing even on success.
    const Case cases[] = {
        {"one name: port 2 is made and not added",
         170,
         {u"PNoz1"},
         E_FAIL,
         {"TangentPlate1", "Reducer", "TangentPlate2", "PNoz1"},
         2,
         0},
        {"no name: port 1 is made and not added", 170, {}, E_FAIL, surfaces, 1, 0},
        {"other strings; the third is not used",
         0,
         {u"a", u"b", u"c"},
         S_OK,
         {"TangentPlate1", "Reducer", "TangentPlate2", "a", "b"},
         2,
         2},
        {"171 names its ports itself",
         171,
         {},
         S_OK,
         {"TangentPlate1", "Reducer", "TangentPlate2", "PNoz1", "PNoz2"},
         2,
         0},
        {"239 names its ports itself",
         239,
         {u"a"},
         S_OK,
         {"TangentPlate1", "Reducer", "TangentPlate2", "PNoz1", "PNoz2"},
         2,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::clear_faults();
        const Drawn drawn = run_physical(part_with_code(c.code), kAllInputs, c.given);
        EXPECT_EQ(drawn.hr, c.hr);
        EXPECT_EQ(drawn.names(), c.added);
        EXPECT_EQ(standin::calls_made("CreateCableTrayNozzleFromPart"), c.portsMade);
        EXPECT_EQ(drawn.deletions, c.deletions);
    }
}

// Draws each code three times: without an offset, with one whose read fails, and with a readable
// 0.01. The first two must match exactly.
TEST(ReducerRequests, APortOffsetThatCannotBeReadIsZero) {
    for (std::int32_t code : {170, 171, 175, 219, 239}) {
        SCOPED_TRACE(code);
        const Drawn without = invoke(Aspect::Physical, reducer_part(code, 2, 0.3, std::nullopt), kAllInputs);
        const Drawn unreadable = symbols::test::with_port_offset_unreadable(
            1, [&] { return invoke(Aspect::Physical, part_with_code(code), kAllInputs); });
        EXPECT_EQ(unreadable.hr, S_OK);
        EXPECT_EQ(unreadable.outputs, without.outputs);
        // Shows that the offset matters for this code, without which the equality above would
        // prove nothing. For 170 the ports move from -1 and 1 to -0.99 and 0.99; for 239 the two
        // plates appear.
        EXPECT_NE(unreadable.outputs, invoke(Aspect::Physical, part_with_code(code), kAllInputs).outputs);
    }
}

// A part without port 2 leaves W2 at 0 and gives port 2's side port 1's depth; the host then
// refuses to make port 2.
TEST(ReducerRequests, APartWithoutPort2DrawsItsSideWithNoWidth) {
    // Zero width puts both walls on the axis, while the depth stays at port 1's 0.1.
    const Section none{0, kPort1.D};
    struct Case {
        std::int32_t code;
        Aspect aspect;
        std::size_t output;  // the tangent section at port 2
        json outline;
        platform::HRESULT hr;
        std::size_t added;
    };
    // With L = 2 and T = 0.3, port 2's outline stands at L/6 = 1/3 for 170, at L/2 + T = 1.3 for
    // 171 and at L/2 = 1 for 175. The body fails after its three surfaces and port 1, so 4 outputs
    // stay. The envelope makes no port and succeeds with its usual 3 or 6.
    const Case cases[] = {
        {170, Aspect::Physical, 2, tray(1.0 / 3, none), E_FAIL, 4},
        {170, Aspect::Operation, 2, closed_tray(1.0 / 3, none), S_OK, 3},
        {171, Aspect::Physical, 2, tray(1.3, none), E_FAIL, 4},
        {175, Aspect::Operation, 4, tray(1, none), S_OK, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(trace(c.aspect, c.code));
        auto part = part_with_code(c.code);
        // Each case has its own copy of the part, so removing the port does not affect the next
        // one.
        part.ports.erase(2);
        const Drawn drawn = invoke(c.aspect, part, kAllInputs);
        EXPECT_EQ(drawn.hr, c.hr);
        // Fatal, because the next line indexes the outputs and would read past the end of a
        // shorter list.
        ASSERT_EQ(drawn.outputs.size(), c.added);
        EXPECT_EQ(rounded(drawn.outputs[c.output]["curve"]), rounded(c.outline));
    }
}

// The number after each member says which of its calls fails, counted from 1, and the names are
// the outputs still there afterwards. For 219's envelope the first two outlines belong to port 1's
// section and cover, the third opens the taper and the fourth ends it, so failing the fourth
// leaves two outputs. Nothing already added is taken back.
TEST(ReducerRequests, AHostFailureKeepsWhatWasAdded) {
    symbols::test::check_host_failures(
        {
            {"the PDB code", Aspect::Physical, 219, "PdbCode", 1, {}},
            // Code 170 reads port 2 once port 1's tangent section is added.
            {"170: port 2's width", Aspect::Physical, 170, "PortWidth", 2, {"TangentPlate1"}},
            {"170: the taper", Aspect::Physical, 170, "RuledSurfaceBetween", 1, {"TangentPlate1"}},
            {"170: deleting the second outline",
             Aspect::Physical,
             170,
             "Delete",
             2,
             {"TangentPlate1", "Reducer", "TangentPlate2", "PNoz1", "PNoz2"}},
            {"170: deleting the first outline",
             Aspect::Operation,
             170,
             "Delete",
             1,
             {"OperTangentPlate", "OperReducer", "OperTangentPlate2"}},
            {"171: port 2",
             Aspect::Physical,
             171,
             "CreateCableTrayNozzleFromPart",
             2,
             {"TangentPlate1", "Reducer", "TangentPlate2", "PNoz1"}},
            {"171: the part length", Aspect::Operation, 171, "PartLength", 1, {}},
            // The other codes read both ports before drawing.
            {"175: port 2's depth", Aspect::Physical, 175, "PortDepth", 2, {}},
            {"219: the taper's second outline",
             Aspect::Operation,
             219,
             "PolylineFromPoints",
             4,
             {"OperTangentPlate1", "OperTangentPlate1_1"}},
            {"239: port 2's plate", Aspect::Physical, 239, "ProjectCurve", 2, {"TangentPlate1", "Reducer"}},
            {"239: the cover's resource manager", Aspect::Operation, 239, "ResourceManager", 2, {"OperReducer"}},
        },
        [](Aspect aspect, std::int32_t code) { return invoke(aspect, reducer_part(code, 2, 0.3, 0.05), kAllInputs); });
}

// Results that overflow or are undefined must end the request with E_FAIL instead of reaching the
// host as infinities. How many outputs remain depends on whether the bad value is formed before or
// during the drawing.
TEST(ReducerRequests, FloatingPointFailuresFailTheRequest) {
    const double huge = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Kept apart for body and envelope because covers add outputs, and because a value that only
    // the body uses leaves the envelope intact.
    struct Outcome {
        platform::HRESULT hr;
        std::size_t added;
    };
    struct Case {
        const char* what;
        standin::PartDescription part;
        Inputs given;
        Outcome physical, operation;
    };
    // Scaling by the largest double keeps early steps finite. For 175, -L/2 is 0.475 of it, so
    // port 1's section is drawn; adding T gives 1.425 and overflows. For 219, -L/2 + T1 is -0.9
    // and finite, but L - T1 is 1.3, so the failure comes after the taper. For 239, -S/2 - P is
    // -1.1, which fails before the first plate.
    const Case cases[] = {
        {"170: an infinite length puts an end at infinity minus infinity",
         reducer_part(170, inf, 0, 0),
         {},
         {E_FAIL, 0},
         {E_FAIL, 0}},
        {"171: L/2 + T beyond any double", reducer_part(171, huge, huge, 0), {}, {E_FAIL, 0}, {E_FAIL, 0}},
        {"219: the tangent of an infinite angle", part_with_code(219), inputs(0.5, inf, 1), {E_FAIL, 0}, {E_FAIL, 0}},
        // The body compares the offset with 0; the envelope does not use it.
        {"239: an offset that is not a number", reducer_part(239, 2, 0.3, nan), kAllInputs, {E_FAIL, 0}, {S_OK, 2}},
        // A stretch's own positions are formed when it is drawn: what was added before stays.
        {"175: the taper's -L/2 + T beyond any double, after port 1's tangent section",
         reducer_part(175, -0.95 * huge, 0.95 * huge, 0),
         {},
         {E_FAIL, 1},
         {E_FAIL, 2}},
        {"219: port 2's tangent length (L - T1) - K beyond any double, after the taper",
         reducer_part(219, 0.8 * huge, 0, 0),
         inputs(-0.5 * huge, 0, 1),
         {E_FAIL, 2},
         {E_FAIL, 4}},
        {"239: the plates at -S/2 - P and S/2 + P beyond any double; the envelope never uses P",
         reducer_part(239, 2, 0.3, 0.6 * huge),
         inputs(0.5, 0.3, huge),
         {E_FAIL, 0},
         {S_OK, 2}},
    };
    for (const Case& c : cases)
        for (Aspect aspect : kAspects) {
            SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + c.what);
            const Outcome& expected = aspect == Aspect::Physical ? c.physical : c.operation;
            const Drawn drawn = invoke(aspect, c.part, c.given);
            EXPECT_EQ(drawn.hr, expected.hr);
            // Only the number of outputs is compared, which is enough to place the step at which
            // the request stopped.
            EXPECT_EQ(drawn.outputs.size(), expected.added);
        }
}

}  // namespace

// Every host call of every request failing in turn, for each code served in both aspects,
// and of InstanciateDefinition.
TEST(ReducerRequests, EveryHostCallThatFailsFailsTheRequestCleanly) {
    for (const Aspect aspect : kAspects) {
        for (const std::int32_t code : {1, 0, 170, 171, 175, 219, 239}) {
            SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + std::to_string(code));
            const auto request = [&] { return invoke(aspect, part_with_code(code), kAllInputs); };
            EXPECT_GT(symbols::test::sweep_host_failures(request), 0);
        }
    }
    EXPECT_GT(symbols::test::sweep_instanciate_failures(linked_definition), 0);
}

}  // namespace sred::test
