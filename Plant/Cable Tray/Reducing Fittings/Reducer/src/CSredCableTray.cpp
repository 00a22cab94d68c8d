#include "CSredCableTray.h"

#include "COperation.h"
#include "CPhysical.h"
#include "symbol_framework/fitting_library.h"

namespace sred {

namespace {

// Inputs 2 to 4 of arrayOfInputs: name, description, default value. Angle is in radians.
constexpr symbols::InputRow kInputs[] = {
    {u"TangentLength1", u"Tangent Length1", 0.0},
    {u"Angle", u"Angle", 0.0},
    {u"SeatToSeat", u"Seat To Seat", 0.0},
};

// Outputs, both of the "Physical" aspect: name, description, aspect mask.
constexpr symbols::OutputRow kOutputs[] = {
    {u"PNoz1", u"Nozzle 1", symbols::PhysicalAspectMask},
    {u"PNoz2", u"Nozzle 2", symbols::PhysicalAspectMask},
};

constexpr symbols::FittingLibrary kLibrary{
    "TarnSredCableTray",
    "CSredCableTray",
    "Tovk Veldmark 3D Symbol Reducer Concentric CableTray v 1.0",
    LIBID_TarnSredCableTray,
    1,
    1,
    "1.00.0003",  // file version
    "1.00.0003",  // product version
    // class id, default interface, creator
    {CLSID_CSredCableTray, IID__CSredCableTray},
    {CLSID_CPhysical, IID__CPhysical, &CPhysical::create},
    {CLSID_COperation, IID__COperation, &COperation::create},
    "m_OutputColl",
    kInputs,
    kOutputs,
};

using Module = symbols::FittingModule<kLibrary>;

}  // namespace

const platform::CreatorFn CreateCSredCableTray = &Module::create_definition;
const platform::ModuleInfo kModuleInfo = Module::info;
PLATFORM_MODULE_DESCRIPTION(Module::info)

}  // namespace sred
