/*
 * Describes the tee-down library as constant tables and turns them into the creator and module
 * information that the platform uses. kLibrary joins the input and output rows with the
 * identifiers and creators of the classes, and FittingModule is instantiated from it, so the whole
 * description must be a compile-time constant.
 */
#include "CVTDownCableTray.h"

#include "COperation.h"
#include "CPhysical.h"
#include "symbol_framework/fitting_library.h"

namespace vtdown {

namespace {

// Inputs 2 to 6 of arrayOfInputs: name, description, default value.
constexpr symbols::InputRow kInputs[] = {
    {u"HeaderLength", u"Header Length", 0.0},
    {u"TeeBranchLength", u"Tee Branch Length", 0.0},
    {u"TangentLength1", u"Tangent Length 1", 0.0},
    {u"TangentLength2", u"Tangent Length 2", 0.0},
    {u"TangentLength3", u"Tangent Length 3", 0.0},
};

// Outputs, all of the "Physical" aspect: name, description, aspect mask.
constexpr symbols::OutputRow kOutputs[] = {
    {u"FrontTeeSection", u"Front Tee-Section", symbols::PhysicalAspectMask},
    {u"RearTeeSection", u"Rear Tee-Section", symbols::PhysicalAspectMask},
    {u"CurvedSection", u"Curved Section", symbols::PhysicalAspectMask},
    {u"CTTeePort1", u"CT Tee Port 1", symbols::PhysicalAspectMask},
    {u"CTTeePort2", u"CT Tee Port 2", symbols::PhysicalAspectMask},
    {u"CTTeePort3", u"CT Tee Port 3", symbols::PhysicalAspectMask},
};

// The input rows are positional: the first has index 2 and the last index 6, and make_run_outline
// reads the lengths by those numbers, so a row may not move alone.
constexpr symbols::FittingLibrary kLibrary{
    "TarnVTeeDownCableTray",
    "CVTDownCableTray",
    "Tovk Veldmark 3D Symbol Vertical Tee Down CableTray v 1.0",
    LIBID_TarnVTeeDownCableTray,
    1,
    1,
    "2.00.0003",  // file version
    "2.00.0003",  // product version
    // class id, default interface, creator
    {CLSID_CVTDownCableTray, IID__CVTDownCableTray},
    {CLSID_CPhysical, IID__CPhysical, &CPhysical::create},
    {CLSID_COperation, IID__COperation, &COperation::create},
    "m_outputcoll",
    kInputs,
    kOutputs,
};

using Module = symbols::FittingModule<kLibrary>;

}  // namespace

// A namespace-scope const has internal linkage by default; the extern declarations in the header
// are what make these two visible elsewhere.
const platform::CreatorFn CreateCVTDownCableTray = &Module::create_definition;
const platform::ModuleInfo kModuleInfo = Module::info;
PLATFORM_MODULE_DESCRIPTION(Module::info)

}  // namespace vtdown
