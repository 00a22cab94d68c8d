/*
 * Builds the parts, input arrays and two symbol libraries the tests run against, and logs what
 * each aspect run receives. A library's create functions supply the aspect objects; their run
 * first records its arguments, then draws into the output collection through the framework's
 * helpers. The run log, the count of living objects and the grow switch are shared by the whole
 * test program. The fixture resets the log and the switch before each test, while the count
 * follows object lifetimes alone.
 */
#include "test_fitting.h"

#include "platform/safearray.h"
#include "standin/host.h"
#include "standin/host_object.h"
#include "standin/parts.h"
#include "symbol_framework/aspect.h"
#include "symbol_framework/basGeom3d.h"

namespace fitting {

using platform::com_ptr;
using platform::SafeArray;
using platform::Variant;
using platform::VARIANT;
using namespace symbols;
using namespace symbols::basGeom3d;

std::vector<RunRecord>& runs() {
    static std::vector<RunRecord> records;
    return records;
}

namespace {
// Not reset between tests, so an aspect object that outlives its test still counts in the next
// one.
int g_alive = 0;
}

int aspects_alive() { return g_alive; }
bool grow_inputs_in_run = false;

namespace {

// A look at an array that the caller keeps owning.
struct Borrowed {
    // Follows a by-reference holder to the array itself. The destructor must detach, or the
    // wrapper would release an array that belongs to the caller.
    explicit Borrowed(const VARIANT& holder) : array(SafeArray::attach(platform::deref(holder).parray)) {}
    ~Borrowed() { array.detach(); }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    SafeArray array;
};

// What both aspects share: the record of each run, and the count of objects alive.
template <class Derived>
class RecordingAspect : public AspectClass<Derived> {
public:
    RecordingAspect() { ++g_alive; }
    ~RecordingAspect() override { --g_alive; }

protected:
    // Each run calls this before anything else, so a run that fails later, for example on its PDB
    // code, still leaves a record.
    void record(const char* aspect, VARIANT& arrayOfInputs, const VARIANT& arrayOfOutputs) {
        RunRecord r;
        r.aspect = aspect;
        // Counted per object: a second run on the same object records 2, a run on a new object 1.
        r.runs_on_this_object = ++runs_;
        const Borrowed outputs(arrayOfOutputs);
        r.outputs_sized = outputs.array.sized();
        // Bounds are asked for only when the array has been sized; otherwise the record keeps
        // lower bound 0 and an empty list.
        if (r.outputs_sized) {
            r.outputs_lbound = outputs.array.lbound();
            for (std::int32_t i = r.outputs_lbound; i <= outputs.array.ubound(); ++i)
                r.outputs.push_back(outputs.array.get_bstr(i).utf8());
        }
        Borrowed inputs(arrayOfInputs);
        r.inputs_lbound = inputs.array.lbound();
        // Taken before any growth: a part with two inputs records 3, even when the array leaves
        // here with 4 elements.
        r.inputs_count = static_cast<std::int32_t>(inputs.array.count());
        if (grow_inputs_in_run) {
            // The switch works once, so a second run does not grow the array again.
            grow_inputs_in_run = false;
            // Borrowed writes no pointer back to the holder, so the caller sees the new element
            // only because the array it already holds is resized.
            inputs.array.redim_preserve(platform::VT_VARIANT, r.inputs_lbound, inputs.array.count() + 1);
            inputs.array.put(inputs.array.ubound(), Variant(u"added"));
        }
        runs().push_back(std::move(r));
    }

    // A construction line along x, swept along z by `length` under the output collection's
    // resource manager and added as `name`.
    static void add_projection(IDispatch* outputColl, std::u16string_view name, double width, double length) {
        const auto factory = new_shape_factory();
        com_ptr<host::LineFactory> lines;
        hcall(factory->GetLineFactory(lines.put()));
        com_ptr<host::LineCurve> line;
        hcall(lines->LineFromEndpoints(nullptr, 0, 0, 0, width, 0, 0, line.put()));
        const auto up = new_vector(0, 0, 1);
        bool capped = false;
        const Variant surface = PlaceProjection(outputColl, line.get(), up.get(), length, capped);
        add_output(outputColl, name, surface.as_unknown().get());
    }

private:
    int runs_ = 0;
};

class TestPhysical : public RecordingAspect<TestPhysical> {
public:
    static constexpr platform::IID default_interface = platform::guid("{7B0D3C41-5E2A-4F6B-9C8D-1A2B3C4D5E61}");

    void run(const com_ptr<IDispatch>& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
        record("Physical", arrayOfInputs, arrayOfOutputs);
        auto part = input_part(arrayOfInputs);
        // Raised before any drawing, so a part with another code yields a record but no output.
        if (read_pdb_code_16(part) != 1) RaiseSymbolError(u"Physical:", u"run", 0, u"", u"");
        double width = 0, depth = 0, aux1 = 0, aux2 = 0;
        RetrieveCableTrayPortProperties(1, part, width, depth, aux1, aux2);
        double length = input_double(arrayOfInputs, 2);
        // A length of 0 or below would leave nothing to sweep, so the minimum takes its place.
        if (LessOrEqualWithinTol(length, 0, LengthTolerance)) length = MinimumTangentLength;
        draw_body(m_outputcoll.get(), arrayOfOutputs, width, length);

        const double offset = read_port_offset(part);
        // With the offset 0.01 of two_port_part the port lies at (0, 0, -0.01) and faces down the
        // z axis.
        auto position = new_position(0, 0, -offset);
        auto direction = new_vector(0, 0, -1);
        auto second = new_vector(0, 1, 0);
        std::int32_t portIndex = 1;
        const auto port = CreateCableTrayPort(part, portIndex, position, direction, second, m_outputcoll.get());
        add_output(m_outputcoll.get(), u"Port1", port.get());
    }

private:
    // One surface per declared output name, in order.
    static void draw_body(IDispatch* outputColl, const VARIANT& arrayOfOutputs, double width, double length) {
        // The temporary look ends with this statement, so the array is detached again before
        // output_name reads it.
        const auto count = static_cast<std::int32_t>(Borrowed(arrayOfOutputs).array.count());
        for (std::int32_t i = 1; i <= count; ++i)
            add_projection(outputColl, output_name(arrayOfOutputs, i).view(), width, length);
    }
};

class TestOperation : public RecordingAspect<TestOperation> {
public:
    static constexpr platform::IID default_interface = platform::guid("{7B0D3C41-5E2A-4F6B-9C8D-1A2B3C4D5E62}");

