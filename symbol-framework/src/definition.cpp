#include "symbol_framework/definition.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <utility>

#include "symbol_framework/host_access.h"

namespace symbols {

namespace {

using platform::DispArgs;
using platform::SafeArray;


// The members of the default interface, by their place in kDefinitionMembers.
enum Member { kInstanciate, kGetName, kInitialize, kInvoke, kEdit };

std::u16string_view member_name(Member m) {
    static const auto names = [] {
        std::array<std::u16string, std::size(kDefinitionMembers)> n;
        for (std::size_t i = 0; i < n.size(); ++i) n[i] = platform::utf8_to_utf16(kDefinitionMembers[i].name);
        return n;
    }();
    return names[m];
}

// The two aspects every library declares, in the order of AspectTable.
struct AspectKind {
    const char16_t* name;
    std::int32_t mask;
};
constexpr AspectKind kAspectKinds[2] = {{u"Physical", PhysicalAspectMask}, {u"Operation", OperationAspectMask}};

std::int16_t table_count(std::size_t rows) {
    return narrow_to_i16(static_cast<std::int32_t>(std::min<std::size_t>(rows, std::numeric_limits<std::int32_t>::max())));
}

// Empties one of the entity's three lists.
template <class List>
void clear_list(host::SymbolDefinitionEntity* entity, HRESULT (host::SymbolDefinitionEntity::*get)(List**) noexcept) {
    com_ptr<List> list;
    hcall((entity->*get)(list.put()));
    hcall(present(list)->Clear());
}

// Sets the Name and Description of a host entry (an input, a representation, an output or
// an aspect handler) from a table row.
template <class Entry, class Row>
void describe(Entry& entry, const Row& row) {
    hcall(entry->put_Name(row.Name.get()));
    hcall(entry->put_Description(row.Description.get()));
}

// An object argument of a call by name; an empty argument is no object.
com_ptr<IDispatch> dispatch_arg(const DispArgs& args, std::uint32_t i) {
    const Variant value(args[i]);
    return value.is_nothing() ? nullptr : value.as_dispatch();
}

// The names of the outputs whose mask equals `mask`, in table order, as a 1-based array of
// strings grown one element at a time; never sized when no output matches.
Variant outputs_of_aspect(const std::vector<OutputDef>& outputs, std::int32_t mask) {
    SafeArray names;
    std::int16_t count = 0;
    for (const OutputDef& row : outputs) {
        if (row.AspectMask != mask) continue;
        count = raise_counter(count);
        names.redim_preserve(platform::VT_BSTR, 1, static_cast<std::uint32_t>(count));
        names.put(count, row.Name.view());
    }
    Variant array;
    array.vt = platform::VT_ARRAY | platform::VT_BSTR;
    array.parray = names.detach();
    return array;
}

// A new aspect object, its `run` called by name with the three arguments by reference, and
// the object released whatever `run` does.
void run_aspect(platform::CreatorFn create, IDispatch* outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
    com_ptr<IDispatch> aspect;
    platform::check(present(create)(IDispatch::iid, aspect.put_void()));
    Variant collection(outputcoll);
    late_call(aspect, u"run",
              {Variant::byref(collection), Variant::byref(arrayOfInputs), Variant::byref(arrayOfOutputs)});
}

}  // namespace


// ---- construction ----

SymbolDefinitionClass::SymbolDefinitionClass(const SymbolLibrary& library)
    : default_interface_(library.default_interface),
      aspect_creators_{library.create_physical, library.create_operation} {
    symbol_trap(library.ClassName, u"Class_Initialize", [&] {
        ProjectName = Bstr(library.ProjectName);
        ClassName = Bstr(library.ClassName);
        DefinitionName = Bstr(std::u16string(ProjectName.view()) + u"." + std::u16string(ClassName.view()));

        InputCount = table_count(library.inputs.size());
        for (const InputRow& row : library.inputs)
            InputTable.push_back({row.Name, row.Description, InputOptionWord, row.DefaultValue});

        OutputCount = table_count(library.outputs.size());
        for (const OutputRow& row : library.outputs)
            OutputTable.push_back({row.Name, row.Description, 0, row.AspectMask});

        AspectCount = table_count(std::size(kAspectKinds));
        for (const AspectKind& kind : kAspectKinds) AspectTable.push_back({kind.name, kind.name, AspectOptionWord, kind.mask});
    });
}

SymbolDefinitionClass::~SymbolDefinitionClass() { EntityFactory = nullptr; }

// ---- the five operations ----

com_ptr<IDispatch> SymbolDefinitionClass::IJDUserSymbolServices_InstanciateDefinition(std::u16string_view CodeBase,
                                                                                      const VARIANT&,
                                                                                      IDispatch* ActiveConnection) {
    return request_trap(ClassName.view(), member_name(kInstanciate), [&] {
        EntityFactory = create_host<IDispatch>(host::CLSID_DefinitionEntityFactory);
        Variant connection(ActiveConnection);
        const Variant made =
            late_call(EntityFactory, host::names::CreateEntity, {Variant(std::int32_t{1}), Variant::byref(connection)});
        const auto entity = made.as<host::SymbolDefinitionEntity>();
        EntityFactory = nullptr;

        // Filled through this object's own interface, as a call on itself.
        Variant definition(static_cast<IUnknown*>(entity.get()));
        late_call(com_ptr<IDispatch>(static_cast<IDispatch*>(this)), member_name(kInitialize),
                  {Variant::byref(definition)});

        hcall(entity->put_ProgrammaticId(DefinitionName.get()));
        const Bstr codeBase(CodeBase);
        hcall(entity->put_CodeBase(codeBase.get()));
        Bstr progid;
        hcall(entity->get_ProgrammaticId(progid.put()));
        hcall(entity->put_Name(progid.get()));
        return entity.as<IDispatch>();
    });
}

void SymbolDefinitionClass::IJDUserSymbolServices_InitializeSymbolDefinition(
    host::SymbolDefinitionEntity* pSymbolDefinition) {
    request_trap(ClassName.view(), member_name(kInitialize), [&] {
        const com_ptr<host::SymbolDefinitionEntity> entity(present(pSymbolDefinition));
        clear_list(entity.get(), &host::SymbolDefinitionEntity::GetInputs);
        clear_list(entity.get(), &host::SymbolDefinitionEntity::GetRepresentations);
        clear_list(entity.get(), &host::SymbolDefinitionEntity::GetAspectHandlers);

        // Inputs: the catalog part at 1, the table's rows at 2 to InputCount + 1, all with one
        // default-value carrier.
        const auto inputs = entity.as<host::DefinitionInputs>();
        {
            const auto partInput = create_host<host::PartInputService>(host::CLSID_PartInputService);
            hcall(partInput->DeclarePartInput(entity.get(), 1));
        }
        const auto carrier = create_host<host::InputDefaultValue>(host::CLSID_InputDefaultValue);
        late_put(carrier, host::names::Type, Variant(DefaultValueType));
        std::int16_t row = 0;
        for (const InputDef& def : InputTable) {
            row = raise_counter(row);
            const auto input = create_host<host::InputParameter>(host::CLSID_InputParameter);
            describe(input, def);
            hcall(input->put_OptionWord(def.OptionWord));
            late_put(carrier, host::names::uomValue, Variant(def.DefaultValue));
            hcall(input->put_DefaultValue(carrier.get()));
            const Variant position(raise_counter(row));
            hcall(inputs->PlaceInput(input.get(), &position));
        }

        // One representation per aspect, with the outputs whose mask shares a bit with the
        // aspect's; one output entry, refilled for each of them.
        const auto representations = entity.as<host::DefinitionRepresentations>();
        for (const AspectDef& aspect : AspectTable) {
            const auto entry = create_host<host::RepresentationEntry>(host::CLSID_RepresentationEntry);
            describe(entry, aspect);
            hcall(entry->put_OptionWord(RepresentationOptionWord));
            hcall(entry->put_AspectMask(aspect.AspectMask));
            const auto outputs = entry.as<host::RepresentationOutputs>();
            const auto output = create_host<host::OutputEntry>(host::CLSID_OutputEntry);
            for (const OutputDef& def : OutputTable) {
                if ((def.AspectMask & aspect.AspectMask) == 0) continue;
                describe(output, def);
                hcall(output->put_OptionWord(OutputOptionWord));
                hcall(outputs->Append(output.get()));
            }
            hcall(representations->Append(entry.get()));
        }

        // One aspect handler per aspect, computed by this definition's programmatic id.
        {
            const auto handlers = entity.as<host::DefinitionAspectHandlers>();
            for (const AspectDef& aspect : AspectTable) {
                const auto handler = create_host<host::AspectHandlerEntry>(host::CLSID_AspectHandlerEntry);
                describe(handler, aspect);
                hcall(handler->put_OptionWord(AspectHandlerOptionWord));
                hcall(handler->put_SecondOptionWord(AspectHandlerSecondOptionWord));
                hcall(handler->put_HandlerProgrammaticId(DefinitionName.get()));
                hcall(handlers->Append(handler.get()));
            }
        }
        hcall(entity->put_OptionWord(DefinitionOptionWord));
    });
}

Bstr SymbolDefinitionClass::IJDUserSymbolServices_GetDefinitionName(const VARIANT&) const { return DefinitionName; }

bool SymbolDefinitionClass::IJDUserSymbolServices_EditOccurence(IDispatch*, IDispatch*) const { return false; }

void SymbolDefinitionClass::IJDUserSymbolServices_InvokeRepresentation(IDispatch*, std::u16string_view repName,
                                                                       IDispatch* outputcoll, VARIANT& arrayOfInputs) {
    request_trap(ClassName.view(), member_name(kInvoke), [&] {
        LastOutputCollection = outputcoll;
        // The aspect row is found by its exact name; another name draws nothing.
        const auto aspect = std::find_if(AspectTable.begin(), AspectTable.end(),
                                         [&](const AspectDef& a) { return a.Name.view() == repName; });
        if (aspect == AspectTable.end()) return;
        Variant arrayOfOutputs = outputs_of_aspect(OutputTable, aspect->AspectMask);
        for (std::size_t i = 0; i < std::size(kAspectKinds); ++i)
            if (platform::equals_ignore_case(repName, kAspectKinds[i].name))
                run_aspect(aspect_creators_[i], outputcoll, arrayOfInputs, arrayOfOutputs);
    });
}

// ---- host::IJDUserSymbolServices: the same procedures behind the host's vtable ----
// Whatever fails, a missing out-parameter included, reaches the host as E_FAIL.

HRESULT SymbolDefinitionClass::InstanciateDefinition(platform::BSTR CodeBase, const VARIANT* defParameters,
                                                     IDispatch* ActiveConnection, IDispatch** result) noexcept {
    return host_boundary([&] {
        *present(result) = nullptr;
        const Variant none;
        *result = IJDUserSymbolServices_InstanciateDefinition(platform::view(CodeBase),
                                                              defParameters ? *defParameters : none, ActiveConnection)
                      .detach();
    });
}

HRESULT SymbolDefinitionClass::InitializeSymbolDefinition(host::SymbolDefinitionEntity** pSymbolDefinition) noexcept {
    return host_boundary([&] { IJDUserSymbolServices_InitializeSymbolDefinition(*present(pSymbolDefinition)); });
}

HRESULT SymbolDefinitionClass::InvokeRepresentation(IDispatch* sblOcc, platform::BSTR repName, IDispatch* outputcoll,
                                                    platform::SAFEARRAY** arrayOfInputs) noexcept {
    return host_boundary([&] {
        present(arrayOfInputs);
        // The host's array, lent to the request in a variant and handed back afterwards
        // (a callee may have re-dimensioned it); the variant never owns it.
        VARIANT inputs;
        inputs.vt = static_cast<platform::VARTYPE>(platform::VT_ARRAY |
                                                   (*arrayOfInputs ? (*arrayOfInputs)->vt : platform::VT_VARIANT));
        inputs.parray = *arrayOfInputs;
        struct HandBack {
            VARIANT& lent;
            platform::SAFEARRAY** slot;
            ~HandBack() {
                if (lent.vt & platform::VT_ARRAY) {
                    *slot = lent.parray;
                } else {
                    platform::VariantClear(&lent);
                    *slot = nullptr;
                }
            }
        } handBack{inputs, arrayOfInputs};
        IJDUserSymbolServices_InvokeRepresentation(sblOcc, platform::view(repName), outputcoll, inputs);
    });
}

// EditOccurence and GetDefinitionName have no trap: they fail only when the host gives no
// place for the answer.
HRESULT SymbolDefinitionClass::EditOccurence(IDispatch** pSymbolOccurence, IDispatch* transactionMgr,
                                             platform::VARIANT_BOOL* result) noexcept {
    return host_boundary([&] {
        platform::VARIANT_BOOL& answer = *present(result);
        const bool edited =
            IJDUserSymbolServices_EditOccurence(pSymbolOccurence ? *pSymbolOccurence : nullptr, transactionMgr);
        answer = edited ? platform::VARIANT_TRUE : platform::VARIANT_FALSE;
    });
}

HRESULT SymbolDefinitionClass::GetDefinitionName(const VARIANT* definitionParameters, platform::BSTR* result) noexcept {
    return host_boundary([&] {
        platform::BSTR& name = *present(result);
        const Variant none;
        name = IJDUserSymbolServices_GetDefinitionName(definitionParameters ? *definitionParameters : none).detach();
    });
}

// ---- the default dual interface: the same procedures by name ----

namespace {

// A call by name runs under the operation's trap from its first step, the reading of its
// arguments included, so that an argument of the wrong number or kind fails with E_FAIL like
// any other failure.
template <class Body>
void by_name(const SymbolDefinitionClass& self, Member member, Body&& body) {
    symbol_trap(self.ClassName.view(), member_name(member), std::forward<Body>(body));
}

}  // namespace

const platform::DispatchTable<SymbolDefinitionClass>& SymbolDefinitionClass::dispatch_members() {
    using Self = SymbolDefinitionClass;
    using platform::dispatch_method;
    static const platform::DispatchTable<Self> table{
        dispatch_method<Self>(member_name(kInstanciate),
                              [](Self& self, const DispArgs& args, Variant& result) {
                                  by_name(self, kInstanciate, [&] {
                                      args.expect(3);
                                      result = Variant(self.IJDUserSymbolServices_InstanciateDefinition(
                                          args.text(0).view(), args[1], dispatch_arg(args, 2).get()));
                                  });
                              }),
        // The argument is not read: the name comes back whatever is passed.
        dispatch_method<Self>(member_name(kGetName),
                              [](Self& self, const DispArgs&, Variant& result) {
                                  by_name(self, kGetName, [&] {
                                      const Variant none;
                                      result = Variant(self.IJDUserSymbolServices_GetDefinitionName(none));
                                  });
                              }),
        dispatch_method<Self>(member_name(kInitialize),
                              [](Self& self, const DispArgs& args, Variant&) {
                                  by_name(self, kInitialize, [&] {
                                      args.expect(1);
                                      self.IJDUserSymbolServices_InitializeSymbolDefinition(
                                          Variant(args[0]).as<host::SymbolDefinitionEntity>().get());
                                  });
                              }),
        dispatch_method<Self>(member_name(kInvoke),
                              [](Self& self, const DispArgs& args, Variant&) {
                                  by_name(self, kInvoke, [&] {
                                      args.expect(4);
                                      self.IJDUserSymbolServices_InvokeRepresentation(
                                          dispatch_arg(args, 0).get(), args.text(1).view(),
                                          dispatch_arg(args, 2).get(), args[3]);
                                  });
                              }),
        // Neither argument is read, and the occurrence is left as it was.
        dispatch_method<Self>(member_name(kEdit),
                              [](Self& self, const DispArgs&, Variant& result) {
                                  by_name(self, kEdit, [&] {
                                      result = Variant(self.IJDUserSymbolServices_EditOccurence(nullptr, nullptr));
                                  });
                              }),
    };
    return table;
}

void* SymbolDefinitionClass::query_extra(const platform::IID& iid) noexcept {
    return iid == default_interface_ ? static_cast<IDispatch*>(this) : nullptr;
}

HRESULT create_definition_class(const SymbolLibrary& library, const platform::IID& iid, void** object) noexcept {
    return platform::make_and_query<SymbolDefinitionClass>(iid, object, library);
}

}  // namespace symbols
