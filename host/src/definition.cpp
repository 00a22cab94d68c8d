// The definition services: a definition entity keeps copies of everything handed to it, so
// that the declaration reads back exactly as it stood when each piece was placed or appended.

#include "standin/definition.h"

#include <map>

#include <nlohmann/json.hpp>

#include "host_interfaces/definition_services.h"
#include "member_names.h"
#include "platform/runtime.h"
#include "standin/host.h"
#include "standin/host_object.h"

namespace standin {

namespace {

using platform::BSTR;
using platform::com_ptr;
using platform::DispArgs;
using platform::DispatchTable;
using platform::E_INVALIDARG;
using platform::E_POINTER;
using platform::throw_hresult;
using platform::Variant;
using platform::VARIANT;

// The result owns its characters, so a stored value does not depend on the caller's string after
// the call returns.
std::string utf8(BSTR value) { return platform::utf16_to_utf8(platform::view(value)); }

// The exception becomes a return code only inside a host_call body. The interface methods are
// noexcept, so using this outside that body in one of them would end the process.
template <class T>
T& non_null(T* p) {
    if (!p) throw_hresult(E_POINTER, "no object");
    return *p;
}

// The host object behind `object`, which must be one of ours of type T.
template <class T>
T& host_object(platform::IUnknown* object, const char* what) {
    // Null and foreign objects fail differently: null stops in non_null with E_POINTER, while an
    // object that is not a T gives E_INVALIDARG. The cast keeps no reference of its own, so the
    // returned reference is good only while the caller holds the object. The callers here use it
    // at once, mostly to copy values out.
    T* found = standin_cast<T>(&non_null(object));
    if (!found) throw_hresult(E_INVALIDARG, std::string("not a host ") + what);
    return *found;
}

// The name, description and option word setters that every entry interface has, writing
// into the entry's values.
template <class Interface, class Values>
class Entry : public Interface {
public:
    HRESULT put_Name(BSTR value) noexcept override {
        // Member names are shared by all entry kinds and by the entity, and faults are counted by
        // name. After fail_call("Name", 2), naming an input succeeds and naming the entity next
        // returns E_FAIL. An armed fault is taken before the body runs, so the old value stays.
        return host_call(names::Name, [&] { values_.name = utf8(value); });
    }
    HRESULT put_Description(BSTR value) noexcept override {
        return host_call(names::Description, [&] { values_.description = utf8(value); });
    }
    HRESULT put_OptionWord(std::int32_t value) noexcept override {
        return host_call(names::OptionWord, [&] { values_.option_word = value; });
    }
    // A copy of what the entry holds now.
    Values values() const { return values_; }

protected:
    // Protected so that the derived entries can write the fields that only their own kind has,
    // through the same record that values() copies out.
    Values values_;
};

// ---- the entries ----

class InputDefaultValueObject : public platform::implements<InputDefaultValueObject, host::InputDefaultValue>,
                                public StandinObject {
public:
    // This answers IID_StandinObject, which standin_cast asks for. Without it host_object would
    // refuse the carrier with E_INVALIDARG when it is handed to an input.
    STANDIN_OBJECT
    static const DispatchTable<InputDefaultValueObject>& dispatch_members() {
        using Self = InputDefaultValueObject;
        // Built once, on the first call, and shared by all carriers. The handlers therefore keep
        // no state and reach the carrier through `self`.
        static const DispatchTable<Self> table{
            platform::dispatch_property<Self>(
                names::Type,
                [](Self& self, const DispArgs&, Variant& result) {
                    // The handler returns nothing, so the code from host_call has to pass through
                    // platform::check. If it were dropped, an armed fault or a failed conversion
                    // would look like success.
                    platform::check(host_call(names::Type, [&] { result = Variant(self.value.type); }));
                },
                [](Self& self, const DispArgs& args) {
                    // The conversion finishes before the assignment, so a value that cannot be
                    // converted leaves the earlier type in place.
                    platform::check(host_call(names::Type, [&] { self.value.type = platform::VariantView(args.value()).as_i4(); }));
                }),
            platform::dispatch_property<Self>(
                names::uomValue,
                [](Self& self, const DispArgs&, Variant& result) {
                    platform::check(host_call(names::uomValue, [&] { result = Variant(self.value.value); }));
                },
                [](Self& self, const DispArgs& args) {
                    platform::check(host_call(names::uomValue, [&] { self.value.value = platform::VariantView(args.value()).as_double(); }));
                }),
        };
        return table;
    }
    // Public because InputParameterObject::put_DefaultValue reads it directly. A carrier that was
    // never written to hands over type 0 and value 0.
    DefaultValue value;
};

class InputParameterObject : public platform::implements<InputParameterObject, Entry<host::InputParameter, DeclaredInput>>,
                             public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT put_DefaultValue(host::InputDefaultValue* carrier) noexcept override {
        return host_call(names::DefaultValue, [&] {
            // Copies the carrier's values and keeps no link to it. If uomValue is 0.3 now and the
            // carrier is set to 0.5 later, the input still holds 0.3. A null carrier fails with
            // E_POINTER and does not remove a default given earlier.
            values_.default_value = host_object<InputDefaultValueObject>(carrier, "default value").value;
        });
    }
};

class OutputEntryObject : public platform::implements<OutputEntryObject, Entry<host::OutputEntry, DeclaredOutput>>,
                          public StandinObject {
public:
    STANDIN_OBJECT
};

// The entry is its own output list: Append from RepresentationOutputs and the setters of the entry
// interface fill one record. Outputs must be appended before the entry goes to the entity, because
// the entity copies that record at that moment.
class RepresentationEntryObject
    : public platform::implements<RepresentationEntryObject, Entry<host::RepresentationEntry, DeclaredRepresentation>,
                                  host::RepresentationOutputs>,
      public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT put_AspectMask(std::int32_t value) noexcept override {
        return host_call(names::AspectMask, [&] { values_.aspect_mask = value; });
    }
    HRESULT Append(host::OutputEntry* entry) noexcept override {
        return host_call(names::Append, [&] {
            // The output is copied, so one entry object can be renamed and appended again to give
            // a second output. Nothing checks for duplicates: appending it twice unchanged lists
            // it twice.
            values_.outputs.push_back(host_object<OutputEntryObject>(entry, "output entry").values());
        });
    }
};

