// The curve and port helpers of basGeom3d, and the construction helpers the libraries share,
// against the stand-in host's geometry and parts.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "standin/geometry.h"
#include "standin/host.h"
#include "standin/host_object.h"
#include "standin/output.h"
#include "standin/parts.h"
#include "symbol_framework/basGeom3d.h"
#include "symbol_framework/outputs.h"
#include "test_fitting.h"

namespace {

using platform::com_ptr;
using platform::IDispatch;
using platform::IUnknown;
using platform::Variant;
using standin::shape::Xyz;
using namespace symbols;
using namespace symbols::basGeom3d;

// Compares unequal even to itself, so the tests only pass it in and never list it as an expected
// coordinate.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points compared as plain x, y, z triples.
using Point = std::array<double, 3>;
// The array brings the == and the printing that EXPECT_EQ uses. The comparison is exact, so a
// coordinate that is off by a rounding error counts as different.
Point point(const Xyz& p) { return {p.x, p.y, p.z}; }

struct Segment {
    Point start, end;
};

com_ptr<IUnknown> make_line(const Segment& s) {
    // Both factories are locals and are released on return, so a line adds only itself to the live
    // objects a test counts afterwards.
    const auto factory = new_shape_factory();
    com_ptr<host::LineFactory> lines;
    platform::check(factory->GetLineFactory(lines.put()));
    com_ptr<host::LineCurve> line;
    platform::check(lines->LineFromEndpoints(nullptr, s.start[0], s.start[1], s.start[2], s.end[0], s.end[1],
                                             s.end[2], line.put()));
    return line.as<IUnknown>();
}

Segment segment_of(IUnknown* curve) {
    // std::get throws when the curve is not a line, so a helper that hands back another kind of
    // curve fails the test here and not in a later comparison.
    const auto line = std::get<standin::shape::Line>(standin::describe_curve(curve).kind);
    return {point(line.start), point(line.end)};
}

Point where(host::PositionValue* p) {
    const auto c = coordinates(p);
    return {c.x, c.y, c.z};
}

void expect_segment(IUnknown* curve, const Segment& expected) {
    const Segment s = segment_of(curve);
    EXPECT_EQ(s.start, expected.start);
    EXPECT_EQ(s.end, expected.end);
}

class Geometry : public HostTest {};

TEST_F(Geometry, PlaceTrCStringChainsTheCurvesEndToStart) {
    // curves, after and chained run in parallel: entry i of each describes the same curve, so a
    // new case needs all three at the same length.
    struct Case {
        const char* name;
        Point start;
        std::vector<Segment> curves;
        std::vector<Segment> after;  // every curve as the call leaves it
        std::vector<bool> chained;   // which of them the chain holds
        Point startAfter;
    };
    // In the second case the start is (5,0,0), so the first line shifts by 5 in x and ends at
    // (6,0,0). The second line begins at (10,10,10), shifts by (-4,-10,-10) and ends at (6,2,0),
    // which becomes the new start position. A line left out of the chain is not moved and does not
    // advance the position, as the third case shows: its last line joins on at (1,0,0), the end of
    // the first.
    const Case cases[] = {
        {"lines that already meet are not moved",
         {0, 0, 0},
         {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}},
         {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}},
         {true, true, true},
         {0, 1, 0}},
        {"each curve is moved onto the end of the one before, keeping its shape",
         {5, 0, 0},
         {{{0, 0, 0}, {1, 0, 0}}, {{10, 10, 10}, {10, 12, 10}}},
         {{{5, 0, 0}, {6, 0, 0}}, {{6, 0, 0}, {6, 2, 0}}},
         {true, true},
         {6, 2, 0}},
        {"a zero-length curve in the middle is left out and the chain goes on",
         {0, 0, 0},
         {{{0, 0, 0}, {1, 0, 0}}, {{3, 3, 3}, {3, 3, 3}}, {{7, 7, 7}, {7, 8, 7}}},
         {{{0, 0, 0}, {1, 0, 0}}, {{3, 3, 3}, {3, 3, 3}}, {{1, 0, 0}, {1, 1, 0}}},
         {true, false, true},
         {1, 1, 0}},
        {"a short first curve is left out and the next starts at the start position",
         {2, 0, 0},
         {{{0, 0, 0}, {0.5e-7, 0, 0}}, {{0, 0, 0}, {0, 1, 0}}},
         {{{0, 0, 0}, {0.5e-7, 0, 0}}, {{2, 0, 0}, {2, 1, 0}}},
         {false, true},
         {2, 1, 0}},
        {"ends exactly LengthTolerance apart are used, closer ones are not",
         {0, 0, 0},
         {{{0, 0, 0}, {1e-7, 0, 0}}, {{0, 0, 0}, {0.99e-7, 0, 0}}},
         {{{0, 0, 0}, {1e-7, 0, 0}}, {{0, 0, 0}, {0.99e-7, 0, 0}}},
         {true, false},
         {1e-7, 0, 0}},
        {"when no curve is used the chain is empty and the start position stays",
         {4, 4, 4},
         {{{1, 1, 1}, {1, 1, 1}}},
         {{{1, 1, 1}, {1, 1, 1}}},
         {false},
         {4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = new_position(c.start[0], c.start[1], c.start[2]);
        std::vector<com_ptr<IUnknown>> curves;
        for (const Segment& s : c.curves) curves.push_back(make_line(s));
        // Counted once the position and the lines exist, so the only growth the call may cause is
        // the chain it returns.
        const auto before = standin::live_objects();

        const auto chain = PlaceTrCString(start.get(), curves);

        ASSERT_TRUE(chain);
        EXPECT_EQ(standin::live_objects(), before + 1);  // the chain alone
        EXPECT_FALSE(standin::made_under_resource_manager(chain.get()));
        // The caller's position object is itself changed: it ends up at the end of the last curve
        // used, ready for another call to carry on from there.
        EXPECT_EQ(where(start.get()), c.startAfter);
        std::vector<Segment> expectedMembers;
        for (std::size_t i = 0; i < curves.size(); ++i) {
            SCOPED_TRACE("curve " + std::to_string(i + 1));
            expect_segment(curves[i].get(), c.after[i]);
            // Builds the expected chain from the moved lines and skips those left out: {true,
            // false, true} expects two members, the first and third lines, in that order.
            if (c.chained[i]) expectedMembers.push_back(c.after[i]);
        }
        const auto members = std::get<standin::shape::Chain>(standin::describe_curve(chain.get()).kind).curves;
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(members.size(), expectedMembers.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            const auto& line = std::get<standin::shape::Line>(members[i].kind);
            EXPECT_EQ(point(line.start), expectedMembers[i].start);
            EXPECT_EQ(point(line.end), expectedMembers[i].end);
        }
    }
}

TEST_F(Geometry, PlaceTrCStringFailsWithEFailAndKeepsWhatItMoved) {
    struct Case {
        const char* name;
        const char* failing;  // host member failed at its second call, or none
        std::vector<Segment> curves;
        Segment firstAfter;
        Point startAfter;
    };
    // Both cases start at (2,0,0). The first line shifts to (2,0,0)-(3,0,0) and the position
    // advances to (3,0,0) before the second curve fails. Neither change is undone, so a caller
    // that catches the error finds its first curve already moved.
    const Case cases[] = {
        {"a failing transform",
         "Transform",
         {{{0, 0, 0}, {1, 0, 0}}, {{5, 5, 5}, {5, 6, 5}}},
         {{2, 0, 0}, {3, 0, 0}},
         {3, 0, 0}},
        {"a curve whose ends are not numbers",
         nullptr,
         {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {kNaN, 0, 0}}, {{0, 0, 0}, {0, 1, 0}}},
         {{2, 0, 0}, {3, 0, 0}},
         {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = new_position(2, 0, 0);
        std::vector<com_ptr<IUnknown>> curves;
        for (const Segment& s : c.curves) curves.push_back(make_line(s));
        const auto before = standin::live_objects();
        // Clearing comes before arming, so that the second call is counted within PlaceTrCString
        // and not from calls made while the lines were built.
        standin::clear_faults();
        if (c.failing) standin::fail_call(c.failing, 2);
        // ADD_FAILURE does not leave the block by itself, and only ComError is caught. An
        // exception of another type escapes and fails the test as well.
        try {
            PlaceTrCString(start.get(), curves);
            ADD_FAILURE() << "no failure";
        } catch (const platform::ComError& e) {
            EXPECT_EQ(e.code(), platform::E_FAIL);
        }
        // The unfinished chain and the temporary objects are released while the error travels out,
        // even though the moved curves stay moved.
        EXPECT_EQ(standin::live_objects(), before);
        expect_segment(curves[0].get(), c.firstAfter);
        EXPECT_EQ(where(start.get()), c.startAfter);
    }
}

TEST_F(Geometry, PlaceTrArcByCenterAsksForTheArcAboutTheCentre) {
    const auto p1 = new_position(1, 0, 0);
    const auto p2 = new_position(0, 1, 0);
    const auto centre = new_position(0, 0, 0);
    const auto before = standin::live_objects();
    // The arguments are start, end and centre, in that order. These points describe a quarter
    // circle of radius 1 about the origin, and since the three differ, swapping two of them would
    // show in the checks below.
    const auto arc = PlaceTrArcByCenter(p1.get(), p2.get(), centre.get());
    const auto made = std::get<standin::shape::Arc>(standin::describe_curve(arc.get()).kind);
    EXPECT_EQ(point(made.centre), (Point{0, 0, 0}));
    EXPECT_EQ(point(made.start), (Point{1, 0, 0}));
    EXPECT_EQ(point(made.end), (Point{0, 1, 0}));
    EXPECT_FALSE(standin::made_under_resource_manager(arc.get()));
    EXPECT_EQ(standin::live_objects(), before + 1);
}

TEST_F(Geometry, PlaceProjectionMakesTheSurfaceUnderTheResourceManagerWithoutAddingIt) {
    const auto collector = standin::make_output_collector();
    const auto line = make_line({{0, 0, 0}, {1, 0, 0}});
    // The vector has length 2 on purpose: the surface is expected to report (0,0,2) unchanged,
    // where a helper that normalised it would report (0,0,1). The distance travels separately as
    // length.
    const auto direction = new_vector(0, 0, 2);
    double length = 0.5;
    bool capped = true;
    const auto before = standin::live_objects();
    const Variant surface = PlaceProjection(collector.get(), line.get(), direction.get(), length, capped);
    const auto made = std::get<standin::shape::Projection>(standin::describe(surface.as_unknown().get()));
    EXPECT_EQ(point(made.direction), (Point{0, 0, 2}));
    EXPECT_EQ(made.length, 0.5);
    EXPECT_TRUE(made.capped);
    EXPECT_TRUE(standin::made_under_resource_manager(surface.as_unknown().get()));
    // Being made under the collector's resource manager does not make the surface an output. The
    // caller has to add it, and until then the returned variant holds the reference.
    EXPECT_TRUE(standin::collected_outputs(collector.get()).empty());
    EXPECT_EQ(standin::live_objects(), before + 1);
}

TEST_F(Geometry, ToleranceComparisons) {
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // A comparison either answers, answers and leaves its caller to fail at the next checked
    // step, or fails itself instead of answering.
    enum Outcome { Answers, CallerFailsNext, Fails };
    struct Case {
        const char* name;
        // A plain function pointer lets one table drive both comparisons, which share the argument
        // order value, reference, tolerance.
        bool (*compare)(double, double, double);
        double a, b, tol;
        bool expected;
        Outcome outcome;
    };
    // The first comparison asks whether a <= b + tol, the second whether a lies from b - tol to b
    // + tol, bounds included: b = 1 with tol = 0.5 accepts 0.5 to 1.5, so 0.75 passes. A bound
    // that cannot be computed fails at once, as when kMax + kMax overflows or infinity is taken
    // from infinity. When a or b is not a number, the first answers false and leaves the failure
    // pending, while the second fails itself.
    const Case cases[] = {
        {"at most: on the bound", LessOrEqualWithinTol, 1e-7, 0, 1e-7, true, Answers},
        {"at most: above the bound", LessOrEqualWithinTol, 2e-7, 0, 1e-7, false, Answers},
        {"at most: a is not a number", LessOrEqualWithinTol, kNaN, 0, 1e-7, false, CallerFailsNext},
        {"at most: b is not a number", LessOrEqualWithinTol, 0, kNaN, 1e-7, false, CallerFailsNext},
        {"at most: the sum overflows", LessOrEqualWithinTol, 0, kMax, kMax, false, Fails},
        {"at most: infinities of opposite sign", LessOrEqualWithinTol, 0, kInf, -kInf, false, Fails},
        {"equal: on the upper bound", EqualWithinTol, 1e-7, 0, 1e-7, true, Answers},
        {"equal: on the lower bound", EqualWithinTol, -1e-7, 0, 1e-7, true, Answers},
        {"equal: above", EqualWithinTol, 2e-7, 0, 1e-7, false, Answers},
        {"equal: below", EqualWithinTol, -2e-7, 0, 1e-7, false, Answers},
        {"equal: between wider bounds", EqualWithinTol, 0.75, 1, 0.5, true, Answers},
        {"equal: a is not a number", EqualWithinTol, kNaN, 0, 1e-7, false, Fails},
        {"equal: b is not a number", EqualWithinTol, 0, kNaN, 1e-7, false, Fails},
        {"equal: the tolerance is not a number", EqualWithinTol, 1, 1, kNaN, false, Fails},
        {"equal: a bound overflows", EqualWithinTol, 0, kMax, kMax, false, Fails},
        {"equal: a bound is infinity minus infinity", EqualWithinTol, 0, kInf, kInf, false, Fails},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A pending floating-point failure outlives the call that raised it, so without this a
        // failure left by one case could be blamed on the next.
        clear_fp_failures();
        if (c.outcome == Fails) {
            try {
                c.compare(c.a, c.b, c.tol);
                ADD_FAILURE() << "answered instead of failing";
            } catch (const platform::ComError& e) {
                EXPECT_EQ(e.code(), platform::E_FAIL);
            }
            EXPECT_NO_THROW(check_fp());  // the failure was taken, nothing is left pending
            continue;
        }
        EXPECT_EQ(c.compare(c.a, c.b, c.tol), c.expected);
        // The answer is taken first and the pending state second, because check_fp is the step
        // that turns a pending failure into an exception.
        if (c.outcome == CallerFailsNext) {
            EXPECT_THROW(check_fp(), platform::ComError);
        } else {
            EXPECT_NO_THROW(check_fp());
        }
    }
}

// The deferred failure of a not-a-number is taken at the next checked step, which may be the
// sum of the next comparison: guarding T1, then T2, a T1 that is not a number fails the second
// guard.
TEST_F(Geometry, ANotANumberComparedFailsTheNextComparison) {
    EXPECT_FALSE(LessOrEqualWithinTol(kNaN, 0, LengthTolerance));
    // The numbers here are ordinary and their sum is exact enough to raise nothing, so the
    // exception can only come from the comparison before it.
    EXPECT_THROW(LessOrEqualWithinTol(0.5, 0, LengthTolerance), platform::ComError);
}

// What the helpers are called with in the tests below, made afresh for every run.
struct HelperArguments {
    com_ptr<host::CatalogPart> part;
    com_ptr<IDispatch> collector;
    com_ptr<host::PositionValue> position, centre, end;
    com_ptr<host::VectorValue> direction, second;
    std::vector<com_ptr<IUnknown>> curves;  // a used curve, a short one, a used one
    com_ptr<host::ShapeFactory> factory;

    // Has to run before each helper call, because the helpers alter what they are given:
    // PlaceTrCString moves the curves and the position, and CreateCableTrayPort empties the
    // references passed to it. Assigning the new objects also releases those of the previous run,
    // so live objects must be counted after this and not before.
    void prepare() {
        part = fitting::two_port_part();
        collector = standin::make_output_collector();
        position = new_position(1, 0, 0);
        centre = new_position(0, 0, 0);
        end = new_position(0, 1, 0);
        direction = new_vector(0, 0, 1);
        second = new_vector(0, 1, 0);
        // From the position (1,0,0) the first line moves to end at (2,0,0), the zero-length one is
        // passed over, and the third shifts by (-5,-7,-7) to start at (2,0,0).
        curves = {make_line({{0, 0, 0}, {1, 0, 0}}), make_line({{3, 3, 3}, {3, 3, 3}}),
                  make_line({{7, 7, 7}, {7, 8, 7}})};
        factory = new_shape_factory();
    }
};

// The name labels failures and is also the key into the table of expected calls, so the two
// spellings must match.
struct HelperCall {
    const char* name;
    std::function<void()> act;
};

// The helpers that have a trap of their own, each called with `a`.
std::vector<HelperCall> trapped_helpers(HelperArguments& a) {
    // The closures refer to `a` instead of copying it. It must therefore outlive the list, and
    // each call sees whatever the latest prepare put there.
    return {
        {"PlaceTrCString", [&a] { PlaceTrCString(a.position.get(), a.curves); }},
        {"PlaceProjection",
         [&a] {
             double length = 1;
             bool capped = false;
             PlaceProjection(a.collector.get(), a.curves[0].get(), a.direction.get(), length, capped);
         }},
        {"PlaceTrArcByCenter", [&a] { PlaceTrArcByCenter(a.position.get(), a.end.get(), a.centre.get()); }},
        {"RetrieveCableTrayPortProperties",
         [&a] {
             // The values read are dropped; these tests look only at the host calls made and at
             // how a failure ends.
             double width = 0, depth = 0, aux1 = 0, aux2 = 0;
             RetrieveCableTrayPortProperties(1, a.part, width, depth, aux1, aux2);
         }},
        {"CreateCableTrayPort",
         [&a] {
             std::int32_t index = 1;
             CreateCableTrayPort(a.part, index, a.position, a.direction, a.second, a.collector.get());
         }},
    };
}

// The host calls each helper makes, in order. PlaceTrCString is given a short curve between
// two used ones: it reads the short curve's span and goes on with the next curve. (Its reads of
// the current position are left out of its list: the host reads positions and vectors too.)
TEST_F(Geometry, HelpersMakeTheirHostCallsInOrder) {
    using Calls = std::vector<std::string>;
    // The first three calls measure the curve's span, the next three move the curve, and Append
    // puts it on the list. The end is then read a second time, because Transform has changed it,
    // and stored as the new current position.
    const Calls usedCurve = {"EndCoordinates", "SetCoordinates", "Magnitude",      "SetCoordinates",
                             "AddTranslation", "Transform",      "Append",         "EndCoordinates",
                             "SetCoordinates"};
    const Calls shortCurve = {"EndCoordinates", "SetCoordinates", "Magnitude"};
    Calls chain;
    // Nine calls for a used curve, three for the short one and nine more make 21; the three
    // closing calls bring the list to 24.
    for (const Calls* part : {&usedCurve, &shortCurve, &usedCurve})
        chain.insert(chain.end(), part->begin(), part->end());
    chain.insert(chain.end(), {"GetCurveChainFactory", "ChainFromCurves", "Clear"});

    HelperArguments a;
    std::vector<HelperCall> helpers = trapped_helpers(a);
    // The construction helpers the libraries share.
    helpers.insert(helpers.end(), {
        {"line_between", [&a] { line_between(a.factory.get(), {0, 0, 0}, {1, 0, 0}); }},
        {"polyline_through",
         [&a] { polyline_through(a.factory.get(), 2, platform::SafeArray::of_doubles(1, {0, 0, 0, 1, 0, 0})); }},
        {"plane_bounded_by", [&a] { plane_bounded_by(a.factory.get(), a.collector.get(), a.curves[0].get()); }},
        {"ruled_between",
         [&a] { ruled_between(a.factory.get(), a.collector.get(), a.curves[0].get(), a.curves[2].get(), true); }},
        {"add_port",
         [&a] { add_port(a.part, a.collector.get(), 1, a.position, a.direction, a.second, fixed_name(u"Port")); }},
    });
    // The order within a list matters as much as its contents. PlaceTrArcByCenter, for instance,
    // reads X, Y and Z of three positions before it fetches the arc factory.
    const std::map<std::string, Calls> expected = {
        {"PlaceTrCString", chain},
        {"PlaceProjection", {"ResourceManager", "X", "Y", "Z", "GetProjectionFactory", "ProjectCurve"}},
        {"PlaceTrArcByCenter", {"X", "Y", "Z", "X", "Y", "Z", "X", "Y", "Z", "GetArcFactory", "ArcAroundCentre"}},
        {"RetrieveCableTrayPortProperties",
         {"GetPortList", "PortAt", "PortWidth", "PortDepth", "PortAuxValue1", "PortAuxValue2"}},
        {"CreateCableTrayPort",
         {"ResourceManager", "CreateCableTrayNozzleFromPart", "Location", "Direction", "SecondaryDirection"}},
        {"line_between", {"GetLineFactory", "LineFromEndpoints"}},
        {"polyline_through", {"GetPolylineFactory", "PolylineFromPoints"}},
        // The resource manager is read before the surface factory is fetched.
        {"plane_bounded_by", {"ResourceManager", "GetPlaneFactory", "PlaneFromBoundary"}},
        {"ruled_between", {"ResourceManager", "GetRuledSurfaceFactory", "RuledSurfaceBetween"}},
        // The port is made and placed before it is added.
        {"add_port",
         {"ResourceManager", "CreateCableTrayNozzleFromPart", "Location", "Direction", "SecondaryDirection",
          "AddOutput"}},
    };
    for (const HelperCall& c : helpers) {
        SCOPED_TRACE(c.name);
        // at throws for a helper that has no entry, so one added above without its expected calls
        // cannot pass unnoticed.
        const Calls& calls = expected.at(c.name);
        // The recorder is given each member name once, while the comparison uses the full list
        // with its repeats. std::unique drops only neighbouring duplicates, hence the sort first.
        // The eleven calls of PlaceTrArcByCenter come down to five names: X, Y, Z, GetArcFactory
        // and ArcAroundCentre.
        Calls members = calls;
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        EXPECT_EQ(fitting::host_call_order([&a] { a.prepare(); }, c.act, members), calls);
    }
}

// Whichever host call of a helper fails, the helper fails with E_FAIL and releases every host
// object it made on the way (factories, vectors, matrices, the list, a port already made):
// only what the test made stays alive.
TEST_F(Geometry, HelpersFailWithEFailAtEveryHostCallAndReleaseWhatTheyMade) {
    HelperArguments a;
    for (const HelperCall& c : trapped_helpers(a)) {
        a.prepare();
        standin::clear_faults();
        // A run with no fault armed, made only to learn how many host calls the helper makes. If
        // it counts five, the loop below runs the helper five more times, failing the first call,
        // then the second, and so on to the fifth.
        c.act();
        const auto calls = standin::calls_made("*");
        // With a count of zero the loop would check nothing and still pass.
        ASSERT_GT(calls, 0) << c.name;
        for (std::int64_t k = 1; k <= calls; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", host call " + std::to_string(k));
            // Fresh arguments come before the fault is armed, since making them calls the host too
            // and could use up the failure meant for the helper.
            a.prepare();
            const auto before = standin::live_objects();
            standin::clear_faults();
            standin::fail_call("*", static_cast<int>(k));
            try {
                c.act();
                ADD_FAILURE() << "no failure";
            } catch (const platform::ComError& e) {
                EXPECT_EQ(e.code(), platform::E_FAIL);
            }
            // Disarmed before the next round, whose prepare must not meet a leftover fault.
            standin::clear_faults();
            EXPECT_EQ(standin::live_objects(), before);
        }
    }
}

// ---- ports ----

class Ports : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = fitting::two_port_part();
        collector = standin::make_output_collector();
        position = new_position(1, 2, 3);
        direction = new_vector(-1, 0, 0);
        second = new_vector(0, 0, 1);
        // Taken last, so it includes the part, the collector, the position and both vectors. Tests
        // that release some of these must subtract them.
        before = standin::live_objects();
    }
    // Runs after a failed assertion as well, so a test that replaces or unregisters the port
    // factory cannot pass that state on to the next one.
    void TearDown() override {
        standin::register_part_classes();  // the host's own port factory again
        HostTest::TearDown();
    }

    com_ptr<host::CatalogPart> part;
    com_ptr<IDispatch> collector;
    com_ptr<host::PositionValue> position;
    com_ptr<host::VectorValue> direction, second;
    std::int64_t before = 0;
};

