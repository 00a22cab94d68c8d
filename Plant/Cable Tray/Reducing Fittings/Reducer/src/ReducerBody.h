// How the reducer is drawn, for both aspect classes: which construction a PDB code selects, what
// each construction reads, the four outlines of the tray section that every surface is made
// from, and how a tangent section (a projection along X), the taper (a ruled surface between
// two outlines) and a port are made.
//
// Frame: X runs along the reducer from port 1 (the -X end, facing -X) to port 2 (the +X end,
// facing +X); Y runs across the tray width and Z along its depth, so a section W wide and D
// deep spans y from -W/2 to +W/2 and z from -D/2 (the tray bottom) to +D/2 (the open top). The
// origin lies on the axis midway between the two body ends (code 239: between the two seats).
// Port 1's end has the section W1 x D1 of the part's port 1, port 2's end W2 x D2.
//
// Every host call goes through symbols::hcall, so a failing call, or a floating-point failure of
// the arithmetic before it, ends the calling procedure.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/safearray.h"
#include "symbol_framework/host_access.h"
#include "symbol_framework/outputs.h"

namespace sred {

using platform::Bstr;
using platform::com_ptr;
using platform::HRESULT;
using platform::IDispatch;
using platform::IUnknown;
using platform::SAFEARRAY;
using platform::SafeArray;
using platform::VARIANT;
using symbols::Xyz;

// ---- which construction a PDB code selects ----

enum class Construction {
    Thirds,    // codes 1 and below, and 170: three equal thirds of PartLength
    Tangents,  // 171: tangent sections of PartTangentLength outside a taper of PartLength
    Inset,     // 175: tangent sections of PartTangentLength inside PartLength
    Angled,    // 219: TangentLength1, then a taper as long as the Angle gives, then the rest
    Seats,     // 239: a taper between the seats, SeatToSeat apart
};

// The construction for a PDB code, compared with all its 32 bits (no narrowing): 1 or less and
// 170, 171, 175, 219, 239; none for any other code.
std::optional<Construction> construction_for(std::int32_t code);

// PdbCode of the catalog part in arrayOfInputs element 1, all 32 bits.
std::int32_t read_pdb_code(const VARIANT& arrayOfInputs);

// ---- what a construction reads ----

// The values read from the part and the symbol inputs (lengths in the host's unit, A in
// radians). The two port reads go through one depth value, as the host's port record is read:
// a part without port 2 leaves W2 at 0 and D2 equal to D1.
struct ReducerValues {
    com_ptr<host::CatalogPart> part;
    double L = 0;   // PartLength
    double T = 0;   // PartTangentLength
    double P = 0;   // PartPortOffset, 0 when the part has none
    double T1 = 0;  // TangentLength1, arrayOfInputs element 2
    double A = 0;   // Angle, element 3
    double S = 0;   // SeatToSeat, element 4
    double W1 = 0, D1 = 0, W2 = 0, D2 = 0;

    // Reads the section of port 1 or 2 into W1, D1 or W2, D2.
    void read_port(std::int32_t index);

private:
    double depth_ = 0;
};

// Codes up to 1 and 170, in this order: the part, L, P, port 1 (port 2 is read later, once port
// 1's end is drawn).
ReducerValues read_for_thirds(const VARIANT& arrayOfInputs);
// The other codes, in this order: the part, port 1, port 2, then 171 and 175: T, L; 219: T1, A,
// L; 239: S; last P.
ReducerValues read_for_straight_run(const VARIANT& arrayOfInputs, Construction construction);

// ---- the outlines of the tray section ----

enum class Profile {
    Tray,        // the open U: down the +Y wall, across the bottom, up the -Y wall (4 points)
    ClosedTray,  // the U closed across the top (5 points, the first again at the end)
    TopEdge,     // across the open top, +Y to -Y (2 points)
    BottomEdge,  // across the bottom, +Y to -Y (2 points)
};

// The points of `profile` for a section W wide and D deep about `centre`, in outline order.
std::vector<Xyz> profile_points(Profile profile, const Xyz& centre, double W, double D);

// The flat x, y, z array of doubles that a construction hands to PolylineFromPoints, the first
// point at the array's lower bound.
class PointArray {
public:
    // `elements` doubles from `lbound`, refilled for every outline; a shorter outline rewrites
    // only its own elements, and the host reads only as many as the outline has.
    static PointArray fixed(std::int32_t lbound, std::uint32_t elements);
    // Re-dimensioned from `lbound` to the size of each outline before it is filled.
    static PointArray fitted(std::int32_t lbound);

    const SafeArray& fill(const std::vector<Xyz>& points);

private:
    PointArray(std::int32_t lbound, std::uint32_t elements, bool fitted);
    SafeArray array_;
    std::int32_t lbound_;
    bool fitted_;
};

// ---- surfaces ----

// What one construction draws with: its shape factory and its one direction vector, the capped
// flag of all its surfaces, and the outline polylines it has made (released when it ends).
class ReducerDrawing {
public:
    ReducerDrawing(IDispatch* outputColl, bool capped);

    IDispatch* output_collection() const { return outputColl_; }