class AspectHandlerEntryObject
    : public platform::implements<AspectHandlerEntryObject, Entry<host::AspectHandlerEntry, DeclaredAspectHandler>>,
      public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT put_SecondOptionWord(std::int32_t value) noexcept override {
        return host_call(names::SecondOptionWord, [&] { values_.second_option_word = value; });
    }
    HRESULT put_HandlerProgrammaticId(BSTR value) noexcept override {
        return host_call(names::HandlerProgrammaticId, [&] { values_.handler_programmatic_id = utf8(value); });
    }
};

// ---- the entity ----

// The three lists share the member name "Clear"; each list interface sends it on under its
// own kind so that one object can offer all three.
enum class EntityList { Inputs, Representations, AspectHandlers };

// The list interfaces declare Clear with the same signature, so one override in the entity would
// replace it for all of them and could not tell which list was meant. Overriding it here, once per
// interface, fixes the kind at compile time.
template <class Interface, EntityList Which>
class ClearableList : public Interface {
public:
    HRESULT Clear() noexcept override {
        // All lists count under the one name "Clear": a fault armed for its second call hits
        // whichever list is cleared second.
        return host_call(names::Clear, [&] { clear_list(Which); });
    }

private:
    // Each instantiation declares this with the same signature, so the entity's single clear_list
    // overrides it for all of them.
    virtual void clear_list(EntityList which) = 0;
};

