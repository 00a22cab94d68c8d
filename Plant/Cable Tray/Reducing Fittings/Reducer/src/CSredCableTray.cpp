#include "CSredCableTray.h"

#include <iterator>

#include "COperation.h"
#include "CPhysical.h"

namespace sred {

const symbols::SymbolLibrary& ReducerLibrary() {
    static const symbols::SymbolLibrary library{
        u"TarnSredCableTray",
        u"CSredCableTray",
        IID__CSredCableTray,
        // Inputs 2 to 4 of arrayOfInputs: name, description, default value. Angle is in radians.
        {
            {u"TangentLength1", u"Tangent Length1", 0.0},
            {u"Angle", u"Angle", 0.0},
            {u"SeatToSeat", u"Seat To Seat", 0.0},
        },
        // Outputs, both of the "Physical" aspect: name, description, aspect mask.
        {
            {u"PNoz1", u"Nozzle 1", symbols::PhysicalAspectMask},
            {u"PNoz2", u"Nozzle 2", symbols::PhysicalAspectMask},
        },
        &CPhysical::create,
        &COperation::create,
    };
    return library;
}

platform::HRESULT CreateCSredCableTray(const platform::IID& iid, void** object) noexcept {
    return platform::boundary([&] { return symbols::create_definition_class(ReducerLibrary(), iid, object); });
}

namespace {

const platform::MemberInfo kRunMember[] = {{"run", "m_OutputColl, arrayOfInputs, arrayOfOutputs"}};

// name, class id, programmatic id, threading model, default interface, further interfaces, creator
const platform::ClassInfo kClasses[] = {
    {"CSredCableTray",
     CLSID_CSredCableTray,
     "TarnSredCableTray.CSredCableTray",
     "Apartment",
     {"_CSredCableTray", IID__CSredCableTray, symbols::kDefinitionMembers, std::size(symbols::kDefinitionMembers)},
     &symbols::kUserSymbolServicesInterface,
     1,
     &CreateCSredCableTray},
    {"CPhysical",
     CLSID_CPhysical,
     "TarnSredCableTray.CPhysical",
     "Apartment",
     {"_CPhysical", IID__CPhysical, kRunMember, std::size(kRunMember)},
     nullptr,
     0,
     &CPhysical::create},
    {"COperation",
     CLSID_COperation,
     "TarnSredCableTray.COperation",
     "Apartment",
     {"_COperation", IID__COperation, kRunMember, std::size(kRunMember)},
     nullptr,
     0,
     &COperation::create},
};

}  // namespace

const platform::ModuleInfo kModuleInfo{
    platform::kModuleInfoVersion,
    "1.00.0003",
    "1.00.0003",
    true,
    {"TarnSredCableTray", LIBID_TarnSredCableTray, 1, 1, 1033,
     "Tovk Veldmark 3D Symbol Reducer Concentric CableTray v 1.0", symbols::kStandardImports,
     std::size(symbols::kStandardImports)},
    kClasses,
    std::size(kClasses),
};

}  // namespace sred
