#include "symbol_framework/basGeom3d.h"

#include <cfenv>
#include <cmath>

namespace symbols::basGeom3d {

const double PI = 4 * std::atan(1.0);

namespace {

constexpr std::u16string_view kModule = u"basGeom3d";

// True when a or b is not a number. Such a comparison is an invalid operation: the flag is
// raised here, whatever instruction the compiler picks for the comparison itself, so that
// the caller fails at its next checked step.
bool unordered(double a, double b) {
    if (!std::isnan(a) && !std::isnan(b)) return false;
    std::feraiseexcept(FE_INVALID);
    return true;
}

// a <= b, false when unordered.
bool at_most(double a, double b) { return !unordered(a, b) && a <= b; }

// A sum or difference rounded to a double in memory, so that its overflow is raised here.
double rounded(double value) {
    volatile double stored = value;
    return stored;
}

// The two end points of a curve.
struct Ends {
    Xyz start, end;
};
Ends end_points(IUnknown* curve) {
    Ends e;
    hcall(com_ptr<IUnknown>(present(curve)).as<host::CurveShape>()->EndCoordinates(
        &e.start.x, &e.start.y, &e.start.z, &e.end.x, &e.end.y, &e.end.z));
    return e;
}

}  // namespace

com_ptr<host::CurveChain> PlaceTrCString(host::PositionValue* startPosition,
                                         const std::vector<com_ptr<IUnknown>>& curves) {
    return symbol_trap(kModule, u"PlaceTrCString", [&] {
        const auto list = create_host<host::GeometryList>(host::CLSID_GeometryList);
        auto factory = new_shape_factory();
        const auto span = create_host<host::VectorValue>(host::CLSID_VectorValue);
        const auto shift = create_host<host::VectorValue>(host::CLSID_VectorValue);
        // The current position is the caller's start position object itself.
        host::PositionValue* const current = startPosition;

        for (const auto& curve : curves) {
            const Ends before = end_points(curve.get());
            hcall(span->SetCoordinates(before.end.x - before.start.x, before.end.y - before.start.y,
                                       before.end.z - before.start.z));
            double magnitude = 0;
            hcall(span->get_Magnitude(&magnitude));
            // A curve whose ends (nearly) coincide adds nothing to the outline: it is left out,
            // untouched, and the next curve goes on from the same position.
            if (!at_most(LengthTolerance, magnitude)) continue;

            const Xyz at = coordinates(current);
            hcall(shift->SetCoordinates(at.x - before.start.x, at.y - before.start.y, at.z - before.start.z));
            // A fresh matrix per curve: each curve is moved by its own translation alone.
            const auto move = create_host<host::TransformMatrix>(host::CLSID_TransformMatrix);
            hcall(move->AddTranslation(shift.get()));
            hcall(curve.as<host::TransformableShape>()->Transform(move.get()));
            std::int32_t count = 0;
            hcall(list->Append(curve.get(), nullptr, &count));

            const Ends after = end_points(curve.get());
            hcall(current->SetCoordinates(after.end.x, after.end.y, after.end.z));
        }

        com_ptr<host::CurveChainFactory> chains;
        hcall(factory->GetCurveChainFactory(chains.put()));
        com_ptr<host::CurveChain> chain;
        hcall(present(chains)->ChainFromCurves(nullptr, list.get(), chain.put()));
        factory.reset();
        hcall(list->Clear());
        return chain;
    });
}

Variant PlaceProjection(IDispatch* outputColl, IUnknown* curve, host::VectorValue* direction, double& length,
                        bool& capped) {
    return symbol_trap(kModule, u"PlaceProjection", [&] {
        const auto factory = new_shape_factory();
        const auto rm = resource_manager(outputColl);
        const Xyz d = coordinates(direction);
        com_ptr<host::ProjectionFactory> projections;
        hcall(factory->GetProjectionFactory(projections.put()));
        com_ptr<host::ProjectionSurface> surface;
        hcall(present(projections)->ProjectCurve(rm.get(), curve, d.x, d.y, d.z, length,
                                                 capped ? platform::VARIANT_TRUE : platform::VARIANT_FALSE,
                                                 surface.put()));
        return Variant(static_cast<IUnknown*>(present(surface)));
    });
}

com_ptr<host::ArcCurve> PlaceTrArcByCenter(host::PositionValue* startPosition, host::PositionValue* endPosition,
                                           host::PositionValue* centrePosition) {
    return symbol_trap(kModule, u"PlaceTrArcByCenter", [&] {
        const auto factory = new_shape_factory();
        const Xyz c = coordinates(centrePosition);
        const Xyz s = coordinates(startPosition);
        const Xyz e = coordinates(endPosition);
        com_ptr<host::ArcFactory> arcs;
        hcall(factory->GetArcFactory(arcs.put()));
        // The factory takes the centre first.
        com_ptr<host::ArcCurve> arc;
        hcall(present(arcs)->ArcAroundCentre(nullptr, c.x, c.y, c.z, s.x, s.y, s.z, e.x, e.y, e.z, arc.put()));
        present(arc);
        return arc;
    });
}

bool LessOrEqualWithinTol(double a, double b, double tol) {
    const double s = rounded(b + tol);
    // The sum is a checked step: if it overflows or is invalid, the call fails here instead
    // of returning. The comparison is not: a not-a-number gives false and fails the caller
    // at its next check.
    check_fp();
    return at_most(a, s);
}

bool EqualWithinTol(double a, double b, double tol) {
    const double low = rounded(b - tol);
    const bool aboveLow = at_most(low, a);
    const double high = rounded(b + tol);
    // Checked once the upper bound is formed: a not-a-number met by the first comparison, or
    // a bound that overflows or is invalid, fails the call here instead of returning.
    check_fp();
    return aboveLow && at_most(a, high);
}

void RetrieveCableTrayPortProperties(std::int32_t portIndex, const com_ptr<host::CatalogPart>& part, double& width,
                                     double& depth, double& auxValue1, double& auxValue2) {
    symbol_trap(kModule, u"RetrieveCableTrayPortProperties", [&] {
        com_ptr<host::PartPortList> ports;
        hcall(present(part)->GetPortList(ports.put()));
        Variant port;
        hcall(present(ports)->PortAt(portIndex, port.put()));
        // A part without that port leaves the four values as the caller had them.
        if (port.is_nothing()) return;
        const auto data = port.as<host::CableTrayPortData>();
        hcall(data->get_PortWidth(&width));
        hcall(data->get_PortDepth(&depth));
        hcall(data->get_PortAuxValue1(&auxValue1));
        hcall(data->get_PortAuxValue2(&auxValue2));
    });
}

com_ptr<host::CableTrayPortEntity> CreateCableTrayPort(com_ptr<host::CatalogPart>& part, std::int32_t& portIndex,
                                                       com_ptr<host::PositionValue>& position,
                                                       com_ptr<host::VectorValue>& direction,
                                                       com_ptr<host::VectorValue>& secondVector,
                                                       IDispatch* outputColl) {
    // Made before the trap: a failure here fails the caller directly.
    auto nozzles = create_host<IDispatch>(host::CLSID_NozzleFactory);
    return symbol_trap(kModule, u"CreateCableTrayPort", [&] {
        Variant workingPart(static_cast<IUnknown*>(part.get()));
        const auto rm = resource_manager(outputColl);
        // The port index goes by reference: whatever the factory leaves in it is the caller's.
        Variant index(portIndex);
        const Variant made = late_call(nozzles, host::names::CreateCableTrayNozzleFromPart,
                                       {Variant::byref(workingPart), Variant::byref(index), Variant(rm.get())});
        portIndex = index.as_i4();
        part = workingPart.as<host::CatalogPart>();

        auto port = made.as<host::CableTrayPortEntity>();
        auto placement = port.as<host::PortPlacement>();
        auto orientation = port.as<host::PortOrientation>();
        hcall(placement->put_Location(position.get()));
        hcall(orientation->put_Direction(direction.get()));
        hcall(orientation->put_SecondaryDirection(secondVector.get()));
        nozzles.reset();
        placement.reset();
        orientation.reset();

        direction.reset();
        secondVector.reset();
        position.reset();
        return port;
    });
}

}  // namespace symbols::basGeom3d
