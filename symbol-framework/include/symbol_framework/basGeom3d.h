// The geometry and port helpers shared by the three libraries.
#pragma once

#include <cstdint>
#include <vector>

#include "symbol_framework/host_access.h"

namespace symbols::basGeom3d {

inline constexpr double LengthTolerance = 1e-7;
inline constexpr double MinimumTangentLength = 0.0001;
inline constexpr double IntersectionTolerance = static_cast<double>(1e-6f);  // single precision, widened
inline constexpr double ChamferFraction = 0.4;
// 4 x arctan(1), formed once; the aspect classes' own PI members are set from it.
extern const double PI;

// Chains `curves` end to start from `startPosition` into a construction curve chain. Each
// curve is moved (transformed in place) so that it starts where the previous one ended, the
// first at the start position. A curve whose end points lie less than LengthTolerance apart
// is left out, untouched, and the chain goes on with the next curve. `startPosition` ends at
// the end of the last curve used (unchanged when none is used).
com_ptr<host::CurveChain> PlaceTrCString(host::PositionValue* startPosition,
                                         const std::vector<com_ptr<IUnknown>>& curves);

// The surface swept by `curve` along `direction` by `length`, capped or not, made under the
// output collection's resource manager (not added).
Variant PlaceProjection(IDispatch* outputColl, IUnknown* curve, host::VectorValue* direction, double& length,
                        bool& capped);

// A construction arc about `centrePosition` from `startPosition` to `endPosition`.
com_ptr<host::ArcCurve> PlaceTrArcByCenter(host::PositionValue* startPosition, host::PositionValue* endPosition,
                                           host::PositionValue* centrePosition);

// a <= b + tol (the sum rounded to a double). When a or the sum is not a number the answer
// is false, and the comparison is an invalid operation that fails the caller at its next
// check; a sum that overflows or is invalid fails the call itself (ComError, E_FAIL).
bool LessOrEqualWithinTol(double a, double b, double tol);
// b - tol <= a <= b + tol, each bound rounded to a double, both inclusive. A not-a-number
// among the three, or a bound that overflows or is invalid, fails the call (ComError, E_FAIL).
bool EqualWithinTol(double a, double b, double tol);

// The four values of the part's port `portIndex`; leaves them unchanged when the part has no
// such port.
void RetrieveCableTrayPortProperties(std::int32_t portIndex, const com_ptr<host::CatalogPart>& part, double& width,
                                     double& depth, double& auxValue1, double& auxValue2);

// Creates the part's port `portIndex` through the host's port factory (under the output
// collection's resource manager), stores the part reference the factory leaves back into
// `part`, places the port at `position` with `direction` and `secondVector`, then empties
// `direction`, `secondVector` and `position`. Returns the port, not yet added.
com_ptr<host::CableTrayPortEntity> CreateCableTrayPort(com_ptr<host::CatalogPart>& part, std::int32_t& portIndex,
                                                       com_ptr<host::PositionValue>& position,
                                                       com_ptr<host::VectorValue>& direction,
                                                       com_ptr<host::VectorValue>& secondVector,
                                                       IDispatch* outputColl);

}  // namespace symbols::basGeom3d
