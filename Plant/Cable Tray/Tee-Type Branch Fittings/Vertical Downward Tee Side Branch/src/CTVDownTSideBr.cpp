#include "CTVDownTSideBr.h"

#include "COperation.h"
#include "CPhysical.h"
#include "symbol_framework/fitting_library.h"

namespace sidebr {

namespace {

// Inputs 2 to 6 of arrayOfInputs: name, description, default value (host length unit).
constexpr symbols::InputRow kInputs[] = {
    {u"HeaderLength", u"Length of the header", 0.7},
    {u"TeeBranchLength", u"Tee Branch Length", 0.36},
    {u"TangentLength1", u"Tangent Length 1", 0.0},
    {u"TangentLength2", u"Tangent Length 2", 0.0},
    {u"TangentLength3", u"Tangent Length 3", 0.0},
};

// Outputs, all of the "Physical" aspect, which receives them as arrayOfOutputs 1 to 9:
// name, description, aspect mask.
constexpr symbols::OutputRow kOutputs[] = {
    {u"HeaderSideSurface", u"Header Side Surface", symbols::PhysicalAspectMask},
    {u"BranchBase", u"Branch Base surface at the back", symbols::PhysicalAspectMask},
    {u"LeftInclinedSurface", u"Left Inclined Surface", symbols::PhysicalAspectMask},
    {u"RightInclinedSurface", u"Right Inclined Surface", symbols::PhysicalAspectMask},
    {u"FrontInclinedSurface", u"Front Inclined Surface", symbols::PhysicalAspectMask},
    {u"TangentPort3", u"Tangent Port 3", symbols::PhysicalAspectMask},
    {u"CTPort1", u"Cable Tray Port 1", symbols::PhysicalAspectMask},
    {u"CTPort2", u"Cable Tray Port 2", symbols::PhysicalAspectMask},
    {u"CTPort3", u"Cable Tray Port 3", symbols::PhysicalAspectMask},
};

constexpr symbols::FittingLibrary kLibrary{
    "TarnCTVerDownTeeSideBr",
    "CTVDownTSideBr",
    "Tovk Veldmark 3D Symbol Vertical Downward Tee Side Branch CableTray v 1.0",
    LIBID_TarnCTVerDownTeeSideBr,
    1,
    1,
    "1.00.0002",  // file version
    "1.00.0002",  // product version
    // class id, default interface, creator
    {CLSID_CTVDownTSideBr, IID__CTVDownTSideBr},
    {CLSID_CPhysical, IID__CPhysical, &CPhysical::create},
    {CLSID_COperation, IID__COperation, &COperation::create},
    // This library's type library spells run's first parameter m_OutputColl.
    "m_OutputColl",
    kInputs,
    kOutputs,
};

using Module = symbols::FittingModule<kLibrary>;

}  // namespace

const platform::CreatorFn CreateCTVDownTSideBr = &Module::create_definition;
const platform::ModuleInfo kModuleInfo = Module::info;
PLATFORM_MODULE_DESCRIPTION(Module::info)

}  // namespace sidebr
