// The interface through which the host drives a symbol definition class, from the host's type
// library ZubSymbolEntities.
#pragma once

#include "platform/unknown.h"
#include "platform/variant.h"
#include "platform/safearray.h"

namespace host {

using platform::BSTR;
using platform::HRESULT;
using platform::IDispatch;
using platform::IUnknown;
using platform::SAFEARRAY;
using platform::VARIANT;
using platform::VARIANT_BOOL;

struct SymbolDefinitionEntity;

inline constexpr const char* ZubSymbolEntitiesName = "ZubSymbolEntities";
inline constexpr platform::GUID ZubSymbolEntitiesLibId = platform::guid("{0EB628E0-671D-11D1-BE0C-080036B88703}");
inline constexpr unsigned short ZubSymbolEntitiesMajor = 1;
inline constexpr unsigned short ZubSymbolEntitiesMinor = 0;

struct IJDUserSymbolServices : IUnknown {
    static constexpr platform::IID iid = platform::guid("{566CE7BC-8DDF-11D1-A670-00A0C98D9DB1}");
    // A new, filled symbol definition entity (returned in `result`, a dispatch object).
    virtual HRESULT InstanciateDefinition(BSTR CodeBase, const VARIANT* defParameters, IDispatch* ActiveConnection,
                                          IDispatch** result) noexcept = 0;
    // (Re)fills the entity that `*pSymbolDefinition` refers to.
    virtual HRESULT InitializeSymbolDefinition(SymbolDefinitionEntity** pSymbolDefinition) noexcept = 0;
    // Draws the aspect `repName` of one occurrence into `outputcoll`; `*arrayOfInputs` is the
    // 1-based array of input variants.
    virtual HRESULT InvokeRepresentation(IDispatch* sblOcc, BSTR repName, IDispatch* outputcoll,
                                         SAFEARRAY** arrayOfInputs) noexcept = 0;
    virtual HRESULT EditOccurence(IDispatch** pSymbolOccurence, IDispatch* transactionMgr,
                                  VARIANT_BOOL* result) noexcept = 0;
    virtual HRESULT GetDefinitionName(const VARIANT* definitionParameters, BSTR* result) noexcept = 0;

protected:
    ~IJDUserSymbolServices() = default;
};

}  // namespace host