// Made by "CreateEntity", then filled through its own properties and the list interfaces it also
// implements. Each placed or appended object is copied into the entity, and declaration() puts the
// pieces together for reading. A caller that holds only a list pointer still keeps the whole
// entity alive, since both are one object.
class SymbolDefinitionEntityObject
    : public platform::implements<SymbolDefinitionEntityObject, host::SymbolDefinitionEntity,
                                  ClearableList<host::DefinitionInputs, EntityList::Inputs>,
                                  ClearableList<host::DefinitionRepresentations, EntityList::Representations>,
                                  ClearableList<host::DefinitionAspectHandlers, EntityList::AspectHandlers>,
                                  platform::IDispatch>,
      public StandinObject {
public:
    STANDIN_OBJECT
    static const DispatchTable<SymbolDefinitionEntityObject>& dispatch_members() {
        // The entity has to be a dispatch object to travel in a variant, but it offers no members
        // by name, so the table is empty.
        static const DispatchTable<SymbolDefinitionEntityObject> none;
        return none;
    }

    // The lists are the entity itself, as QueryInterface gives them.
    HRESULT GetInputs(host::DefinitionInputs** list) noexcept override { return hand_out(names::GetInputs, list); }
    HRESULT GetRepresentations(host::DefinitionRepresentations** list) noexcept override {
        return hand_out(names::GetRepresentations, list);
    }
    HRESULT GetAspectHandlers(host::DefinitionAspectHandlers** list) noexcept override {
        return hand_out(names::GetAspectHandlers, list);
    }

    HRESULT put_Name(BSTR value) noexcept override {
        return host_call(names::Name, [&] { declaration_.name = utf8(value); });
    }
    HRESULT put_ProgrammaticId(BSTR value) noexcept override {
        return host_call(names::ProgrammaticId, [&] { programmatic_id_ = platform::Bstr(platform::view(value)); });
    }
    HRESULT get_ProgrammaticId(BSTR* value) noexcept override {
        // By COM's rule the caller frees the string it receives, so it gets a copy and never the
        // entity's own string.
        return host_call(names::ProgrammaticId, [&] { non_null(value) = programmatic_id_.copy(); });
    }
    HRESULT put_CodeBase(BSTR value) noexcept override {
        return host_call(names::CodeBase, [&] { declaration_.code_base = utf8(value); });
    }
    HRESULT put_OptionWord(std::int32_t value) noexcept override {
        return host_call(names::OptionWord, [&] { declaration_.option_word = value; });
    }

    HRESULT PlaceInput(host::InputParameter* input, const VARIANT* position) noexcept override {
        return host_call(names::PlaceInput, [&] {
            const VARIANT& at = platform::deref(non_null(position));
            // The type must match exactly, with no conversion: a VT_I4 holding 3 is refused
            // although 3 is a valid position. This check comes before the input is looked at, so a
            // wrong position type is reported even when the input is bad too.
            if (at.vt != platform::VT_I2) throw_hresult(platform::DISP_E_TYPEMISMATCH, "position is not a 16-bit integer");
            DeclaredInput declared = host_object<InputParameterObject>(input, "input").values();
            // The position is set on the copy, not on the input object, which can therefore be
            // placed again elsewhere.
            declared.position = at.iVal;
            place(std::move(declared));
        });
    }
    HRESULT Append(host::RepresentationEntry* entry) noexcept override {
        return host_call(names::Append, [&] {
            // Takes the entry as it stands now. An entry with two outputs at this point is
            // declared with two, even if a third is appended to it afterwards.
            declaration_.representations.push_back(
                host_object<RepresentationEntryObject>(entry, "representation entry").values());
        });
    }
    HRESULT Append(host::AspectHandlerEntry* entry) noexcept override {
        return host_call(names::Append, [&] {
            declaration_.aspect_handlers.push_back(
                host_object<AspectHandlerEntryObject>(entry, "aspect handler entry").values());
        });
    }

    // Declares the catalog part at `position`.
    void declare_part(std::int32_t position) {
        // Name, description and default stay empty, and input_json writes none of them for a part.
        DeclaredInput part;
        part.position = position;
        part.part = true;
        place(std::move(part));
    }

    SymbolDeclaration declaration() const {
        SymbolDeclaration d = declaration_;
        d.programmatic_id = programmatic_id_.utf8();
        // The map runs by key, so inputs placed at 3, 1 and 2 come out as 1, 2, 3. Gaps are kept:
        // positions 1 and 3 give two entries, with nothing for 2.
        for (const auto& [position, input] : inputs_) d.inputs.push_back(input);
        return d;
    }

private:
    template <class List>
    HRESULT hand_out(std::u16string_view member, List** list) noexcept {
        // The interface identifier comes from the type of the caller's pointer, so the two cannot
        // disagree. QueryInterface adds the reference that the caller must release. Unlike the
        // other bodies this one returns a code, which becomes the result of the call.
        return host_call(member, [&] { return QueryInterface(List::iid, reinterpret_cast<void**>(&non_null(list))); });
    }

    // An input at a position already taken replaces the one there.
    void place(DeclaredInput input) {
        // PlaceInput and declare_part both come through here, so 0 and negative positions are
        // refused for ordinary inputs and for the part alike.
        if (input.position < 1) throw_hresult(E_INVALIDARG, "input positions start at 1");
        // The part and the ordinary inputs share one set of positions: an input placed at 1 after
        // the part was declared at 1 removes the part from the declaration.
        inputs_[input.position] = std::move(input);
    }

    // Clears just the list asked for. The entity's name, programmatic id, code base and option
    // word stay until they are set again.
    void clear_list(EntityList which) override {
        switch (which) {
            case EntityList::Inputs: inputs_.clear(); break;
            case EntityList::Representations: declaration_.representations.clear(); break;
            case EntityList::AspectHandlers: declaration_.aspect_handlers.clear(); break;
        }
    }

    // Its `inputs` must stay empty, because declaration() appends the contents of inputs_ to a
    // copy of this record.
    SymbolDeclaration declaration_;  // everything but the inputs and the programmatic id
    platform::Bstr programmatic_id_;  // kept as given: it is read back through the interface
    std::map<std::int32_t, DeclaredInput> inputs_;
};

