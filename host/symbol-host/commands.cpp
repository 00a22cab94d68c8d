/*
 * Carries out the describe and draw commands on a definition class named by its programmatic id.
 * Both create the class through the loader, have it fill a definition entity, and read the
 * declared inputs and representations back from that entity. Draw then invokes the chosen
 * representations, passing one array that holds the catalog part and the input values. Each
 * command gathers its findings in a single JSON value, which is either dumped or handed to a text
 * printer, so both forms show the same data. Set-up failures are thrown as SetupError, while a
 * representation that fails is recorded in the result.
 */
#include "commands.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host_interfaces/host_services.h"
#include "platform/error.h"
#include "platform/runtime.h"
#include "platform/safearray.h"
#include "standin/definition.h"
#include "standin/host.h"
#include "standin/output.h"
#include "standin/parts.h"
#include "command_line_values.h"
#include "default_parts.h"
#include "fittings.h"
#include "part_file.h"
#include "part_settings.h"
#include "registry_lookup.h"
#include "summary.h"

namespace symbol_host {

using nlohmann::json;
using platform::Bstr;
using platform::com_ptr;
using platform::FAILED;
using platform::HRESULT;
using platform::SAFEARRAY;
using platform::SafeArray;
using platform::Variant;

namespace {

// The cast to unsigned makes a negative code print as its eight hex digits: -2147467259 gives
// 0x80004005. That is ten characters and a terminator, within the buffer's 16.
std::string hex_code(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// The name of a result code ("E_FAIL"), taken from the platform's "0x80004005 (E_FAIL)"; ""
// for a code the platform does not name.
std::string hresult_name(HRESULT hr) {
    const std::string described = platform::describe_hresult(hr);
    const auto open = described.find(" (");
    if (open == std::string::npos || described.back() != ')') return "";
    // The 3 counts the " (" and the closing ")". In "0x80004005 (E_FAIL)", open is 10 and the size
    // 19, so 6 characters are taken from position 12: E_FAIL.
    return described.substr(open + 2, described.size() - open - 3);
}

// The PDB codes the definition serves, for its description.
json served_codes_json(const FittingCodes& fitting) {
    json codes = json::array();
    for (const auto& served : fitting.codes) codes.push_back({{"codes", code_text(served)}, {"draws", served.draws}});
    return codes;
}

// The definition class of `progid`, created through the loader.
com_ptr<host::IJDUserSymbolServices> create_definition(const std::string& progid) {
    standin::register_host_classes();
    com_ptr<host::IJDUserSymbolServices> services;
    const HRESULT hr = platform::create_instance(progid, host::IJDUserSymbolServices::iid, services.put_void());
    if (FAILED(hr)) {
        // The loader's own message is preferred; the description of the result code stands in when
        // that message is empty.
        const std::string why = platform::last_error();
        throw SetupError("cannot create " + quoted_prefix(progid) + ": " + (why.empty() ? platform::describe_hresult(hr) : why));
    }
    return services;
}

// A new definition entity, filled by the definition class.
com_ptr<platform::IDispatch> instanciate(host::IJDUserSymbolServices* services, const std::string& progid) {
    const Bstr code_base = Bstr::from_utf8(library_path_of(progid));
    const Variant no_parameters;
    const auto connection = standin::make_connection();
    com_ptr<platform::IDispatch> entity;
    const HRESULT hr = services->InstanciateDefinition(code_base.get(), &no_parameters, connection.get(), entity.put());
    if (FAILED(hr)) throw SetupError(quoted_prefix(progid) + " failed to instantiate its definition: " + hex_code(hr));
    return entity;
}

}  // namespace

// Dumps the text as a trial and discards the result: nlohmann's dump throws type_error on a string
// that is not valid UTF-8.
void require_printable(const std::string& text, const std::string& what, bool as_json) {
    if (!as_json) return;
    try {
        (void)json(text).dump();
    } catch (const json::type_error&) {
        throw SetupError(what + " is not UTF-8 text, which --json cannot print");
    }
}

int describe_command(const std::string& progid, bool as_json, std::ostream& out) {
    require_printable(progid, "the programmatic id", as_json);
    const auto services = create_definition(progid);
    const auto entity = instanciate(services.get(), progid);
    json j = {{"definition", progid}};
    j.update(standin::describe_json(entity.get()));
    // Looked up by class id, not by the text typed. A definition with no entry gets neither
    // pdbCodes nor units in its description.
    if (const FittingCodes* fitting = fitting_codes(clsid_of(progid))) {
        j["pdbCodes"] = served_codes_json(*fitting);
        j["units"] = fitting->units;
    }
    if (as_json) out << j.dump(2) << "\n";
    else print_description(j, out);
    return 0;
}

// Aspects, part, settings and inputs are all checked before the first representation is invoked,
// and nothing goes to `out` until the last one has returned. The status is 1 if any aspect failed,
// otherwise 0.
int draw_command(const DrawRequest& request, bool as_json, std::ostream& out) {
    require_printable(request.progid, "the programmatic id", as_json);
    for (const auto& aspect : request.aspects) require_printable(aspect, "--aspect " + quoted_prefix(aspect), as_json);
    const auto services = create_definition(request.progid);
    const auto entity = instanciate(services.get(), request.progid);
    const standin::SymbolDeclaration declaration = standin::declaration_of(entity.get());

    const platform::CLSID clsid = clsid_of(request.progid);
    std::vector<std::string> aspects = request.aspects;
    if (aspects.empty()) {
        for (const auto& representation : declaration.representations) aspects.push_back(representation.name);
    } else {
        // The definition finds a representation by its exact name and draws nothing, with
        // success, for any other: a misspelt aspect would pass for an empty drawing.
        std::string declared;
        for (const auto& representation : declaration.representations)
            declared += (declared.empty() ? "" : ", ") + representation.name;
        // Names are compared exactly, case included. An aspect given twice passes and is drawn
        // twice.
        for (const auto& aspect : aspects) {
            const bool known = std::any_of(declaration.representations.begin(), declaration.representations.end(),
                                           [&](const auto& representation) { return representation.name == aspect; });
            if (!known)
                throw SetupError("--aspect: " + quoted_prefix(request.progid) + " has no representation " +
                                 quoted_prefix(aspect) + "; it has " + (declared.empty() ? "none" : declared));
        }
    }

    standin::PartDescription part;
    if (request.part_file) {
        part = read_part_file(*request.part_file);
    } else if (auto embedded = default_part(clsid)) {
        part = *embedded;
    } else {
        throw SetupError(quoted_prefix(request.progid) + " has no embedded default part; give --part FILE");
    }
    // Settings apply in the order given, on top of the file's or the default part, so the later of
    // two for one field wins.
    for (const auto& setting : request.settings) apply_setting(part, setting);

    // The declared inputs after the catalog part, with their defaults, then the ones given.
    std::vector<std::pair<std::string, double>> inputs;
    // The catalog part is left out here because it takes the array's first element by itself. An
    // input declared without a default starts at 0.
    for (const auto& input : declaration.inputs)
        if (!input.part) inputs.emplace_back(input.name, input.default_value ? input.default_value->value : 0.0);
    for (const auto& assignment : request.inputs) {
        // Named, not bound as a structured binding: a lambda cannot capture one in C++17.
        const auto assigned = split_assignment(assignment, "--input");
        const std::string& name = assigned.first;
        auto it = std::find_if(inputs.begin(), inputs.end(), [&](const auto& in) { return in.first == name; });
        if (it == inputs.end())
            throw SetupError("--input: " + quoted_prefix(request.progid) + " has no input " + quoted_prefix(name));
        it->second = parse_number(assigned.second, "--input " + name);
    }

    const auto catalog_part = standin::make_catalog_part(part);
    // The array counts from 1 and has one element more than there are inputs. With two inputs it
    // has three elements: the part at 1, the inputs at 2 and 3, hence i + 2 below.
    SafeArray arrayOfInputs(platform::VT_VARIANT, 1, static_cast<std::uint32_t>(inputs.size() + 1));
    arrayOfInputs.put(1, Variant(catalog_part.as<platform::IDispatch>()));
    for (std::size_t i = 0; i < inputs.size(); ++i)
        arrayOfInputs.put(static_cast<std::int32_t>(i + 2), inputs[i].second);

    json result = {{"definition", request.progid}, {"part", part}, {"inputs", json::array()}, {"aspects", json::array()}};
    for (const auto& [name, value] : inputs) result["inputs"].push_back({{"name", name}, {"value", value}});
    // This only informs the reader: a PDB code that is not served is still passed to the
    // definition and drawn.
    if (const FittingCodes* fitting = fitting_codes(clsid)) {
        result["pdbCodeServed"] = serves(*fitting, part.pdb_code);
        result["servedPdbCodes"] = served_codes_text(*fitting);
    }
    int status = 0;
    for (const auto& aspect : aspects) {
        // A new collector for each aspect keeps its outputs apart from those of the others.
        const auto collector = standin::make_output_collector();
        // The call takes the address of the array pointer, so ownership is released for its
        // duration and whatever pointer it leaves is taken back. Without the attach, the next
        // aspect would have no array to pass.
        SAFEARRAY* array = arrayOfInputs.detach();
        const HRESULT hr = services->InvokeRepresentation(nullptr, Bstr::from_utf8(aspect).get(), collector.get(), &array);
        arrayOfInputs = SafeArray::attach(array);
        // A failure does not end the loop: the remaining aspects are still drawn, and the failed
        // one is listed with its code and whatever its collector holds.
        if (FAILED(hr)) status = 1;
        result["aspects"].push_back(
            {{"aspect", aspect}, {"hresult", hex_code(hr)}, {"hresultName", hresult_name(hr)},
             {"outputs", standin::outputs_json(collector.get())}});
    }
    if (as_json) out << result.dump(2) << "\n";
    else print_drawing(result, out);
    return status;
}

}  // namespace symbol_host