    // Reads neither the part nor the declared names: it draws the same 0.3 by 0.1 surface for
    // every input.
    void run(const com_ptr<IDispatch>& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
        record("Operation", arrayOfInputs, arrayOfOutputs);
        add_projection(m_outputcoll.get(), u"Cover", 0.3, 0.1);
    }
};

}  // namespace

// Table order matters: the part is element 1 of the input array, so Length, the first input, is
// the element 2 that TestPhysical reads.
const SymbolLibrary& test_fitting() {
    static const SymbolLibrary library{
        u"TestSymbols",
        u"CTestFitting",
        platform::guid("{7B0D3C41-5E2A-4F6B-9C8D-1A2B3C4D5E60}"),
        {
            // name      description      default
            {u"Length", u"Body length", 0.25},
            {u"Angle", u"Turn angle", 1.5},
        },
        {
            // name       description     mask
            {u"Body", u"Body surface", 1},
            {u"Both", u"Under both", 65},
            {u"Nowhere", u"Under none", 0},
            {u"Wall", u"Wall surface", 1},
        },
        &TestPhysical::create,
        &TestOperation::create,
    };
    return library;
}

// Creates the same aspect classes as test_fitting, so a change to either run affects both
// libraries.
const SymbolLibrary& bare_fitting() {
    static const SymbolLibrary library{
        u"TestSymbols", u"CBareFitting", platform::guid("{7B0D3C41-5E2A-4F6B-9C8D-1A2B3C4D5E63}"), {},
        {{u"Body", u"Body surface", 1}}, &TestPhysical::create, &TestOperation::create,
    };
    return library;
}

// The two ports differ in every value, so a read from the wrong port shows. A code other than 1
// makes TestPhysical raise its error.
com_ptr<host::CatalogPart> two_port_part(std::int32_t pdb) {
    standin::PartDescription d;
    d.pdb_code = pdb;
    d.port_offset = 0.01;
    d.ports[1] = {0.3, 0.1, 7, 8};
    d.ports[2] = {0.2, 0.08, 0, 0};
    return standin::make_catalog_part(d);
}

SafeArray input_array(host::CatalogPart* part, const std::vector<double>& inputs) {
    // One element more than the inputs, for the part: {0.25, 1.5} gives three elements, with
    // inputs[0] at position 2.
    SafeArray a(platform::VT_VARIANT, 1, static_cast<std::uint32_t>(inputs.size() + 1));
    a.put(1, Variant(static_cast<IUnknown*>(part)));
    for (std::size_t i = 0; i < inputs.size(); ++i) a.put(static_cast<std::int32_t>(i + 2), inputs[i]);
    return a;
}

std::vector<std::string> host_call_order(const std::function<void()>& prepare, const std::function<void()>& act,
                                         const std::vector<std::string>& members) {
    const auto run = [&](int failing) {
        prepare();
        // Clearing after prepare also drops the calls it made from the counts; the fault must be
        // armed after this, or it would be cleared too.
        standin::clear_faults();
        if (failing > 0) standin::fail_call("*", failing);
        try {
            act();
        } catch (const platform::ComError&) {
        }
        std::vector<std::int64_t> counts;
        // Read before the faults are cleared below, since that resets the counts. The failed call
        // itself is included.
        for (const std::string& m : members) counts.push_back(standin::calls_made(m));
        const auto all = standin::calls_made("*");
        standin::clear_faults();
        return std::make_pair(all, counts);
    };
    // The run without a fault gives the total number of calls, and so how many failing runs
    // follow.
    const auto calls = run(0).first;
    std::vector<std::string> order;
    std::vector<std::int64_t> before(members.size(), 0);
    // If act calls A, an unlisted member, then B, the counts of (A, B) go (1, 0), (1, 0), (1, 1),
    // and the order is A, B. This needs act to make the same calls in every run.
    for (int k = 1; k <= calls; ++k) {
        const auto counts = run(k).second;
        for (std::size_t i = 0; i < members.size(); ++i)
            if (counts[i] == before[i] + 1) order.push_back(members[i]);
        before = counts;
    }
    return order;
}

// Exceptions of other types pass through to the test.
HRESULT failure_of(const std::function<void()>& act) {
    try {
        act();
    } catch (const platform::ComError& e) {
        return e.code();
    }
    return platform::S_OK;
}

}  // namespace fitting

void HostTest::SetUp() {
    standin::register_host_classes();
    standin::clear_faults();
    // A flag left raised by earlier code would make the first add_output of the test fail.
    symbols::clear_fp_failures();
    fitting::runs().clear();
    fitting::grow_inputs_in_run = false;
}

void HostTest::TearDown() {
    standin::clear_faults();
    symbols::clear_fp_failures();
}
