// draw, run as the program: its JSON against the known drawing of the default tee-down part
// and against the same drawings made in this process, its summary, and failing drawings.
#include <cctype>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fixture.h"
#include "placement.h"
#include "process.h"
#include "standin/output.h"
#include "standin/parts.h"

namespace symbol_host_test {
namespace {

using nlohmann::json;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Puts the command and the definition in front of the options. The list is taken by value, so
// callers can pass a constant case's options and reuse them.
std::vector<std::string> draw_args(std::vector<std::string> options) {
    options.insert(options.begin(), {"draw", kTeeDown});
    return options;
}

// Keeps the order in which the drawing lists its outputs, so comparing the result checks order as
// well as names.
std::vector<std::string> output_names(const json& aspect) {
    std::vector<std::string> names;
    for (const auto& o : aspect.at("outputs")) names.push_back(o.at("name"));
    return names;
}

// The cast makes a negative code print by its bits, such as 0x80004005, and the padding makes
// success "0x00000000". The text takes ten characters and the terminator, which fits the buffer.
std::string hex_code(platform::HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

using Draw = RegisteredTeeDown;

// The default tee-down part (PdbCode 71, W 0.3, D 0.1, R 0.2, T 0.05, offset 0.01) drawn in
// both aspects.
TEST_F(Draw, DefaultPartGivesTheKnownTeeDown) {
    const json d = host_json(draw_args({}));
    EXPECT_EQ(d.at("definition"), kTeeDown);
    EXPECT_EQ(d.at("part"), default_tee_down_part());
    // No input is given on the command line, so each must show its declared default of 0.
    json inputs = json::array();
    for (const char* name : {"HeaderLength", "TeeBranchLength", "TangentLength1", "TangentLength2", "TangentLength3"})
        inputs.push_back({{"name", name}, {"value", 0.0}});
    EXPECT_EQ(d.at("inputs"), inputs);

    const json& aspects = d.at("aspects");
    // An ASSERT, because the two elements are indexed right after it. Physical comes first, as it
    // is declared first.
    ASSERT_EQ(aspects.size(), 2u);
    const json& physical = aspects[0];
    const json& operation = aspects[1];
    EXPECT_EQ(physical.at("aspect"), "Physical");
    EXPECT_EQ(operation.at("aspect"), "Operation");
    EXPECT_EQ(physical.at("hresult"), "0x00000000");
    EXPECT_EQ(operation.at("hresult"), "0x00000000");
    EXPECT_THAT(output_names(physical),
                ElementsAreArray({"FrontTeeSection", "RearTeeSection", "CurvedSection", "CurvedSection2",
                                  "CTTeePort1", "CTTeePort2", "CTTeePort3"}));
    // The Operation drawing has surfaces under names of its own and no ports.
    EXPECT_THAT(output_names(operation), ElementsAreArray({"OperFrontTeeSection", "OperRearTeeSection",
                                                           "OperCurvedSection", "OperCurvedSection2",
                                                           "OperTopSurface"}));
    // One type for each Physical output, in the order of the names checked above: two flat side
    // faces, two projected curved sections and three ports.
    const std::vector<std::string> physical_types = {"PlaneSurface",      "PlaneSurface",  "ProjectionSurface",
                                                     "ProjectionSurface", "CableTrayPort", "CableTrayPort",
                                                     "CableTrayPort"};
    for (std::size_t i = 0; i < physical_types.size(); ++i) {
        SCOPED_TRACE(physical.at("outputs")[i].at("name").get<std::string>());
        EXPECT_EQ(physical.at("outputs")[i].at("type"), physical_types[i]);
        EXPECT_EQ(physical.at("outputs")[i].at("madeUnderResourceManager"), true);
    }

    // Each port inside its end face by the offset, facing out of it; the face centres lie
    // T + R + D/2 from the origin.
    const double W = 0.3, D = 0.1, R = 0.2, T = 0.05, offset = 0.01;
    // With these numbers, 0.05 + 0.2 + 0.05 = 0.3, so port 1 lies at x = 0.3 - 0.01 = 0.29. The
    // value is computed and not typed as a decimal because the locations are compared exactly
    // below, and the rounded sum may differ from 0.3 in its last bit.
    const double face = T + R + D / 2;
    struct Port {
        int index;
        std::vector<double> location, direction, secondary;
    };
    // Ports 1 and 2 mirror each other along x, while port 3 looks down along z. The offset always
    // moves towards the origin, so it is subtracted on the positive side and added on the negative
    // ones.
    const Port ports[] = {{1, {face - offset, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                          {2, {-face + offset, 0, 0}, {-1, 0, 0}, {0, 0, 1}},
                          {3, {0, 0, -face + offset}, {0, 0, -1}, {-1, 0, 0}}};
    for (const Port& p : ports) {
        SCOPED_TRACE("port " + std::to_string(p.index));
        // Four surfaces come before the ports and port indices start at 1, so port 1 is output 4
        // and port 3 is output 6.
        const json& port = physical.at("outputs")[3 + p.index];
        EXPECT_EQ(port.at("portIndex"), p.index);
        EXPECT_EQ(port.at("location"), json(p.location));
        EXPECT_EQ(port.at("direction"), json(p.direction));
        EXPECT_EQ(port.at("secondaryDirection"), json(p.secondary));
        EXPECT_EQ(port.at("portWidth"), W);
        EXPECT_EQ(port.at("portDepth"), D);
    }

    // The front side face: the plane y = -W/2 bounded by a closed chain of ten edges there.
    const json& front = physical.at("outputs")[0];
    // The normal points along +y although the face lies at negative y, here -0.15.
    EXPECT_EQ(front.at("normal"), json({0.0, 1.0, 0.0}));
    const json& boundary = front.at("boundary");
    ASSERT_EQ(boundary.at("type"), "CurveChain");
    const json& edges = boundary.at("curves");
    // The closing check below takes a remainder by this size, and the edges are indexed, so a
    // wrong count stops the test here.
    ASSERT_EQ(edges.size(), 10u);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        SCOPED_TRACE("edge " + std::to_string(i + 1));
        EXPECT_EQ(edges[i].at("start")[1], -W / 2);
        // The remainder wraps the last edge round to the first: for edge 10, i is 9 and (9 + 1) %
        // 10 is 0. As each end equals the next start, checking only the starts against the plane
        // above covers the ends too.
        EXPECT_EQ(edges[i].at("end"), edges[(i + 1) % edges.size()].at("start"));
    }
}

// Where the ports lie for a few parts and inputs.
TEST_F(Draw, PortsLieAtTheFacesMovedInByTheOffset) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        double x1, x2, z3;  // the locations of ports 1, 2 and 3 on their axes
    };
    // Without an offset the ports lie on their faces, at 0.3. For code 75, half the header length
    // is 0.5, which gives 0.5 - 0.01 = 0.49 for port 1, and port 3 lies at -(0.5 - 0.05) + 0.01 =
    // -0.44.
    const Case cases[] = {
        {"default part", {}, 0.29, -0.29, -0.29},
        {"no port offset", {"--set", "PartPortOffset=absent"}, 0.3, -0.3, -0.3},
        // Header length 1 between the faces of ports 1 and 2; port 3's face 0.5 below the header
        // top, z3 = -(0.5 - D/2).
        {"code 75", {"--set", "PdbCode=75", "--input", "HeaderLength=1", "--input", "TeeBranchLength=0.5"},
         0.49, -0.49, -0.44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = c.options;
        // Asking for one aspect makes aspects[0] the Physical drawing, the one with the ports.
        options.insert(options.end(), {"--aspect", "Physical"});
        const json d = host_json(draw_args(options));
        const json& outputs = d.at("aspects").at(0).at("outputs");
        ASSERT_EQ(outputs.size(), 7u);
        const double expected[3][3] = {{c.x1, 0, 0}, {c.x2, 0, 0}, {0, 0, c.z3}};
        for (int port = 0; port < 3; ++port) {
            SCOPED_TRACE("port " + std::to_string(port + 1));
            // Here the port number counts from 0, so the first port is again output 4, after the
            // four surfaces.
            const json& location = outputs[4 + port].at("location");
            // The expected values are typed decimals while the program adds up its own, so the
            // last bits may differ. EXPECT_DOUBLE_EQ allows four units in the last place; a plain
            // equality could fail on a correct result.
            for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(location[k].get<double>(), expected[port][k]);
        }
    }
}

// What the program prints for a drawing is what this process's own output collections receive
// when it draws the same part with the same inputs through the loader and
// InvokeRepresentation: every object, every number to the last bit, and every result code.
TEST_F(Draw, JsonMatchesTheSameDrawingInProcess) {
    using standin::PartDescription;
    // The options and the pair of change and inputs say the same thing twice, once for the
    // program's command line and once for this process. A case has to keep both in step, or the
    // comparison fails for no fault of the program.
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::function<void(PartDescription&)> change;  // from the default part
        std::map<std::string, double> inputs;
        std::vector<std::string> aspects;  // empty: both
    };
    // The same text is written to a file for --part and parsed directly in its case below, so both
    // sides start from one source. It leaves out port 3, the offset and port 2's depth, to show
    // that both fill the gaps alike.
    const std::string no_port_3_text = R"({"PdbCode": 71, "PartBendRadius": 0.2, "PartTangentLength": 0.05,
        "Ports": [{"PortIndex": 1, "PortWidth": 0.4, "PortDepth": 0.15}, {"PortIndex": 2, "PortWidth": 0.4}]})";
    const std::string no_port_3 = dir().write("no-port-3.json", no_port_3_text);
    const auto no_change = [](PartDescription&) {};
    // Makes the change for a case that differs only in its code. The inner function captures the
    // code by value because it is called long after the outer one has returned.
    const auto code = [](std::int32_t pdb) { return [pdb](PartDescription& p) { p.pdb_code = pdb; }; };
    // The codes drawn here cover each entry of the list that describe shows: up to 1, 71, 73, 75,
    // 77, 163 and 199. The rest are limits of parsing and drawings that fail.
    const Case cases[] = {
        {"code 71", {}, no_change, {}, {}},
        {"code 1 with no tangent", {"--set", "PdbCode=1", "--set", "PartTangentLength=0"},
         [](PartDescription& p) { p.pdb_code = 1, p.tangent_length = 0; }, {}, {}},
        {"code 73, three tangents",
         {"--set", "PdbCode=73", "--input", "TangentLength1=0.05", "--input", "TangentLength2=0.07", "--input",
          "TangentLength3=0.09"},
         code(73), {{"TangentLength1", 0.05}, {"TangentLength2", 0.07}, {"TangentLength3", 0.09}}, {}},
        {"code 75", {"--set", "PdbCode=75", "--input", "HeaderLength=1", "--input", "TeeBranchLength=0.5"},
         code(75), {{"HeaderLength", 1}, {"TeeBranchLength", 0.5}}, {}},
        {"code 77",
         {"--set", "PdbCode=77", "--input", "HeaderLength=1", "--input", "TeeBranchLength=0.5", "--input",
          "TangentLength1=0.05", "--input", "TangentLength2=0.06", "--input", "TangentLength3=0.04"},
         code(77),
         {{"HeaderLength", 1}, {"TeeBranchLength", 0.5}, {"TangentLength1", 0.05}, {"TangentLength2", 0.06},
          {"TangentLength3", 0.04}},
         {}},
        {"code 163", {"--set", "PdbCode=163", "--set", "PartBendRadius=0.1"},
         [](PartDescription& p) { p.pdb_code = 163, p.bend_radius = 0.1; }, {}, {}},
        {"code 199", {"--set", "PdbCode=199", "--input", "TeeBranchLength=0.2"}, code(199),
         {{"TeeBranchLength", 0.2}}, {}},
        // Sums that no short decimal writes, and an offset of 1/3: the JSON must keep every bit.
        {"numbers that need 17 digits",
         {"--set", "PartBendRadius=0.1", "--set", "PartTangentLength=0.2", "--set",
          "PartPortOffset=0.33333333333333331", "--set", "Port1.PortWidth=0.7"},
         [](PartDescription& p) {
             // 0.33333333333333331 on the command line reads as the same double as 1.0 / 3, since
             // 17 significant digits are enough to identify any double.
             p.bend_radius = 0.1, p.tangent_length = 0.2, p.port_offset = 1.0 / 3, p.ports[1].width = 0.7;
         },
         {}, {}},
        {"ports of other sizes, a port added", {"--set", "Port2.PortDepth=0.2", "--set", "Port4.PortAuxValue2=3"},
         [](PartDescription& p) { p.ports[2].depth = 0.2, p.ports[4].aux2 = 3; }, {}, {}},
        {"ports 0 and -1 added", {"--set", "Port0.PortWidth=0.5", "--set", "Port-1.PortDepth=0.2"},
         [](PartDescription& p) { p.ports[0].width = 0.5, p.ports[-1].depth = 0.2; }, {}, {}},
        // Values too close to 0 for a double read as 0, as they do in a part file; a '+' is allowed.
        {"numbers below a double's reach, a leading '+'",
         {"--set", "PartLength=1e-400", "--set", "Port1.PortAuxValue1=+0.25", "--input", "HeaderLength=-1e-400"},
         [](PartDescription& p) { p.part_length = 0, p.ports[1].aux1 = 0.25; }, {{"HeaderLength", -0.0}}, {}},
        {"the lowest PdbCode", {"--set", "PdbCode=-2147483648"}, code(std::numeric_limits<std::int32_t>::min()),
         {}, {}},
        {"part file without port 3 and offset", {"--part", no_port_3},
         [&](PartDescription& p) { p = json::parse(no_port_3_text).get<PartDescription>(); },
         {}, {}},
        {"operation only", {"--aspect", "Operation"}, no_change, {}, {"Operation"}},
        {"an aspect twice", {"--aspect", "Physical", "--aspect", "Physical"}, no_change, {}, {"Physical", "Physical"}},
        {"an unsupported code", {"--set", "PdbCode=2"}, code(2), {}, {}},
        {"an overflow at port 3",
         {"--set", "PdbCode=75", "--set", "PartPortOffset=1e308", "--input", "HeaderLength=0", "--input",
          "TeeBranchLength=-1e308"},
         [](PartDescription& p) { p.pdb_code = 75, p.port_offset = 1e308; },
         {{"HeaderLength", 0}, {"TeeBranchLength", -1e308}}, {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh default part, so the changes of one don't carry over into
        // the next.
        PartDescription part = default_tee_down_part().get<PartDescription>();
        c.change(part);
        const placement::Definition definition(kTeeDown, tee_down_library());
        // The inputs are built once and serve each aspect, while each drawing has its own
        // collector.
        auto arrayOfInputs = definition.inputs(part, c.inputs);
        // An empty list stands for a run without --aspect, where the program draws both in this
        // order. A name given twice is drawn twice, and so is expected twice.
        const std::vector<std::string> aspects =
            c.aspects.empty() ? std::vector<std::string>{"Physical", "Operation"} : c.aspects;
        json expected_aspects = json::array();
        int expected_status = 0;
        for (const auto& aspect : aspects) {
            const placement::Drawing drawing = definition.draw(aspect, arrayOfInputs);
            // One failing aspect is enough for exit status 1, and the aspects after it are still
            // drawn and compared.
            if (platform::FAILED(drawing.hr)) expected_status = 1;
            // The expected entry is built with the fields the program prints, so a field added to
            // the program's JSON has to be added here too.
            expected_aspects.push_back({{"aspect", aspect},
                                        {"hresult", hex_code(drawing.hr)},
                                        {"hresultName", platform::SUCCEEDED(drawing.hr) ? "S_OK" : "E_FAIL"},
                                        {"outputs", standin::outputs_json(drawing.collector.get())}});
        }

        const json d = host_json(draw_args(c.options), expected_status);
        // Checks the part as the program understood it before comparing drawings, which tells a
        // misread option from a wrong drawing.
        EXPECT_EQ(d.at("part"), json(part));
        for (const auto& input : d.at("inputs")) {
            const auto given = c.inputs.find(input.at("name"));
            // An input the case does not name must show the default of 0. The -0.0 of one case
            // passes as well, since it compares equal to 0.
            EXPECT_EQ(input.at("value"), given == c.inputs.end() ? 0.0 : given->second) << input;
        }
        ASSERT_EQ(d.at("aspects").size(), expected_aspects.size());
        for (std::size_t i = 0; i < expected_aspects.size(); ++i) {
            SCOPED_TRACE(aspects[i]);
            // Compares the whole aspect, with no tolerance on its numbers. The program's text must
            // therefore carry enough digits for each double to read back unchanged.
            EXPECT_EQ(d.at("aspects")[i], expected_aspects[i]);
        }
    }
}

// A drawing that fails part way exits with 1 and still shows what it added before failing; a
// code the fitting does not support fails each aspect before any output.
TEST_F(Draw, FailingDrawingExitsWithOneAndKeepsEarlierOutputs) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> physical_outputs;
        bool code_served;
    };
    // In the first case, z3 = -(-1e308 - 0.05), which is 1e308, and adding the offset gives 2e308,
    // beyond the largest double of about 1.8e308. Ports 1 and 2 stay finite at about 1e308 from
    // the origin, so six outputs are already there when port 3 fails.
    const Case cases[] = {
        // Port 3's location z3 + offset overflows after ports 1 and 2 were added.
        {"overflow at port 3",
         {"--set", "PdbCode=75", "--set", "PartPortOffset=1e308", "--input", "HeaderLength=0", "--input",
          "TeeBranchLength=-1e308", "--aspect", "Physical"},
         {"FrontTeeSection", "RearTeeSection", "CurvedSection", "CurvedSection2", "CTTeePort1", "CTTeePort2"}, true},
        {"unsupported code", {"--set", "PdbCode=2", "--aspect", "Physical"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json d = host_json(draw_args(c.options), 1);
        const json& physical = d.at("aspects").at(0);
        EXPECT_EQ(physical.at("hresult"), "0x80004005");
        EXPECT_EQ(physical.at("hresultName"), "E_FAIL");
        // This tells the two kinds of failure apart: a supported code whose numbers do not work
        // out, and a code that is never drawn.
        EXPECT_EQ(d.at("pdbCodeServed"), c.code_served);
        EXPECT_THAT(output_names(physical), ElementsAreArray(c.physical_outputs));

        // The same drawing again without --json, to check the readable form of the failure.
        const Outcome summary = host(draw_args(c.options));
        EXPECT_EQ(summary.status, 1);
        // A failed drawing is a result and not a usage error: it is reported on standard output
        // with status 1, and standard error stays empty.
        EXPECT_EQ(summary.err, "");
        EXPECT_THAT(summary.out, HasSubstr("Physical: 0x80004005 E_FAIL, failed after " +
                                           std::to_string(c.physical_outputs.size()) + " outputs\n"));
        // Built with the definition's name and the full list of codes, so this text must change
        // when the library serves another code.
        const std::string not_served = std::string("PdbCode 2 is not one that ") + kTeeDown +
                                       " draws; it draws up to 1, 71, 73, 75, 77, 163, 199\n";
        // The note on the code would mislead where the code is fine and only the numbers overflow,
        // so it must be missing there. Otherwise it has to be the very last line.
        if (c.code_served) EXPECT_THAT(summary.out, ::testing::Not(HasSubstr("is not one that")));
        else EXPECT_THAT(summary.out, ::testing::EndsWith(not_served));
    }
}

// The summary names every aspect with its result code and count, then each output by name in
// the order the collection received them, and shows the same port placements.
TEST_F(Draw, SummaryShowsEachAspectsOutputsInOrder) {
    // The JSON of the same drawing supplies the names and counts to look for, so the two forms are
    // checked against each other and not against a second fixed list.
    const json d = host_json(draw_args({}));
    const Outcome summary = host(draw_args({}));
    ASSERT_EQ(summary.status, 0) << summary.err;
    EXPECT_EQ(summary.err, "");
    const auto lines = lines_of(summary.out);
    // Only ever moves forward, so finding each heading and name from here on also proves their
    // order.
    auto at = lines.begin();
    for (const auto& aspect : d.at("aspects")) {
        const std::string heading = aspect.at("aspect").get<std::string>() + ": 0x00000000 S_OK, " +
                                    std::to_string(aspect.at("outputs").size()) + " outputs";
        at = std::find(at, lines.end(), heading);
        ASSERT_NE(at, lines.end()) << heading;
        for (const auto& name : output_names(aspect)) {
            // rfind with position 0 tests whether the line starts with the text. The colon belongs
            // to it: without it, "CurvedSection" would also match the line of "CurvedSection2".
            at = std::find_if(at, lines.end(), [&](const std::string& l) { return l.rfind("  " + name + ": ", 0) == 0; });
            ASSERT_NE(at, lines.end()) << name;
        }
    }
    // Shows the rounding to ten digits: the z value appears as -0.29 whatever its last bits are.
    EXPECT_THAT(lines, ::testing::Contains(
                           "  CTTeePort3: port 3 at (0, 0, -0.29) direction (0, 0, -1) secondary (-1, 0, 0), 0.3 wide, "
                           "0.1 deep"));
    // A part without an offset has none; its JSON keeps the field as null.
    const Outcome no_offset = host(draw_args({"--set", "PartPortOffset=absent", "--aspect", "Operation"}));
    // The whole line has to match, which fixes the fields in order of their names and shows that
    // the ports are not listed among them.
    EXPECT_THAT(lines_of(no_offset.out),
                ::testing::Contains("part: PartBendRadius 0.2, PartLength 0, PartPortOffset none, "
                                    "PartTangentLength 0.05, PdbCode 71"));
    EXPECT_TRUE(host_json(draw_args({"--set", "PartPortOffset=absent"})).at("part").at("PartPortOffset").is_null());
}

// The part a --json drawing shows, given back as a part file, draws the same.
TEST_F(Draw, PrintedPartReadsBackAsAPartFile) {
    // Chosen for what could get lost on the way: an absent offset, which is printed as null, a
    // seventh port that the default part lacks, and 0.1, which no double holds exactly.
    const std::vector<std::string> changes = {"--set", "PdbCode=163", "--set", "PartPortOffset=absent",
                                              "--set", "Port7.PortAuxValue1=0.1"};
    const json first = host_json(draw_args(changes));
    const std::string file = dir().write("printed-part.json", first.at("part").dump());
    const json again = host_json(draw_args({"--part", file}));
    // Compares the complete output, so the part, inputs, result codes and every object must be the
    // same in both runs.
    EXPECT_EQ(again, first);
}

// A part in its JSON form; each port is {index, width, depth}.
json part_json(int code, double length, double radius, double tangent, double offset,
               std::initializer_list<std::tuple<int, double, double>> ports) {
    // The two auxiliary values are 0 in each embedded part, so the port tuples leave them out.
    json list = json::array();
    for (const auto& [index, width, depth] : ports)
        list.push_back({{"PortIndex", index}, {"PortWidth", width}, {"PortDepth", depth}, {"PortAuxValue1", 0.0},
                        {"PortAuxValue2", 0.0}});
    return {{"PdbCode", code},           {"PartLength", length},     {"PartBendRadius", radius},
            {"PartTangentLength", tangent}, {"PartPortOffset", offset}, {"Ports", list}};
}

// Each of the three definitions drawn without --part uses its own embedded part, its declared
// inputs' defaults, and every representation it declared, in order.
TEST(EmbeddedDefaultParts, EachDefinitionDrawsWithItsOwn) {
    struct Case {
        const char* progid;
        std::optional<std::string> library;
        json part;
    };
    // The parts are written out in full, so a change to an embedded default part shows up as a
    // failure here. The third definition has only two ports.
    const Case cases[] = {
        {kTeeDown, tee_down_library(),
         part_json(71, 0, 0.2, 0.05, 0.01, {{1, 0.3, 0.1}, {2, 0.3, 0.1}, {3, 0.3, 0.1}})},
        {"TarnCTVerDownTeeSideBr.CTVDownTSideBr", side_branch_library(),
         part_json(83, 0, 0, 0.05, 0.01, {{1, 0.3, 0.1}, {2, 0.3, 0.1}, {3, 0.2, 0.08}})},
        {"TarnSredCableTray.CSredCableTray", reducer_library(),
         part_json(171, 1, 0, 0.2, 0.01, {{1, 0.6, 0.1}, {2, 0.3, 0.1}})},
    };
    TempDir dir;
    // One registry serves all three cases, so from the second on, the program must pick the right
    // class from several registered libraries.
    const Environment registry{{"SYMBOL_REGISTRY", (dir / "registry").string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progid);
        // A library the build lacks counts as a failure and not as a skip, but the remaining
        // definitions are still tested.
        if (!c.library) {
            ADD_FAILURE() << "the build has not this library";
            continue;
        }
        ASSERT_EQ(run(dir, {"register", *c.library}, registry).status, 0);
        // The declaration supplies the expected inputs and aspects below, so this test holds no
        // copy of them for any of the three definitions.
        const Outcome described = run(dir, {"--json", "describe", c.progid}, registry);
        ASSERT_EQ(described.status, 0) << described.err;
        const Outcome drawn = run(dir, {"--json", "draw", c.progid}, registry);
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        const json declaration = json::parse(described.out), d = json::parse(drawn.out);

        EXPECT_EQ(d.at("part"), c.part);
        // The registry matches programmatic ids ignoring case; so does the default part.
        std::string lower = c.progid;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char may hold.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const Outcome drawn_lower = run(dir, {"--json", "draw", lower}, registry);
        ASSERT_EQ(drawn_lower.status, 0) << drawn_lower.err;
        EXPECT_EQ(json::parse(drawn_lower.out).at("part"), c.part);
        json inputs = json::array();
        // The entry for the part is left out, because it has no name or default and the drawing
        // reports the part separately.
        for (const auto& input : declaration.at("inputs"))
            if (!input.contains("part")) inputs.push_back({{"name", input.at("name")}, {"value", input.at("default")}});
        EXPECT_EQ(d.at("inputs"), inputs);
        std::vector<std::string> representations, aspects;
        for (const auto& r : declaration.at("representations")) representations.push_back(r.at("name"));
        for (const auto& a : d.at("aspects")) aspects.push_back(a.at("aspect"));
        // Equal lists mean that each declared representation was drawn once and in the declared
        // order.
        EXPECT_EQ(aspects, representations);
        // Keeps the comparison above from passing on two empty lists.
        EXPECT_FALSE(representations.empty());
    }
}

}  // namespace
}  // namespace symbol_host_test
