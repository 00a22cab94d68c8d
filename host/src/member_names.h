// The stand-in host's member names: every method and property of a host object counts its
// calls under one of these (so that a test can fail or count it by name), and the members
// reached late-bound are found in their dispatch tables by the same name. The names that the
// libraries call late-bound are theirs (host_interfaces/member_names.h) and are used as they
// stand.
#pragma once

#include <string_view>

#include "host_interfaces/member_names.h"

namespace standin::names {

using N = std::u16string_view;

// Positions and vectors
inline constexpr N SetCoordinates = u"SetCoordinates";
inline constexpr N X = u"X";
inline constexpr N Y = u"Y";
inline constexpr N Z = u"Z";
inline constexpr N Magnitude = u"Magnitude";
// Transformation matrices
inline constexpr N ResetToIdentity = u"ResetToIdentity";
inline constexpr N AddTranslation = u"AddTranslation";
// Curves and surfaces
inline constexpr N Delete = u"Delete";
using host::names::Transform;
inline constexpr N EndCoordinates = u"EndCoordinates";
inline constexpr N IntersectWith = u"IntersectWith";
inline constexpr N Unbounded = u"Unbounded";
inline constexpr N SetEndCoordinates = u"SetEndCoordinates";
inline constexpr N GetPoints = u"GetPoints";
inline constexpr N AppendPoint = u"AppendPoint";
inline constexpr N AttachBoundary = u"AttachBoundary";
// Geometry lists, and the definition entity's lists
inline constexpr N Append = u"Append";
inline constexpr N Clear = u"Clear";
inline constexpr N Count = u"Count";
inline constexpr N Item = u"Item";

// The geometry factory and its sub-factories
inline constexpr N GetLineFactory = u"GetLineFactory";
inline constexpr N GetArcFactory = u"GetArcFactory";
inline constexpr N GetPolylineFactory = u"GetPolylineFactory";
inline constexpr N GetCurveChainFactory = u"GetCurveChainFactory";
inline constexpr N GetPlaneFactory = u"GetPlaneFactory";
inline constexpr N GetProjectionFactory = u"GetProjectionFactory";
inline constexpr N GetRuledSurfaceFactory = u"GetRuledSurfaceFactory";
inline constexpr N GetSweepFactory = u"GetSweepFactory";
inline constexpr N LineFromEndpoints = u"LineFromEndpoints";
inline constexpr N LineFromPointAndDirection = u"LineFromPointAndDirection";
inline constexpr N ArcAroundCentre = u"ArcAroundCentre";
inline constexpr N PolylineFromPoints = u"PolylineFromPoints";
inline constexpr N ChainFromCurves = u"ChainFromCurves";
inline constexpr N PlaneFromPoints = u"PlaneFromPoints";
inline constexpr N PlaneFromPointAndNormal = u"PlaneFromPointAndNormal";
inline constexpr N PlaneFromBoundary = u"PlaneFromBoundary";
inline constexpr N ProjectCurve = u"ProjectCurve";
inline constexpr N RuledSurfaceBetween = u"RuledSurfaceBetween";
inline constexpr N SweepCurve = u"SweepCurve";

// Catalog parts, their ports, and the port factory
inline constexpr N PdbCode = u"PdbCode";
inline constexpr N PartLength = u"PartLength";
inline constexpr N PartBendRadius = u"PartBendRadius";
inline constexpr N PartTangentLength = u"PartTangentLength";
inline constexpr N PartPortOffset = u"PartPortOffset";
inline constexpr N GetPortList = u"GetPortList";
inline constexpr N PortAt = u"PortAt";
inline constexpr N PortWidth = u"PortWidth";
inline constexpr N PortDepth = u"PortDepth";
inline constexpr N PortAuxValue1 = u"PortAuxValue1";
inline constexpr N PortAuxValue2 = u"PortAuxValue2";
inline constexpr N Location = u"Location";
inline constexpr N Direction = u"Direction";
inline constexpr N SecondaryDirection = u"SecondaryDirection";
using host::names::CreateCableTrayNozzleFromPart;

// The output collection
using host::names::ResourceManager;
using host::names::AddOutput;

// The definition entity, its factory, its lists and their entries
using host::names::CreateEntity;
inline constexpr N GetInputs = u"GetInputs";
inline constexpr N GetRepresentations = u"GetRepresentations";
inline constexpr N GetAspectHandlers = u"GetAspectHandlers";
inline constexpr N DeclarePartInput = u"DeclarePartInput";
inline constexpr N PlaceInput = u"PlaceInput";
inline constexpr N Name = u"Name";
inline constexpr N Description = u"Description";
inline constexpr N ProgrammaticId = u"ProgrammaticId";
inline constexpr N CodeBase = u"CodeBase";
inline constexpr N OptionWord = u"OptionWord";
inline constexpr N SecondOptionWord = u"SecondOptionWord";
inline constexpr N AspectMask = u"AspectMask";
inline constexpr N HandlerProgrammaticId = u"HandlerProgrammaticId";
inline constexpr N DefaultValue = u"DefaultValue";
using host::names::Type;
using host::names::uomValue;

}  // namespace standin::names
