// The side-branch library's own part of basGeom3d: the construction-line helper that only its
// chamfered variants use. The helpers every library shares are in symbol_framework/basGeom3d.h.
#pragma once

#include "symbol_framework/basGeom3d.h"

namespace sidebr::basGeom3d {

// A construction line (no resource manager, transient) from `start` to `end`, made by a shape
// factory of its own; a failing host call fails it with E_FAIL.
platform::com_ptr<host::LineCurve> PlaceTrLine(const platform::com_ptr<host::PositionValue>& start,
                                               const platform::com_ptr<host::PositionValue>& end);

}  // namespace sidebr::basGeom3d
