#include "CTVDownTSideBr.h"

#include <iterator>

#include "COperation.h"
#include "CPhysical.h"

namespace sidebr {

const symbols::SymbolLibrary& SideBranchLibrary() {
    static const symbols::SymbolLibrary library{
        u"TarnCTVerDownTeeSideBr",
        u"CTVDownTSideBr",
        IID__CTVDownTSideBr,
        // Inputs 2 to 6 of arrayOfInputs: name, description, default value (host length unit).
        {
            {u"HeaderLength", u"Length of the header", 0.7},
            {u"TeeBranchLength", u"Tee Branch Length", 0.36},
            {u"TangentLength1", u"Tangent Length 1", 0.0},
            {u"TangentLength2", u"Tangent Length 2", 0.0},
            {u"TangentLength3", u"Tangent Length 3", 0.0},
        },
        // Outputs, all of the "Physical" aspect, which receives them as arrayOfOutputs 1 to 9:
        // name, description, aspect mask.
        {
            {u"HeaderSideSurface", u"Header Side Surface", symbols::PhysicalAspectMask},
            {u"BranchBase", u"Branch Base surface at the back", symbols::PhysicalAspectMask},
            {u"LeftInclinedSurface", u"Left Inclined Surface", symbols::PhysicalAspectMask},
            {u"RightInclinedSurface", u"Right Inclined Surface", symbols::PhysicalAspectMask},
            {u"FrontInclinedSurface", u"Front Inclined Surface", symbols::PhysicalAspectMask},
            {u"TangentPort3", u"Tangent Port 3", symbols::PhysicalAspectMask},
            {u"CTPort1", u"Cable Tray Port 1", symbols::PhysicalAspectMask},
            {u"CTPort2", u"Cable Tray Port 2", symbols::PhysicalAspectMask},
            {u"CTPort3", u"Cable Tray Port 3", symbols::PhysicalAspectMask},
        },
        &CPhysical::create,
        &COperation::create,
    };
    return library;
}

platform::HRESULT CreateCTVDownTSideBr(const platform::IID& iid, void** object) noexcept {
    return platform::boundary([&] { return symbols::create_definition_class(SideBranchLibrary(), iid, object); });
}

namespace {

// This library's type library spells run's first parameter m_OutputColl.
const platform::MemberInfo kRunMember[] = {{"run", "m_OutputColl, arrayOfInputs, arrayOfOutputs"}};

// name, class id, programmatic id, threading model, default interface, further interfaces, creator
const platform::ClassInfo kClasses[] = {
    {"CTVDownTSideBr",
     CLSID_CTVDownTSideBr,
     "TarnCTVerDownTeeSideBr.CTVDownTSideBr",
     "Apartment",
     {"_CTVDownTSideBr", IID__CTVDownTSideBr, symbols::kDefinitionMembers, std::size(symbols::kDefinitionMembers)},
     &symbols::kUserSymbolServicesInterface,
     1,
     &CreateCTVDownTSideBr},
    {"CPhysical",
     CLSID_CPhysical,
     "TarnCTVerDownTeeSideBr.CPhysical",
     "Apartment",
     {"_CPhysical", IID__CPhysical, kRunMember, std::size(kRunMember)},
     nullptr,
     0,
     &CPhysical::create},
    {"COperation",
     CLSID_COperation,
     "TarnCTVerDownTeeSideBr.COperation",
     "Apartment",
     {"_COperation", IID__COperation, kRunMember, std::size(kRunMember)},
     nullptr,
     0,
     &COperation::create},
};

}  // namespace

const platform::ModuleInfo kModuleInfo{
    platform::kModuleInfoVersion,
    "1.00.0002",
    "1.00.0002",
    true,
    {"TarnCTVerDownTeeSideBr", LIBID_TarnCTVerDownTeeSideBr, 1, 1, 1033,
     "Tovk Veldmark 3D Symbol Vertical Downward Tee Side Branch CableTray v 1.0", symbols::kStandardImports,
     std::size(symbols::kStandardImports)},
    kClasses,
    std::size(kClasses),
};

}  // namespace sidebr