TEST_F(Ports, RetrievePortPropertiesReadsThePortOrLeavesTheValues) {
    struct Case {
        std::int32_t port;
        double width, depth, aux1, aux2;
    };
    // Port 3 and port 0 do not exist: the caller's values (-1 to -4) stay.
    const Case cases[] = {{1, 0.3, 0.1, 7, 8}, {2, 0.2, 0.08, 0, 0}, {3, -1, -2, -3, -4}, {0, -1, -2, -3, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        // Four different negative values, none of them a real port value, show both an untouched
        // variable and one written in another's place.
        double width = -1, depth = -2, aux1 = -3, aux2 = -4;
        // A port number the part does not have is no error here: the call returns normally, unlike
        // CreateCableTrayPort, which fails for port 3. Callers must set usable defaults
        // beforehand.
        RetrieveCableTrayPortProperties(c.port, part, width, depth, aux1, aux2);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(depth, c.depth);
        EXPECT_EQ(aux1, c.aux1);
        EXPECT_EQ(aux2, c.aux2);
        EXPECT_EQ(standin::live_objects(), before);
    }
}

TEST_F(Ports, RetrievePortPropertiesKeepsTheValuesReadBeforeAFailure) {
    // Width is read before depth, so the failure falls between the two.
    standin::fail_call("PortDepth");
    double width = -1, depth = -2, aux1 = -3, aux2 = -4;
    try {
        RetrieveCableTrayPortProperties(1, part, width, depth, aux1, aux2);
        ADD_FAILURE() << "no failure";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.code(), platform::E_FAIL);
    }
    // Each value goes into the caller's variable as soon as it is read, so a failure leaves a
    // mixture: the new width 0.3 beside the old depth -2.
    EXPECT_EQ(width, 0.3);
    EXPECT_EQ(depth, -2);
    EXPECT_EQ(standin::live_objects(), before);
}

