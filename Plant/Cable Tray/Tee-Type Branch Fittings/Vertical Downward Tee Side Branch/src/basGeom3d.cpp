/*
 * Makes a straight construction line between two host positions by reading both into plain
 * coordinates and passing these to a line factory.
 */
#include "basGeom3d.h"

namespace sidebr::basGeom3d {

using symbols::hcall;

platform::com_ptr<host::LineCurve> PlaceTrLine(const platform::com_ptr<host::PositionValue>& start,
                                               const platform::com_ptr<host::PositionValue>& end) {
    // The whole body runs inside the trap, so a failure in fetching the factory or reading a
    // position is handled like one in drawing the line.
    return symbols::symbol_trap(u"Geom3d/Nozzle", u"PlaceTrLine:", [&] {
        const auto factory = symbols::new_shape_factory();
        const symbols::Xyz s = symbols::coordinates(start.get());
        const symbols::Xyz e = symbols::coordinates(end.get());
        platform::com_ptr<host::LineFactory> lines;
        hcall(factory->GetLineFactory(lines.put()));
        platform::com_ptr<host::LineCurve> line;
        hcall(symbols::present(lines)->LineFromEndpoints(nullptr, s.x, s.y, s.z, e.x, e.y, e.z, line.put()));
        return line;
    });
}

}  // namespace sidebr::basGeom3d