    // A construction polyline through the points of `profile`, built in `points`.
    IUnknown* outline(PointArray& points, Profile profile, const Xyz& centre, double W, double D);
    // `curve` swept along (dx, 0, 0) by `length` (a tangent section), added under `name`.
    void add_tangent(std::u16string_view name, IUnknown* curve, double dx, double length);
    // The ruled surface from `first` (port 1's side) to `second` (port 2's side), point by point,
    // added under `name`.
    void add_taper(std::u16string_view name, IUnknown* first, IUnknown* second);
    // Deletes the outline polylines made so far (GraphicObject.Delete), in the order made.
    void delete_outlines();

private:
    IDispatch* outputColl_;
    bool capped_;
    com_ptr<host::ShapeFactory> factory_;
    com_ptr<host::VectorValue> direction_;
    std::vector<com_ptr<host::PolylineCurve>> outlines_;
};

// ---- ports ----

// The part's port `index` (1 faces -X, 2 faces +X; the depth along +Z) made for the end face
// whose centre is `end`, and placed there moved by `offset` against its direction (into the
// body for a positive offset); without an offset it is placed on `end` itself. Once made, it
// is added under the name `name` gives.
void add_port(com_ptr<host::CatalogPart>& part, IDispatch* outputColl, std::int32_t index,
              com_ptr<host::PositionValue> end, std::optional<double> offset, const symbols::Namer& name);

// ---- codes up to 1 and 170 ----

// The reducer in three equal thirds of L (h = L/3): port 1's tangent section from -L/2 + h
// back to its end at -L/2, the taper from -L/2 + h to L/2 - h, port 2's tangent section from
// L/2 - h out to its end at L/2. Each end keeps its own port's section, and each outline is
// placed from its end position as the host reads it back. Nothing is capped.
class ThirdsBody {
public:
    // Reads the values; each end's outline is built in an array of `elements` doubles from 0.
    ThirdsBody(const VARIANT& arrayOfInputs, IDispatch* outputColl, Profile profile, std::uint32_t elements);

    // Port 1's tangent section, then (port 2 read) the taper and port 2's tangent section.
    void add_body(std::u16string_view tangent1, std::u16string_view taper, std::u16string_view tangent2);
    // The two ports at the ends moved by P into the body, named by position from arrayOfOutputs:
    // a counter (a double) raised by one before each name, once the port is made.
    void add_ports(const VARIANT& arrayOfOutputs);
    // Deletes the two outlines, port 1's first.
    void delete_outlines() { drawing_.delete_outlines(); }

private:
    ReducerValues values_;
    double h_;
    ReducerDrawing drawing_;
    Profile profile_;
    PointArray points1_, points2_;
    com_ptr<host::PositionValue> end1_, end2_;
};

// ---- the other codes ----

// Where a construction of codes 171 to 239 places its stretches along X. The values formed
// once everything is read (E, H, K, half) are formed when the run is made; each stretch's own
// positions and lengths only when it is drawn, so that an arithmetic failure there keeps the
// surfaces added before it, and a stretch that is not drawn (the bottom plates of code 239 in
// the envelope) computes nothing.
class StraightRun {
public:
    struct Tangent {
        double at, length;  // the outline's x and the length it is swept by
    };

    StraightRun(Construction construction, const ReducerValues& values);

    Tangent tangent1() const;   // port 1's tangent section, swept +X
    double taper_from() const;  // the taper's port-1-side outline
    double taper_to() const;    // its port-2-side outline
    Tangent tangent2() const;   // port 2's tangent section, swept -X
    // The ports' end positions lie at -port_end() and +port_end().
    double port_end() const { return end_; }
    // P for 171 to 219; none for 239, whose ports sit on the seats.
    std::optional<double> port_offset() const;

private:
    Construction construction_;
    const ReducerValues* values_;
    double end_;    // E (171), H (175, 219), half (239)
    double K_ = 0;  // 219: the taper's length
};

enum class Stretch { Tangent1, Taper, Tangent2 };

// One surface of a straight run: which stretch, drawn with which outline, under which name;
// `onlyWithOffset` draws it only when P is not within LengthTolerance of 0.
struct StretchRow {
    Stretch stretch;
    Profile profile;
    const char16_t* name;
    bool onlyWithOffset = false;
};

// Codes 171 to 239: every surface capped. Port 1's side of every stretch has port 1's section,
// port 2's side port 2's section.
class StraightRunBody {
public:
    // Reads the values of `construction`; the outlines are built in `points`.
    StraightRunBody(const VARIANT& arrayOfInputs, IDispatch* outputColl, Construction construction, PointArray points);
    StraightRunBody(const StraightRunBody&) = delete;
    StraightRunBody& operator=(const StraightRunBody&) = delete;

    // The surfaces of `rows`, in order.
    void add(const std::vector<StretchRow>& rows);
    // Port 1 as "PNoz1", then port 2 as "PNoz2".
    void add_ports();

private:
    ReducerValues values_;
    StraightRun run_;  // reads values_
    ReducerDrawing drawing_;
    PointArray points_;
};

}  // namespace sred