TEST_F(Ports, CreateCableTrayPortPlacesThePortAndEmptiesTheCallersReferences) {
    // Recorded before the call, because the caller's references are empty afterwards. The pointers
    // are only compared as identities and never followed, so they may outlive their objects.
    const void* location = standin::object_identity(position.get());
    const void* outward = standin::object_identity(direction.get());
    const void* along = standin::object_identity(second.get());
    std::int32_t index = 2;
    const auto port = CreateCableTrayPort(part, index, position, direction, second, collector.get());

    EXPECT_FALSE(position);
    EXPECT_FALSE(direction);
    EXPECT_FALSE(second);
    EXPECT_EQ(index, 2);
    const auto placed = standin::placed_port(port.get());
    // Stops the test when there is no placed port, since the checks below dereference it.
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->port_index, 2);
    EXPECT_TRUE(placed->made_under_resource_manager);
    EXPECT_EQ(placed->location_object, location);
    EXPECT_EQ(placed->direction_object, outward);
    EXPECT_EQ(placed->secondary_direction_object, along);
    EXPECT_EQ(*placed->location, (standin::Coordinates{1, 2, 3}));
    EXPECT_TRUE(standin::collected_outputs(collector.get()).empty());
    // The port is left; the position and the two vectors went with the caller's references.
    EXPECT_EQ(standin::live_objects(), before + 1 - 3);
}

