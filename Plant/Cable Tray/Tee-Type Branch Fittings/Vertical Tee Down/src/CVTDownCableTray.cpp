#include "CVTDownCableTray.h"

#include <iterator>

#include "COperation.h"
#include "CPhysical.h"

namespace vtdown {

const symbols::SymbolLibrary& TeeDownLibrary() {
    static const symbols::SymbolLibrary library{
        u"TarnVTeeDownCableTray",
        u"CVTDownCableTray",
        IID__CVTDownCableTray,
        // Inputs 2 to 6 of arrayOfInputs: name, description, default value.
        {
            {u"HeaderLength", u"Header Length", 0.0},
            {u"TeeBranchLength", u"Tee Branch Length", 0.0},
            {u"TangentLength1", u"Tangent Length 1", 0.0},
            {u"TangentLength2", u"Tangent Length 2", 0.0},
            {u"TangentLength3", u"Tangent Length 3", 0.0},
        },
        // Outputs, all of the "Physical" aspect: name, description, aspect mask.
        {
            {u"FrontTeeSection", u"Front Tee-Section", symbols::PhysicalAspectMask},
            {u"RearTeeSection", u"Rear Tee-Section", symbols::PhysicalAspectMask},
            {u"CurvedSection", u"Curved Section", symbols::PhysicalAspectMask},
            {u"CTTeePort1", u"CT Tee Port 1", symbols::PhysicalAspectMask},
            {u"CTTeePort2", u"CT Tee Port 2", symbols::PhysicalAspectMask},
            {u"CTTeePort3", u"CT Tee Port 3", symbols::PhysicalAspectMask},
        },
        &CPhysical::create,
        &COperation::create,
    };
    return library;
}

platform::HRESULT CreateCVTDownCableTray(const platform::IID& iid, void** object) noexcept {
    return platform::boundary([&] { return symbols::create_definition_class(TeeDownLibrary(), iid, object); });
}

namespace {

const platform::MemberInfo kRunMember[] = {{"run", "m_outputcoll, arrayOfInputs, arrayOfOutputs"}};

// name, class id, programmatic id, threading model, default interface, further interfaces, creator
const platform::ClassInfo kClasses[] = {
    {"CVTDownCableTray",
     CLSID_CVTDownCableTray,
     "TarnVTeeDownCableTray.CVTDownCableTray",
     "Apartment",
     {"_CVTDownCableTray", IID__CVTDownCableTray, symbols::kDefinitionMembers, std::size(symbols::kDefinitionMembers)},
     &symbols::kUserSymbolServicesInterface,
     1,
     &CreateCVTDownCableTray},
    {"CPhysical",
     CLSID_CPhysical,
     "TarnVTeeDownCableTray.CPhysical",
     "Apartment",
     {"_CPhysical", IID__CPhysical, kRunMember, std::size(kRunMember)},
     nullptr,
     0,
     &CPhysical::create},
    {"COperation",
     CLSID_COperation,
     "TarnVTeeDownCableTray.COperation",
     "Apartment",
     {"_COperation", IID__COperation, kRunMember, std::size(kRunMember)},
     nullptr,
     0,
     &COperation::create},
};

}  // namespace

const platform::ModuleInfo kModuleInfo{
    platform::kModuleInfoVersion,
    "2.00.0003",
    "2.00.0003",
    true,
    {"TarnVTeeDownCableTray", LIBID_TarnVTeeDownCableTray, 1, 1, 1033,
     "Tovk Veldmark 3D Symbol Vertical Tee Down CableTray v 1.0", symbols::kStandardImports,
     std::size(symbols::kStandardImports)},
    kClasses,
    std::size(kClasses),
};

}  // namespace vtdown
