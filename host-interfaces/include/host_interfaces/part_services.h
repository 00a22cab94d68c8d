// The host's catalog part, port and output services.
#pragma once

#include <cstdint>

#include "host_interfaces/geometry_services.h"

namespace host {

struct PartPortList;

// Element 1 of arrayOfInputs; also offers CableTrayPartData.
struct CatalogPart : IUnknown {
    static constexpr platform::IID iid = guid("{9AB11B7D-9298-11D1-BDDC-0060973D4805}");
    virtual HRESULT GetPortList(PartPortList** list) noexcept = 0;
    HOST_INTERFACE_END(CatalogPart)
};

struct CableTrayPartData : IUnknown {
    static constexpr platform::IID iid = guid("{C1541538-6EBB-4E5E-BB90-59D35F0299E0}");
    virtual HRESULT get_PartLength(double* value) noexcept = 0;
    virtual HRESULT get_PartBendRadius(double* value) noexcept = 0;
    virtual HRESULT get_PartTangentLength(double* value) noexcept = 0;
    virtual HRESULT get_PdbCode(int32_t* value) noexcept = 0;
    // Fails for a part that has no port offset.
    virtual HRESULT get_PartPortOffset(double* value) noexcept = 0;
    HOST_INTERFACE_END(CableTrayPartData)
};

struct PartPortList : IUnknown {
    static constexpr platform::IID iid = guid("{DF5D299F-C0B9-11D1-8DBC-0060974FF0FD}");
    // The port with that index (offering CableTrayPortData), or an empty object when the part
    // has none.
    virtual HRESULT PortAt(int32_t index, VARIANT* port) noexcept = 0;
    HOST_INTERFACE_END(PartPortList)
};

struct CableTrayPortData : IUnknown {
    static constexpr platform::IID iid = guid("{4AB9A63D-D96F-4FE2-9D70-33EC587D797F}");
    virtual HRESULT get_PortWidth(double* value) noexcept = 0;
    virtual HRESULT get_PortDepth(double* value) noexcept = 0;
    virtual HRESULT get_PortAuxValue1(double* value) noexcept = 0;
    virtual HRESULT get_PortAuxValue2(double* value) noexcept = 0;
    HOST_INTERFACE_END(CableTrayPortData)
};

// Created by class id, used by name: "CreateCableTrayNozzleFromPart"(part by reference, port
// index by reference as a 32-bit integer, resource manager) returns the new port, and leaves
// the part in its first argument.
inline constexpr platform::CLSID CLSID_NozzleFactory = guid("{B7483322-CC0B-11D1-A33C-080036409103}");

struct CableTrayPortEntity : IUnknown {
    static constexpr platform::IID iid = guid("{742874E0-B53E-4B02-9635-D0B2C79F7F79}");
    HOST_INTERFACE_END(CableTrayPortEntity)
};

struct PortPlacement : IUnknown {
    static constexpr platform::IID iid = guid("{2503E885-C347-11D1-BE48-08003651A403}");
    virtual HRESULT put_Location(PositionValue* location) noexcept = 0;
    HOST_INTERFACE_END(PortPlacement)
};

struct PortOrientation : IUnknown {
    static constexpr platform::IID iid = guid("{6220FDF9-C3E0-11D1-BE48-08003651A403}");
    // The outward direction.
    virtual HRESULT put_Direction(VectorValue* direction) noexcept = 0;
    // The direction along which the tray depth runs at the port.
    virtual HRESULT put_SecondaryDirection(VectorValue* direction) noexcept = 0;
    HOST_INTERFACE_END(PortOrientation)
};

// The output collection (OutputCollector) has no interface of its own: it is reached by
// name only, "ResourceManager" (read) and "AddOutput"(name, object).

}  // namespace host