// A port factory that makes the host's port, then leaves another part in its first argument.
class SwappingNozzleFactory : public platform::implements<SwappingNozzleFactory, IDispatch> {
public:
    // The class is registered by a creation function that takes no test data, so the real factory
    // reaches the new object through static storage. The test must fill it before the call and
    // empty it afterwards.
    static com_ptr<IDispatch>& real() {
        static com_ptr<IDispatch> factory;
        return factory;
    }
    static com_ptr<host::CatalogPart>& replacement() {
        static com_ptr<host::CatalogPart> part;
        return part;
    }
    static const platform::DispatchTable<SwappingNozzleFactory>& dispatch_members() {
        static const platform::DispatchTable<SwappingNozzleFactory> table{
            platform::dispatch_method<SwappingNozzleFactory>(
                host::names::CreateCableTrayNozzleFromPart,
                [](SwappingNozzleFactory&, const platform::DispArgs& args, Variant& result) {
                    // The part and the second argument are forwarded by reference, so the real
                    // factory works on the same variants it would have been given directly. The
                    // port is made from the original part, before the swap below.
                    result = platform::call_method(real(), host::names::CreateCableTrayNozzleFromPart,
                                                   {Variant::byref(args[0]), Variant::byref(args[1]), Variant(args[2])});
                    const Variant other(static_cast<IUnknown*>(replacement().get()));
                    // VariantCopy releases what the argument held and takes a reference of its own
                    // on the replacement, so `other` can go out of scope.
                    platform::check(platform::VariantCopy(&args[0], &other));
                }),
        };
        return table;
    }
};

