// The "Physical" aspect drawn through the definition class for every construction: the outputs
// in order, their names, outlines, directions, lengths, capped flags and ports, read back from
// the stand-in host. Port 1's section (0.6 x 0.1) differs from port 2's (0.3 x 0.15) in width
// and depth, so each outline shows which port's section it was given.
#include <cmath>

#include "reducer_support.h"

namespace sred::test {
namespace {

const double kQuarterTurn = std::atan(1.0);  // pi/4, whose tangent is 1 to within rounding

// The capped body of codes 171 to 219 and its two ports at -portAt and +portAt.
std::vector<json> tangent_body(const Run& r, double portAt, Section port1 = kPort1, Section port2 = kPort2) {
    return {projection("TangentPlate1", tray(r.tangent1At, port1), 1, r.tangent1Length, true),
            ruled("Reducer", tray(r.taperFrom, port1), tray(r.taperTo, port2), true),
            projection("TangentPlate2", tray(r.tangent2At, port2), -1, r.tangent2Length, true),
            port("PNoz1", 1, -portAt, port1), port("PNoz2", 2, portAt, port2)};
}

// Code 239 with seats at -0.5 and 0.5: the taper between them and the ports on them.
std::vector<json> seat_body_without_plates() {
    return {ruled("Reducer", tray(-0.5, kPort1), tray(0.5, kPort2), true), port("PNoz1", 1, -0.5, kPort1),
            port("PNoz2", 2, 0.5, kPort2)};
}

// The same with a bottom plate of length P beyond each seat.
std::vector<json> seat_body_with_plates(double P) {
    std::vector<json> body = seat_body_without_plates();
    body.insert(body.begin(), projection("TangentPlate1", bottom_edge(-0.5 - P, kPort1), 1, P, true));
    body.insert(body.begin() + 2, projection("TangentPlate2", bottom_edge(0.5 + P, kPort2), -1, P, true));
    return body;
}

// Code 170 with L = 3: thirds of 1, the outlines at -0.5 and 0.5, nothing capped.
std::vector<json> thirds_body(double P) {
    const json first = polyline({{-0.5, 0.3, 0.05}, {-0.5, 0.3, -0.05}, {-0.5, -0.3, -0.05}, {-0.5, -0.3, 0.05}});
    const json second = polyline({{0.5, 0.15, 0.075}, {0.5, 0.15, -0.075}, {0.5, -0.15, -0.075}, {0.5, -0.15, 0.075}});
    return {projection("TangentPlate1", first, -1, 1, false), ruled("Reducer", first, second, false),
            projection("TangentPlate2", second, 1, 1, false), port("PNoz1", 1, -1.5 + P, kPort1),
            port("PNoz2", 2, 1.5 - P, kPort2)};
}

TEST(ReducerPhysical, WorkedExamplesReadBackFromTheHost) {
    const Section narrow{0.4, 0.15};
    check_examples(
        Aspect::Physical,
        {
            {"170: three thirds of L = 3, each end at its own section; both outlines deleted",
             reducer_part(170, 3, 9, 0.0),
             {},
             thirds_body(0),
             2},
            {"0: as 170, the ports moved 0.02 into the body", reducer_part(0, 3, 9, 0.02), {}, thirds_body(0.02), 2},
            {"171: tangents of T = 0.2 outside a taper of L = 1",
             reducer_part(171, 1, 0.2, 0.01),
             {},
             tangent_body({-0.7, 0.2, -0.5, 0.5, 0.7, 0.2}, 0.69)},
            {"175: tangents of T = 0.3 inside L = 2",
             reducer_part(175, 2, 0.3, 0.01),
             {},
             tangent_body({-1, 0.3, -0.7, 0.7, 1, 0.3}, 0.99)},
            {"219: a quarter turn gives a taper of (W1 - W2)/2 = 0.1; the rest of L is port 2's",
             reducer_part(219, 2, 9, 0.01, kPort1, narrow), inputs(0.5, kQuarterTurn, 9),
             tangent_body({-1, 0.5, -0.5, -0.4, 1, 1.4}, 0.99, kPort1, narrow)},
            {"219: Angle 0 gives a taper of length 0", reducer_part(219, 2, 9, std::nullopt, kPort1, narrow),
             inputs(0.5, 0, 9), tangent_body({-1, 0.5, -0.5, -0.5, 1, 1.5}, 1, kPort1, narrow)},
            {"239: plates of P = 0.05 beyond seats S = 1 apart; the ports on the seats", reducer_part(239, 9, 9, 0.05),
             inputs(9, 9, 1), seat_body_with_plates(0.05)},
            {"239: a negative offset starts the plates inside the seats", reducer_part(239, 9, 9, -0.05),
             inputs(9, 9, 1), seat_body_with_plates(-0.05)},
            {"239: an offset just beyond the tolerance still draws the plates", reducer_part(239, 9, 9, 2e-7),
             inputs(9, 9, 1), seat_body_with_plates(2e-7)},
        });
}

TEST(ReducerPhysical, SeatsWithoutAnOffsetBeyondTheToleranceHaveNoPlates) {
    const std::pair<const char*, std::optional<double>> offsets[] = {
        {"0", 0.0}, {"1e-7", 1e-7}, {"-1e-7", -1e-7}, {"no offset", std::nullopt}};
    for (const auto& [what, offset] : offsets) {
        SCOPED_TRACE(what);
        const Drawn drawn = invoke(Aspect::Physical, reducer_part(239, 9, 9, offset), inputs(9, 9, 1));
        EXPECT_EQ(drawn.hr, platform::S_OK);
        EXPECT_EQ(rounded(drawn.outputs), rounded(json(seat_body_without_plates())));
    }
}

}  // namespace
}  // namespace sred::test
