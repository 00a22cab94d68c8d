/*
 * Supplies the side-branch tests with parts, requests and expected results. A request goes from a
 * part and its input values to the shared symbol-testing helpers, either through the definition
 * class or straight to an aspect class. SweepReturns swaps the registered shape factory for one
 * that forwards to the host's, and two namespace-level variables carry its state to the
 * replacement objects. The remaining functions turn literal figures into the JSON the host should
 * read back, with shared surface builders that the physical and operation variants extend by ports
 * or covers.
 */
#include "side_branch_support.h"

#include <cmath>
#include <utility>

#include "COperation.h"
#include "CPhysical.h"
#include "CTVDownTSideBr.h"
#include "platform/dispatch.h"
#include "platform/implements.h"
#include "platform/runtime.h"
#include "platform/safearray.h"
#include "standin/host.h"
#include "standin/host_object.h"
#include "standin/output.h"

namespace sidebr::test {

using platform::com_ptr;
using platform::HRESULT;
using platform::IUnknown;
using platform::SAFEARRAY;
using platform::SafeArray;
using platform::Variant;

standin::PartDescription side_part(std::int32_t code, double T, std::optional<double> offset, double R,
                                   Sections sections) {
    standin::PartDescription part;
    part.pdb_code = code;
    part.bend_radius = R;
    part.tangent_length = T;
    part.port_offset = offset;
    // The ports are indexed by port number, so element 0 keeps its default. Ports 1 and 2 must
    // stay equal, since the header runs straight through with one section.
    part.ports[1] = {sections.W1, sections.D1, 0, 0};
    part.ports[2] = {sections.W1, sections.D1, 0, 0};
    part.ports[3] = {sections.W3, sections.D3, 0, 0};
    return part;
}

// These defaults give the code 83 figures: header length 0.7 puts the end faces at x = -0.35 and
// 0.35, and branch length 0.36, measured down from the header top at z = 0.05, ends at z = -0.31.
// The three zero tangents leave the part's own T = 0.05 in force, so tangent 1 ends at x = -0.3.
const Inputs kDefaultInputs{0.7, 0.36, 0.0, 0.0, 0.0};

com_ptr<host::IJDUserSymbolServices> linked_definition() {
    return symbols::test::definition_from(CreateCTVDownTSideBr);
}

Drawn invoke(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
             const DefinitionMaker& makeDefinition) {
    return symbols::test::invoke_representation(makeDefinition, aspect, part, inputs);
}

Drawn run_with_outputs(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
                       const std::vector<std::u16string>& outputNames) {
    return run_with_input_array(aspect, part, symbols::test::input_array(inputs), outputNames);
}

// Skips the definition class and picks the aspect class here; an aspect other than Physical runs
// COperation. run_with_outputs ends up here too, with its plain values wrapped by input_array.
Drawn run_with_input_array(Aspect aspect, const standin::PartDescription& part, const InputArrayMaker& makeInputs,
                           const std::vector<std::u16string>& outputNames) {
    return symbols::test::run_by_name(aspect == Aspect::Physical ? CPhysical::create : COperation::create, part,
                                      makeInputs, outputNames);
}

// ---- a host whose sweep returns a chosen number of surfaces ----

namespace {

// Read at each SweepCurve call and not when a factory is made, so a sweep factory obtained earlier
// follows the current value.
int g_sweep_members = 1;
// Holds the host's own factory while a SweepReturns lives and is null otherwise.
// ShapesWithOwnSweeps dereferences it unchecked, so its objects must not be called after that
// lifetime.
com_ptr<host::ShapeFactory>& host_shape_factory() {
    static com_ptr<host::ShapeFactory> factory;
    return factory;
}

// Gets its surfaces by running the wrapped host sweep once per wanted member and gathering the
// results in one list, so each member is real geometry.
class SweepsReturningMembers : public platform::implements<SweepsReturningMembers, host::SweepFactory> {
public:
    explicit SweepsReturningMembers(com_ptr<host::SweepFactory> sweeps) : sweeps_(std::move(sweeps)) {}
    HRESULT SweepCurve(IUnknown* rm, IUnknown* path, IUnknown* section, std::int32_t option1, std::int32_t option2,
                       SAFEARRAY** parameters1, SAFEARRAY** parameters2, std::int32_t option3,
                       host::GeometryList** surfaces) noexcept override {
        return platform::boundary([&] {
            *surfaces = nullptr;
            // kNoList reports success with a null list, whereas a count of 0 falls through to the
            // loop and returns an empty list.
            if (g_sweep_members == SweepReturns::kNoList) return;
            // The list stays in a local pointer until complete, so a failing sweep or append
            // leaves the caller's pointer null.
            auto list = platform::create<host::GeometryList>(host::CLSID_GeometryList);
            for (int i = 0; i < g_sweep_members; ++i) {
                com_ptr<host::GeometryList> one;
                platform::check(sweeps_->SweepCurve(rm, path, section, option1, option2, parameters1, parameters2,
                                                    option3, one.put()));
                com_ptr<IUnknown> surface;
                // Items count from 1. Taking just the first surface of each sweep keeps the final
                // count equal to g_sweep_members.
                platform::check(one->Item(1, surface.put()));
                std::int32_t count = 0;
                platform::check(list->Append(surface.get(), nullptr, &count));
            }
            *surfaces = list.detach();
        });
    }

private:
    com_ptr<host::SweepFactory> sweeps_;
};

// The host's shape factory, but for the sweep factory it hands out.
class ShapesWithOwnSweeps : public platform::implements<ShapesWithOwnSweeps, host::ShapeFactory> {
public:
    HRESULT GetLineFactory(host::LineFactory** f) noexcept override { return host_shape_factory()->GetLineFactory(f); }
    HRESULT GetArcFactory(host::ArcFactory** f) noexcept override { return host_shape_factory()->GetArcFactory(f); }
    HRESULT GetPolylineFactory(host::PolylineFactory** f) noexcept override {
        return host_shape_factory()->GetPolylineFactory(f);
    }
    HRESULT GetCurveChainFactory(host::CurveChainFactory** f) noexcept override {
        return host_shape_factory()->GetCurveChainFactory(f);
    }
    HRESULT GetPlaneFactory(host::PlaneFactory** f) noexcept override {
        return host_shape_factory()->GetPlaneFactory(f);
    }
    HRESULT GetProjectionFactory(host::ProjectionFactory** f) noexcept override {
        return host_shape_factory()->GetProjectionFactory(f);
    }
    HRESULT GetRuledSurfaceFactory(host::RuledSurfaceFactory** f) noexcept override {
        return host_shape_factory()->GetRuledSurfaceFactory(f);
    }
    // Wraps the host's sweep factory in a new object on each call; the output pointer is written
    // only once the host's factory has been obtained.
    HRESULT GetSweepFactory(host::SweepFactory** f) noexcept override {
        return platform::boundary([&] {
            com_ptr<host::SweepFactory> sweeps;
            platform::check(host_shape_factory()->GetSweepFactory(sweeps.put()));
            *f = platform::make_self<SweepsReturningMembers>(std::move(sweeps)).detach();
        });
    }
};

}  // namespace

// The order matters: the host's factory must be created before the replacement is registered under
// the same class id. Created afterwards, the stored factory would itself be a ShapesWithOwnSweeps,
// and its methods would call themselves without end.
SweepReturns::SweepReturns(int members) {
    standin::register_geometry_classes();
    host_shape_factory() = platform::create<host::ShapeFactory>(host::CLSID_ShapeFactory);
    g_sweep_members = members;
    platform::register_process_class(host::CLSID_ShapeFactory, {}, &platform::make_and_query<ShapesWithOwnSweeps>);
}

// Registers the host classes again before dropping the stored factory, so new requests stop
// reaching the replacement first. The state is shared, so only one instance may live at a time:
// ending an inner one would also end the outer one's effect.
SweepReturns::~SweepReturns() {
    standin::register_geometry_classes();
    host_shape_factory().reset();
    g_sweep_members = 1;
}

// ---- the expected outputs ----

json corner_plane(const std::vector<P>& corners) {
    std::vector<P> closed = corners;
    closed.push_back(corners.front());
    return {{"type", "PlaneSurface"}, {"point", point(corners.front())}, {"boundary", polyline(closed)}};
}

json swept(json path, json section) {
    return {{"type", "SweptSurface"}, {"path", std::move(path)}, {"section", std::move(section)}};
}

std::vector<json> body_surfaces(const BodyFigures& f, const std::array<const char*, 8>& names) {
    // Header end faces: a back top, b back bottom, c front bottom, d front top.
    const P H1a{f.x1, f.y, f.z}, H1b{f.x1, f.y, -f.z}, H1c{f.x1, -f.y, -f.z}, H1d{f.x1, -f.y, f.z};
    const P H2b{f.x2, f.y, -f.z}, H2c{f.x2, -f.y, -f.z}, H2a{f.x2, f.y, f.z};
    // Points on the header's bottom edges where tangents 1 and 2 end; the inclined surfaces start
    // here. For code 83, G1b is (-0.3, 0.15, -0.05).
    const P G1b{f.g1, f.y, -f.z}, G1c{f.g1, -f.y, -f.z}, G2b{f.g2, f.y, -f.z}, G2c{f.g2, -f.y, -f.z};
    // Branch corners: back left, front left, front right, back right.
    const double bx = f.branchHalfWidth;
    // N lies on the branch's end face and M at the top of its tangent. T3 must equal the height
    // between them, as the last surface projects the N outline up to M: for code 83, -0.31 + 0.05
    // = -0.26.
    const P N0{-bx, f.y, f.endZ}, N1{-bx, f.branchFront, f.endZ}, N2{bx, f.branchFront, f.endZ}, N3{bx, f.y, f.endZ};
    const P M0{-bx, f.y, f.tangentTopZ}, M1{-bx, f.branchFront, f.tangentTopZ}, M2{bx, f.branchFront, f.tangentTopZ},
        M3{bx, f.y, f.tangentTopZ};
    // Corner order is part of the expected value, since the first corner is also the plane's
    // point. The fourth surface is the whole back face in one outline, header and taper together,
    // down to M3 and M0.
    return {named(names[0], swept(line(H1c, H2c), line(H1c, H1d))),
            named(names[1], corner_plane({G1b, G1c, H1c, H1b})),
            named(names[2], corner_plane({G2b, H2b, H2c, G2c})),
            named(names[3], corner_plane({H1a, H2a, H2b, G2b, M3, M0, G1b, H1b})),
            named(names[4], corner_plane({G1b, G1c, M1, M0})),
            named(names[5], corner_plane({G2b, G2c, M2, M3})),
            named(names[6], corner_plane({G2c, M2, M1, G1c})),
            named(names[7], projection(polyline({N0, N1, N2, N3, N0}), {0, 0, 1}, f.T3, false))};
}

std::vector<json> physical_body(const BodyFigures& f) {
    std::vector<json> outputs =
        body_surfaces(f, {"HeaderSideSurface", "BottomSurfacePort1", "BottomSurfacePort2", "BranchBase",
                          "LeftInclinedSurface", "RightInclinedSurface", "FrontInclinedSurface", "TangentPort3"});
    outputs.push_back(named("CTPort1", port(1, f.ports[0], {-1, 0, 0}, {0, 0, 1})));
    outputs.push_back(named("CTPort2", port(2, f.ports[1], {1, 0, 0}, {0, 0, 1})));
    // The last direction is +Y here but -Y in physical_chamfered.
    outputs.push_back(named("CTPort3", port(3, f.ports[2], {0, 0, -1}, {0, 1, 0})));
    return outputs;
}

std::vector<json> operation_body(const BodyFigures& f) {
    std::vector<json> outputs =
        body_surfaces(f, {"OprHsideSurf", "OprBottomSurfacePort1", "OprBottomSurfacePort2", "OprBranchBase",
                          "OprLeftInclSurf", "OprRightInclsurf", "OprFrontInclSurf", "OprTangent3"});
    outputs.push_back(named("OprTopSurf", ruled(line({f.x1, -f.y, f.z}, {f.x1, f.y, f.z}),
                                                line({f.x2, -f.y, f.z}, {f.x2, f.y, f.z}), true)));
    return outputs;
}

namespace {
P mirrored(const P& p) { return {-p[0], p[1], p[2]}; }
}  // namespace

// Runs down the -X side from the chamfer to the branch end, across, and up the mirrored side. The
// y argument replaces the one in the figures, so the same outline serves the back face at f.y and
// the front face at f.front.
std::vector<P> back_outline(const ChamferFigures& f, double y) {
    const P foot{f.X2[0], y, -f.V};
    const P x1{f.X1[0], y, f.X1[2]}, x2{f.X2[0], y, f.X2[2]};
    return {x1, x2, foot, mirrored(foot), mirrored(x2), mirrored(x1), x1};
}

std::vector<json> chamfered_surfaces(const ChamferFigures& f, const std::array<const char*, 6>& names) {
    // X1 lies on the -X side, so its negated x is the positive half width of the opening in the
    // header bottom, 0.2671573 for code 164.
    const double e = -f.X1[0], H = f.H, y = f.y, z = f.z;
    const P foot{f.X2[0], f.X2[1], -f.V};
    // The first outline is the header bottom with a notch from the back edge to the branch's
    // front, where the branch leaves. The sides are projected along X by the full length 2H, 0.8
    // for code 164. The chamfer profiles go along -Y by D, from y = 0.15 to 0.05, which must meet
    // f.front.
    return {
        named(names[0], bounded_plane(polyline({{-H, y, -z},
                                                {-e, y, -z},
                                                {-e, f.front, -z},
                                                {e, f.front, -z},
                                                {e, y, -z},
                                                {H, y, -z},
                                                {H, -y, -z},
                                                {-H, -y, -z},
                                                {-H, y, -z}}))),
        named(names[1], projection(line({-H, y, z}, {-H, y, -z}), {1, 0, 0}, 2 * H, true)),
        named(names[2], projection(line({-H, -y, z}, {-H, -y, -z}), {1, 0, 0}, 2 * H, true)),
        named(names[3], projection(polyline({f.X1, f.X2, foot}), {0, -1, 0}, f.D, true)),
        named(names[4], projection(polyline({mirrored(f.X1), mirrored(f.X2), mirrored(foot)}), {0, -1, 0}, f.D, true)),
        named(names[5], bounded_plane(polyline(back_outline(f, y)))),
    };
}

// Names are given by position, not by shape: "HeaderSideSurface" is the notched header bottom
// here, and "TangentPort3" the back face.
std::vector<json> physical_chamfered(const ChamferFigures& f) {
    std::vector<json> outputs = chamfered_surfaces(f, {"HeaderSideSurface", "BranchBase", "LeftInclinedSurface",
                                                       "RightInclinedSurface", "FrontInclinedSurface", "TangentPort3"});
    outputs.push_back(named("CTPort1", port(1, f.ports[0], {-1, 0, 0}, {0, 0, 1})));
    outputs.push_back(named("CTPort2", port(2, f.ports[1], {1, 0, 0}, {0, 0, 1})));
    outputs.push_back(named("CTPort3", port(3, f.ports[2], {0, 0, -1}, {0, -1, 0})));
    return outputs;
}

std::vector<json> operation_chamfered(const ChamferFigures& f) {
    std::vector<json> outputs = chamfered_surfaces(f, {"OprHeaderBotSurf", "OprHeaderSurf", "OprHeaderSurf1",
                                                       "OprBranchSideSurf", "OprBranchSideSurf1", "OprBranchBackSurf"});
    // The physical aspect has no counterpart to this front face of the branch.
    outputs.push_back(named("OprBranchBackSurf1", bounded_plane(polyline(back_outline(f, f.front)))));
    outputs.push_back(named(
        "OprTopSurf", ruled(line({-f.H, -f.y, f.z}, {-f.H, f.y, f.z}), line({f.H, -f.y, f.z}, {f.H, f.y, f.z}), true)));
    return outputs;
}

// clang-format off
const BodyFigures kCode83Figures{-0.35, 0.35, 0.15, 0.05, -0.3, 0.3, 0.1, 0.07, -0.31, -0.26, 0.05,
                                 {{{-0.34, 0, 0}, {0.34, 0, 0}, {0, 0.11, -0.3}}}};
// Here the input tangents 0.02, 0.04 and 0.06 set the figures: -0.5 + 0.02 = -0.48, 0.5 - 0.04 =
// 0.46 and -0.45 + 0.06 = -0.39. Without a port offset the ports sit on the end faces.
const BodyFigures kCode85Figures{-0.5, 0.5, 0.15, 0.05, -0.48, 0.46, 0.1, 0.07, -0.45, -0.39, 0.06,
                                 {{{-0.5, 0, 0}, {0.5, 0, 0}, {0, 0.11, -0.45}}}};
// H is W/2 + R + T = 0.15 + 0.2 + 0.05 = 0.4, and V is D/2 + R + T = 0.3. The offset 0.01 moves
// each port inward, to x = -0.39 and 0.39 and z = -0.29.
const ChamferFigures kCode164Figures{0.4, 0.15, 0.05, 0.05, {-0.2671573, 0.15, -0.05}, {-0.15, 0.15, -0.1671573},
                                     0.3, 0.1, {{{-0.39, 0, 0}, {0.39, 0, 0}, {0, 0.1, -0.29}}}};
// clang-format on

void check_examples(Aspect aspect, const std::vector<Example>& examples) {
    symbols::test::check_examples(linked_definition, aspect, examples);
}

}  // namespace sidebr::test