TEST_F(Ports, CreateCableTrayPortTakesBackThePartTheFactoryLeaves) {
    // Must come before the registration below. Created afterwards, the "real" factory would be
    // another SwappingNozzleFactory, and its call would lead back to itself.
    SwappingNozzleFactory::real() = platform::create<IDispatch>(host::CLSID_NozzleFactory);
    SwappingNozzleFactory::replacement() = fitting::two_port_part();
    platform::register_process_class(host::CLSID_NozzleFactory, "",
                                     &platform::make_and_query<SwappingNozzleFactory>);
    std::int32_t index = 1;
    const auto port = CreateCableTrayPort(part, index, position, direction, second, collector.get());
    // The helper copies the by-reference argument back into the caller's variable, so after the
    // call `part` names the replacement and later uses of it reach a different object.
    EXPECT_TRUE(platform::same_object(part.get(), SwappingNozzleFactory::replacement().get()));
    // Statics live until the process ends. Emptying them releases the factory and the second part,
    // which would otherwise stay alive past this test.
    SwappingNozzleFactory::real() = nullptr;
    SwappingNozzleFactory::replacement() = nullptr;
}

TEST_F(Ports, CreateCableTrayPortLeavesTheCallersReferencesWhenItFails) {
    struct Case {
        const char* failing;
        std::int32_t port;
    };
    // The faults strike before the port exists, at the first property set on it and at the last
    // one. The final entry arms no fault and asks for port 3 of a two-port part.
    const Case cases[] = {{"CreateCableTrayNozzleFromPart", 1}, {"Location", 1}, {"SecondaryDirection", 1},
                          {nullptr, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing ? c.failing : "a port the part does not have");
        standin::clear_faults();
        if (c.failing) standin::fail_call(c.failing);
        std::int32_t index = c.port;
        try {
            CreateCableTrayPort(part, index, position, direction, second, collector.get());
            ADD_FAILURE() << "no failure";
        } catch (const platform::ComError& e) {
            EXPECT_EQ(e.code(), platform::E_FAIL);
        }
        // The references are emptied only on success, which is also why the four cases can share
        // one set of arguments.
        EXPECT_TRUE(position && direction && second);
        EXPECT_TRUE(part);
        // When Location or SecondaryDirection fails the port has already been made, so an
        // unchanged count shows that it was released.
        EXPECT_EQ(standin::live_objects(), before);
    }
}

// The factory is made before the helper's trap: its failure reaches the caller as it is, and
// the caller's own trap turns it into E_FAIL.
TEST_F(Ports, CreateCableTrayPortFailsDirectlyWhenThePortFactoryCannotBeMade) {
    platform::unregister_process_class(host::CLSID_NozzleFactory);
    std::int32_t index = 1;
    try {
        CreateCableTrayPort(part, index, position, direction, second, collector.get());
        ADD_FAILURE() << "no failure";
    } catch (const platform::ComError& e) {
        // Only the difference from E_FAIL is checked, not a particular code: a caller without a
        // trap of its own must be ready for other codes from this helper.
        EXPECT_NE(e.code(), platform::E_FAIL);
    }
    EXPECT_TRUE(position && direction && second);
}

}  // namespace
