// The "Operation" aspect drawn through the definition class for every construction: the
// envelope's outputs in order, under their fixed names, with their outlines, directions,
// lengths and capped flags; no port. Port 1's section (0.6 x 0.1) differs from port 2's
// (0.3 x 0.15) in width and depth.
#include <cmath>

#include "reducer_support.h"

namespace sred::test {
namespace {

using Names = std::array<const char*, 6>;

// The capped envelope of codes 171 to 219: for each stretch the open tray outline, then the
// cover across its top.
std::vector<json> envelope(const Names& n, const Run& r, Section port1 = kPort1, Section port2 = kPort2) {
    return {projection(n[0], tray(r.tangent1At, port1), 1, r.tangent1Length, true),
            projection(n[1], top_edge(r.tangent1At, port1), 1, r.tangent1Length, true),
            ruled(n[2], tray(r.taperFrom, port1), tray(r.taperTo, port2), true),
            ruled(n[3], top_edge(r.taperFrom, port1), top_edge(r.taperTo, port2), true),
            projection(n[4], tray(r.tangent2At, port2), -1, r.tangent2Length, true),
            projection(n[5], top_edge(r.tangent2At, port2), -1, r.tangent2Length, true)};
}

// Code 239 with seats at -0.5 and 0.5: the taper between them and its cover.
const std::vector<json> kSeatEnvelope{ruled("OperReducer", tray(-0.5, kPort1), tray(0.5, kPort2), true),
                                      ruled("OprReducer1", top_edge(-0.5, kPort1), top_edge(0.5, kPort2), true)};

TEST(ReducerOperation, WorkedExamplesReadBackFromTheHost) {
    const Section narrow{0.4, 0.15};
    const json first = closed_tray(-0.5, kPort1);
    const json second = closed_tray(0.5, kPort2);
    const std::vector<json> thirds{projection("OperTangentPlate", first, -1, 1, false),
                                   ruled("OperReducer", first, second, false),
                                   projection("OperTangentPlate2", second, 1, 1, false)};
    check_examples(
        Aspect::Operation,
        {
            {"170: closed sections in thirds of L = 3; both deleted", reducer_part(170, 3, 9, 0.02), {}, thirds, 2},
            {"-5: as 170", reducer_part(-5, 3, 9, 0.02), {}, thirds, 2},
            {"171: the names of code 171",
             reducer_part(171, 1, 0.2, 0.01),
             {},
             envelope({"OprTangentPlate1", "OperTopTangentPlate1", "Reducer", "OprReducer", "TangentPlate2",
                       "OperTopTangentPlate2"},
                      {-0.7, 0.2, -0.5, 0.5, 0.7, 0.2})},
            {"175",
             reducer_part(175, 2, 0.3, 0.01),
             {},
             envelope({"OperTangentPlate1", "OperTopTangentPlate1", "OperReducer", "OprReducer", "OperTangentPlate2",
                       "OperTopTangentPlate2"},
                      {-1, 0.3, -0.7, 0.7, 1, 0.3})},
            {"219: walls and cover of port 2's tangent run 1.4 from x = 1 towards -X",
             reducer_part(219, 2, 9, 0.01, kPort1, narrow), inputs(0.5, std::atan(1.0), 9),
             envelope({"OperTangentPlate1", "OperTangentPlate1_1", "OperReducer", "OprReducer", "OperTangentPlate2",
                       "OperTopTangentPlate2"},
                      {-1, 0.5, -0.5, -0.4, 1, 1.4}, kPort1, narrow)},
            {"239: the taper between the seats alone, whatever the port offset", reducer_part(239, 9, 9, 0.05),
             inputs(9, 9, 1), kSeatEnvelope},
            {"239 without a port offset", reducer_part(239, 9, 9, std::nullopt), inputs(9, 9, 1), kSeatEnvelope},
        });
}

}  // namespace
}  // namespace sred::test