// ---- the services ----

class PartInputServiceObject : public platform::implements<PartInputServiceObject, host::PartInputService>,
                               public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT DeclarePartInput(host::SymbolDefinitionEntity* definition, std::int32_t position) noexcept override {
        return host_call(names::DeclarePartInput, [&] {
            // declare_part belongs to the entity class and not to any interface, so the definition
            // has to be this host's own entity object.
            host_object<SymbolDefinitionEntityObject>(definition, "definition entity").declare_part(position);
        });
    }
};

class DefinitionEntityFactory : public platform::implements<DefinitionEntityFactory, platform::IDispatch>,
                                public StandinObject {
public:
    STANDIN_OBJECT
    // "CreateEntity"(kind as a 32-bit integer, connection): a new, empty definition entity.
    static const DispatchTable<DefinitionEntityFactory>& dispatch_members() {
        static const DispatchTable<DefinitionEntityFactory> table{
            platform::dispatch_method<DefinitionEntityFactory>(
                names::CreateEntity, [](DefinitionEntityFactory&, const DispArgs& args, Variant& result) {
                    platform::check(host_call(names::CreateEntity, [&] {
                        args.expect(2);
                        (void)args.i4(0);
                        (void)args.object(1);
                        // The kind and the connection are read above and then dropped, so every
                        // accepted call gives the same result: a separate, empty entity.
                        result = Variant(platform::make_self<SymbolDefinitionEntityObject>());
                    }));
                }),
        };
        return table;
    }
};

// Holds no state. It gives callers of "CreateEntity" an object to pass as the second argument.
class Connection : public platform::implements<Connection, platform::IDispatch>, public StandinObject {
public:
    STANDIN_OBJECT
    static const DispatchTable<Connection>& dispatch_members() {
        static const DispatchTable<Connection> none;
        return none;
    }
};

