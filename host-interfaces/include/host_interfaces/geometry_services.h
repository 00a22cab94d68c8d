// The host's geometry services: value objects, the shape factory with its eight factories,
// and the curves and surfaces they make. The first argument `rm` of a factory operation is
// the output collection's resource manager for a graphic that becomes an output, and null
// for construction geometry.
#pragma once

#include <cstdint>

#include "host_interfaces/definition_services.h"

namespace host {

struct LineFactory;
struct ArcFactory;
struct PolylineFactory;
struct CurveChainFactory;
struct PlaneFactory;
struct ProjectionFactory;
struct RuledSurfaceFactory;
struct SweepFactory;
struct LineCurve;
struct ArcCurve;
struct PolylineCurve;
struct CurveChain;
struct PlaneSurface;
struct ProjectionSurface;
struct RuledSurface;
struct GeometryList;

// ---- value objects ----

inline constexpr platform::CLSID CLSID_PositionValue = guid("{6FFA4BF1-4114-11D1-B831-000000000000}");
struct PositionValue : IUnknown {
    static constexpr platform::IID iid = guid("{901C8E02-428A-11D1-B832-000000000000}");
    virtual HRESULT SetCoordinates(double x, double y, double z) noexcept = 0;
    virtual HRESULT get_X(double* value) noexcept = 0;
    virtual HRESULT get_Y(double* value) noexcept = 0;
    virtual HRESULT get_Z(double* value) noexcept = 0;
    HOST_INTERFACE_END(PositionValue)
};

inline constexpr platform::CLSID CLSID_VectorValue = guid("{6FFA4BEE-4114-11D1-B831-000000000000}");
struct VectorValue : IUnknown {
    static constexpr platform::IID iid = guid("{901C8E01-428A-11D1-B832-000000000000}");
    virtual HRESULT SetCoordinates(double x, double y, double z) noexcept = 0;
    virtual HRESULT get_X(double* value) noexcept = 0;
    virtual HRESULT get_Y(double* value) noexcept = 0;
    virtual HRESULT get_Z(double* value) noexcept = 0;
    virtual HRESULT get_Magnitude(double* value) noexcept = 0;
    HOST_INTERFACE_END(VectorValue)
};

inline constexpr platform::CLSID CLSID_TransformMatrix = guid("{87AF35CD-4173-11D1-9740-080036104103}");
struct TransformMatrix : IUnknown {
    static constexpr platform::IID iid = guid("{901C8E10-428A-11D1-B832-000000000000}");
    virtual HRESULT ResetToIdentity() noexcept = 0;
    // Follows the present transformation by a translation along `vector`.
    virtual HRESULT AddTranslation(VectorValue* vector) noexcept = 0;
    HOST_INTERFACE_END(TransformMatrix)
};

// ---- factories ----

inline constexpr platform::CLSID CLSID_ShapeFactory = guid("{F94FC7E0-CA74-11D1-9556-0060973D4824}");
struct ShapeFactory : IUnknown {
    static constexpr platform::IID iid = guid("{F94FC7DF-CA74-11D1-9556-0060973D4824}");
    virtual HRESULT GetLineFactory(LineFactory** factory) noexcept = 0;
    virtual HRESULT GetArcFactory(ArcFactory** factory) noexcept = 0;
    virtual HRESULT GetPolylineFactory(PolylineFactory** factory) noexcept = 0;
    virtual HRESULT GetCurveChainFactory(CurveChainFactory** factory) noexcept = 0;
    virtual HRESULT GetPlaneFactory(PlaneFactory** factory) noexcept = 0;
    virtual HRESULT GetProjectionFactory(ProjectionFactory** factory) noexcept = 0;
    virtual HRESULT GetRuledSurfaceFactory(RuledSurfaceFactory** factory) noexcept = 0;
    virtual HRESULT GetSweepFactory(SweepFactory** factory) noexcept = 0;
    HOST_INTERFACE_END(ShapeFactory)
};

struct LineFactory : IUnknown {
    static constexpr platform::IID iid = guid("{554A6990-D492-11D1-9559-0060973D4824}");
    virtual HRESULT LineFromEndpoints(IUnknown* rm, double sx, double sy, double sz, double ex, double ey, double ez,
                                      LineCurve** line) noexcept = 0;
    virtual HRESULT LineFromPointAndDirection(IUnknown* rm, double px, double py, double pz, double dx, double dy,
                                              double dz, double length, LineCurve** line) noexcept = 0;
    HOST_INTERFACE_END(LineFactory)
};

struct ArcFactory : IUnknown {
    static constexpr platform::IID iid = guid("{F9AACA10-D4AB-11D1-9559-0060973D4824}");
    // The arc about the centre from start to end.
    virtual HRESULT ArcAroundCentre(IUnknown* rm, double cx, double cy, double cz, double sx, double sy, double sz,
                                    double ex, double ey, double ez, ArcCurve** arc) noexcept = 0;
    HOST_INTERFACE_END(ArcFactory)
};

struct PolylineFactory : IUnknown {
    static constexpr platform::IID iid = guid("{9D7761C1-D4B1-11D1-9559-0060973D4824}");
    // `count` points from the flat x, y, z array `*points`, read from its lower bound.
    virtual HRESULT PolylineFromPoints(IUnknown* rm, int32_t count, SAFEARRAY** points,
                                       PolylineCurve** polyline) noexcept = 0;
    HOST_INTERFACE_END(PolylineFactory)
};

struct CurveChainFactory : IUnknown {
    static constexpr platform::IID iid = guid("{9D7761C2-D4B1-11D1-9559-0060973D4824}");
    virtual HRESULT ChainFromCurves(IUnknown* rm, GeometryList* curves, CurveChain** chain) noexcept = 0;
    HOST_INTERFACE_END(CurveChainFactory)
};

struct PlaneFactory : IUnknown {
    static constexpr platform::IID iid = guid("{FF838FA1-D4B1-11D1-9559-0060973D4824}");
    virtual HRESULT PlaneFromPoints(IUnknown* rm, int32_t count, SAFEARRAY** points, PlaneSurface** plane) noexcept = 0;
    // An unbounded plane.
    virtual HRESULT PlaneFromPointAndNormal(IUnknown* rm, double px, double py, double pz, double nx, double ny,
                                            double nz, PlaneSurface** plane) noexcept = 0;
    // The plane bounded by a closed curve.
    virtual HRESULT PlaneFromBoundary(IUnknown* rm, IUnknown* boundary, PlaneSurface** plane) noexcept = 0;
    HOST_INTERFACE_END(PlaneFactory)
};

struct ProjectionFactory : IUnknown {
    static constexpr platform::IID iid = guid("{ADC1A1F1-D4B2-11D1-9559-0060973D4824}");
    virtual HRESULT ProjectCurve(IUnknown* rm, IUnknown* curve, double dx, double dy, double dz, double length,
                                 VARIANT_BOOL capped, ProjectionSurface** surface) noexcept = 0;
    HOST_INTERFACE_END(ProjectionFactory)
};

struct RuledSurfaceFactory : IUnknown {
    static constexpr platform::IID iid = guid("{ADC1A1F3-D4B2-11D1-9559-0060973D4824}");
    virtual HRESULT RuledSurfaceBetween(IUnknown* rm, IUnknown* first, IUnknown* second, VARIANT_BOOL capped,
                                        RuledSurface** surface) noexcept = 0;
    HOST_INTERFACE_END(RuledSurfaceFactory)
};

struct SweepFactory : IUnknown {
    static constexpr platform::IID iid = guid("{41AEC61A-9B4E-42DA-82D0-9FD7684E7832}");
    // Sweeps `section` along `path`; the surfaces come in a list, in order. The libraries pass
    // 0, 0, two empty arrays and 0 for the options.
    virtual HRESULT SweepCurve(IUnknown* rm, IUnknown* path, IUnknown* section, int32_t option1, int32_t option2,
                               SAFEARRAY** parameters1, SAFEARRAY** parameters2, int32_t option3,
                               GeometryList** surfaces) noexcept = 0;
    HOST_INTERFACE_END(SweepFactory)
};

// ---- results ----

struct LineCurve : IUnknown {
    static constexpr platform::IID iid = guid("{6C5B8BF2-C81F-11D1-9555-0060973D4824}");
    // An unbounded line is infinite in intersections.
    virtual HRESULT put_Unbounded(VARIANT_BOOL value) noexcept = 0;
    virtual HRESULT get_Unbounded(VARIANT_BOOL* value) noexcept = 0;
    virtual HRESULT SetEndCoordinates(double sx, double sy, double sz, double ex, double ey, double ez) noexcept = 0;
    HOST_INTERFACE_END(LineCurve)
};

struct CurveShape : IUnknown {
    static constexpr platform::IID iid = guid("{A7A36610-C800-11D1-9555-0060973D4824}");
    virtual HRESULT EndCoordinates(double* sx, double* sy, double* sz, double* ex, double* ey,
                                   double* ez) noexcept = 0;
    // The points where this curve meets `other` within `tolerance`, as a flat x, y, z array
    // from index 0 (no elements when they do not meet); `count` receives their number.
    virtual HRESULT IntersectWith(IUnknown* other, int32_t option1, SAFEARRAY** points, int32_t option2,
                                  int32_t* count, double tolerance) noexcept = 0;
    HOST_INTERFACE_END(CurveShape)
};

struct TransformableShape : IUnknown {
    static constexpr platform::IID iid = guid("{E1630130-C9AC-11D1-9555-0060973D4824}");
    // Moves the object in place.
    virtual HRESULT Transform(TransformMatrix* matrix) noexcept = 0;
    HOST_INTERFACE_END(TransformableShape)
};

// Also called by name: "Transform"(matrix).
struct PlaneSurface : IUnknown {
    static constexpr platform::IID iid = guid("{4317C6B3-D265-11D1-9558-0060973D4824}");
    virtual HRESULT Transform(TransformMatrix* matrix) noexcept = 0;
    // Bounds an unbounded plane by a closed curve.
    virtual HRESULT AttachBoundary(IUnknown* boundary) noexcept = 0;
    HOST_INTERFACE_END(PlaneSurface)
};

struct PolylineCurve : IUnknown {
    static constexpr platform::IID iid = guid("{E72EF3C4-D089-11D1-9558-0060973D4824}");
    // The points as a flat x, y, z array from index 0; `count` receives their number.
    virtual HRESULT GetPoints(int32_t* count, SAFEARRAY** points) noexcept = 0;
    virtual HRESULT AppendPoint(double x, double y, double z) noexcept = 0;
    HOST_INTERFACE_END(PolylineCurve)
};

struct CurveChain : IUnknown {
    static constexpr platform::IID iid = guid("{E72EF3C6-D089-11D1-9558-0060973D4824}");
    HOST_INTERFACE_END(CurveChain)
};

struct ArcCurve : IUnknown {
    static constexpr platform::IID iid = guid("{E1729F61-CFDB-11D1-9558-0060973D4824}");
    HOST_INTERFACE_END(ArcCurve)
};

struct ProjectionSurface : IUnknown {
    static constexpr platform::IID iid = guid("{525F06D1-D2D5-11D1-9558-0060973D4824}");
    HOST_INTERFACE_END(ProjectionSurface)
};

struct RuledSurface : IUnknown {
    static constexpr platform::IID iid = guid("{525F06D5-D2D5-11D1-9558-0060973D4824}");
    HOST_INTERFACE_END(RuledSurface)
};

struct GraphicObject : IUnknown {
    static constexpr platform::IID iid = guid("{05F65FD1-57B3-11D1-93FC-0060973D4777}");
    // Deletes a temporary object; a deleted curve chain leaves its curves usable.
    virtual HRESULT Delete() noexcept = 0;
    HOST_INTERFACE_END(GraphicObject)
};

inline constexpr platform::CLSID CLSID_GeometryList = guid("{49DAE3C8-A9A5-11D3-B3BE-00105A2722B3}");
struct GeometryList : IUnknown {
    static constexpr platform::IID iid = guid("{46378EDE-9979-11D1-BD4B-080036F41703}");
    // Appends `object`; `key` may be null (left out); `count` receives the new number of members.
    virtual HRESULT Append(IUnknown* object, const VARIANT* key, int32_t* count) noexcept = 0;
    virtual HRESULT Clear() noexcept = 0;
    virtual HRESULT get_Count(int32_t* count) noexcept = 0;
    // Member `index`, counted from 1, in the order appended.
    virtual HRESULT Item(int32_t index, IUnknown** object) noexcept = 0;
    HOST_INTERFACE_END(GeometryList)
};

}  // namespace host