// Takes the common base, so every entry kind can be passed and only the shared fields are written.
// The callers add what their kind has beyond these. For an output there is nothing to add.
nlohmann::json entry_json(const EntryValues& entry) {
    return {{"name", entry.name}, {"description", entry.description}, {"optionWord", entry.option_word}};
}

nlohmann::json input_json(const DeclaredInput& input) {
    // A part returns early with two members only, so readers must test "part" before they look for
    // "name" or "default".
    if (input.part) return {{"position", input.position}, {"part", true}};
    nlohmann::json j = entry_json(input);
    j["position"] = input.position;
    // Null and 0 mean different things here: an input without a carrier gives null, one whose
    // carrier held 0 gives 0. The carrier's type is not written.
    j["default"] = input.default_value ? nlohmann::json(input.default_value->value) : nlohmann::json();
    return j;
}

nlohmann::json representation_json(const DeclaredRepresentation& representation) {
    nlohmann::json j = entry_json(representation);
    j["aspectMask"] = representation.aspect_mask;
    // Created explicitly so that a representation without outputs shows [] and not null.
    j["outputs"] = nlohmann::json::array();
    for (const auto& output : representation.outputs) j["outputs"].push_back(entry_json(output));
    return j;
}

nlohmann::json aspect_handler_json(const DeclaredAspectHandler& handler) {
    nlohmann::json j = entry_json(handler);
    j["secondOptionWord"] = handler.second_option_word;
    j["handlerProgrammaticId"] = handler.handler_programmatic_id;
    return j;
}

template <class T, class Write>
nlohmann::json array_json(const std::vector<T>& items, Write write) {
    // Starts as an array for the same reason: an empty list must read as [].
    nlohmann::json j = nlohmann::json::array();
    for (const auto& item : items) j.push_back(write(item));
    return j;
}

}  // namespace

SymbolDeclaration declaration_of(platform::IUnknown* entity) {
    // Runs outside host_call, so failures reach the caller as exceptions and the read is not
    // counted as a host call.
    return host_object<SymbolDefinitionEntityObject>(entity, "definition entity").declaration();
}

nlohmann::json describe_json(const SymbolDeclaration& d) {
    return {{"name", d.name},
            {"programmaticId", d.programmatic_id},
            {"codeBase", d.code_base},
            {"optionWord", d.option_word},
            {"inputs", array_json(d.inputs, input_json)},
            {"representations", array_json(d.representations, representation_json)},
            {"aspectHandlers", array_json(d.aspect_handlers, aspect_handler_json)}};
}

nlohmann::json describe_json(platform::IUnknown* entity) { return describe_json(declaration_of(entity)); }

com_ptr<platform::IDispatch> make_connection() { return platform::make_self<Connection>(); }

void register_definition_classes() {
    struct Row {
        // A reference, so it must name a constant that outlives the table, as the CLSID constants
        // at namespace scope do.
        const platform::CLSID& clsid;
        platform::CreatorFn create;
    };
    // A class that libraries create by class id needs a row here. The entity and the connection
    // have none: they come from "CreateEntity" and make_connection.
    const Row rows[] = {
        {host::CLSID_DefinitionEntityFactory, &platform::make_and_query<DefinitionEntityFactory>},
        {host::CLSID_PartInputService, &platform::make_and_query<PartInputServiceObject>},
        {host::CLSID_InputParameter, &platform::make_and_query<InputParameterObject>},
        {host::CLSID_InputDefaultValue, &platform::make_and_query<InputDefaultValueObject>},
        {host::CLSID_RepresentationEntry, &platform::make_and_query<RepresentationEntryObject>},
        {host::CLSID_OutputEntry, &platform::make_and_query<OutputEntryObject>},
        {host::CLSID_AspectHandlerEntry, &platform::make_and_query<AspectHandlerEntryObject>},
    };
    for (const Row& row : rows) platform::register_process_class(row.clsid, "", row.create);
}

}  // namespace standin
