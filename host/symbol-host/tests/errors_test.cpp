// Usage and set-up errors: each ends the program with status 2, prints nothing on standard
// output and one line on standard error that names the problem.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixture.h"
#include "process.h"

namespace symbol_host_test {
namespace {

using ::testing::HasSubstr;

// One run of the program and what its error message must contain. The name only labels failures in
// the tests' traces; args is the command line after the program's own name.
struct ErrorCase {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> named;  // what the message must mention
};

// Checks a finished run against the set-up error contract. The checks are all EXPECT, so one wrong
// property doesn't hide the others and a loop over cases goes on to the next. Only c.named is read
// here, which lets callers that already have an outcome leave args empty.
void expect_setup_error(const Outcome& outcome, const ErrorCase& c) {
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    // Exactly one line also means that a line end inside an argument may not reach the message
    // raw: "No\nSuch" has to appear as No\x0ASuch, or this count would be 2.
    EXPECT_EQ(lines_of(outcome.err).size(), 1u) << outcome.err;
    EXPECT_THAT(outcome.err, ::testing::StartsWith("symbol-host: "));
    EXPECT_THAT(outcome.err, ::testing::EndsWith("\n"));
    // Each text is looked for on its own, anywhere in the message and in no particular order.
    for (const auto& named : c.named) EXPECT_THAT(outcome.err, HasSubstr(named));
}

using SetupErrors = RegisteredTeeDown;

TEST_F(SetupErrors, ExitWithTwoAndOneLineNamingTheProblem) {
    // Writes a file into the suite's shared folder and gives back its path. The folder outlives a
    // single test, so file names must stay distinct within the suite.
    const auto part_file = [&](const std::string& name, const std::string& text) { return dir().write(name, text); };
    const std::string missing = (dir() / "missing.json").string();
    const std::string folder = dir().path().string();
    // The text breaks off after the comma, so the parser meets the end of input inside an object.
    const std::string bad_json = part_file("bad.json", R"({"PdbCode": 71,)");
    const std::string not_object = part_file("not-object.json", "[71]");
    const std::string unknown_field = part_file("unknown-field.json", R"({"PdbCode": 71, "Colour": 3})");
    // The repeated index 2 is separated by a 1, so a check that compares only neighbouring ports
    // would miss it.
    const std::string duplicate_port =
        part_file("duplicate-port.json", R"({"Ports": [{"PortIndex": 2}, {"PortIndex": 1}, {"PortIndex": 2}]})");
    const std::string code_as_text = part_file("code-text.json", R"({"PdbCode": "71"})");
    const std::string code_fraction = part_file("code-fraction.json", R"({"PdbCode": 71.5})");
    const std::string width_as_text = part_file("width-text.json", R"({"Ports": [{"PortIndex": 1, "PortWidth": "wide"}]})");
    // 2147483648 is one above the largest signed 32-bit value, and -2147483649 below is one under
    // the smallest, so the two files test both edges of the range.
    const std::string code_too_big = part_file("code-big.json", R"({"PdbCode": 2147483648})");
    const std::string code_too_small = part_file("code-small.json", R"({"PdbCode": -2147483649})");
    const std::string not_a_library = part_file("not-a-library.so", "text\n");
    const std::string damaged_registry = part_file("damaged-registry", "{ not json");
    // The two values differ and another field stands between them. Keeping either 71 or 75
    // silently would be wrong, so the repeat itself must be reported.
    const std::string field_twice = part_file("field-twice.json", R"({"PdbCode": 71, "PartLength": 1, "PdbCode": 75})");
    const std::string port_field_twice = part_file(
        "port-field-twice.json", R"({"Ports": [{"PortIndex": 1, "PortWidth": 0.3, "PortWidth": 0.4}]})");
    // The first element of Ports is an array nested 100000 deep where a port object is expected;
    // the message must place the problem at Ports[0].
    const std::string deeply_nested =
        part_file("deep.json", R"({"Ports": [)" + std::string(100000, '[') + std::string(100000, ']') + "]}");
    // The first port is complete and the second lacks its index. The message counts array
    // positions from zero, hence Ports[1].
    const std::string no_port_index = part_file(
        "no-port-index.json", R"({"Ports": [{"PortIndex": 1, "PortWidth": 0.3}, {"PortWidth": 0.3}]})");
    // The length 8 is given explicitly because the text starts with a zero byte: built from the
    // bare literal, the string would end there and the file would be empty. Change the count
    // whenever the bytes change.
    const std::string binary = part_file("binary.json", std::string("\0\x01\n\xff\xfe{\x80\n", 8));
    // Arrays nested deep enough that showing or walking them by recursion exhausts the stack.
    const std::string deep_array = std::string(100000, '[') + std::string(100000, ']');
    // The deep array stands where a number belongs, once for PdbCode and once for PortIndex below,
    // so the error path that describes the wrong value has to cope with its depth as well.
    const std::string deep_code = part_file("deep-code.json", R"({"PdbCode": )" + deep_array + "}");
    const std::string deep_index = part_file("deep-index.json", R"({"Ports": [{"PortIndex": )" + deep_array + "}]}");
    const std::string fifo = (dir() / "fifo.json").string();
    // Opening a FIFO for reading normally blocks until a writer opens it, and none ever does here.
    // The program must therefore recognise the file type beforehand, or the test would hang.
    // ASSERT stops the test if the FIFO can't be made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Reading /dev/null yields no bytes, so without a check of the file type it would look like an
    // empty file; the expected message names the device instead.
    const std::string device = "/dev/null";
    // Takes the options by value and puts the command and the programmatic id in front: {"--set",
    // "PdbCode=1.5"} becomes draw, kTeeDown, --set, PdbCode=1.5.
    const auto draw = [](std::vector<std::string> options) {
        options.insert(options.begin(), {"draw", kTeeDown});
        return options;
    };

    // Each row holds a label, the arguments and the texts the message must mention. Expected texts
    // are chosen to tell neighbouring errors apart: 1e999 lies beyond the range of a double, while
    // nan parses as a number but isn't finite. In "+-1" the plus may not hide a second sign.
    // Backslashes are doubled where the message must show an escape, as in "No\\x0ASuch". A new
    // row must fail before anything is printed on standard output, since the shared check demands
    // that it be empty.
    const std::vector<ErrorCase> cases = {
        // programmatic ids and libraries
        {"describe, unknown programmatic id", {"describe", "No.SuchClass"}, {"No.SuchClass", "not registered"}},
        {"draw, unknown programmatic id", {"draw", "No.SuchClass"}, {"No.SuchClass"}},
        {"a class that is not a definition", {"describe", "TarnVTeeDownCableTray.CPhysical"},
         {"TarnVTeeDownCableTray.CPhysical"}},
        {"register a missing file", {"register", missing}, {missing}},
        {"register a file that is not a library", {"register", not_a_library}, {not_a_library}},
        {"unregister a missing file", {"unregister", missing}, {missing}},
        {"damaged registry", {"--registry", damaged_registry, "list"}, {damaged_registry}},
        {"registry named by an empty text", {"--registry", "", "list"}, {"--registry"}},
        {"registry given twice", {"--registry", damaged_registry, "--registry", missing, "list"}, {"--registry"}},
        {"programmatic id with a line end", {"describe", "No\nSuch"}, {"No\\x0ASuch"}},
        {"empty programmatic id", {"draw", ""}, {"''", "not registered"}},
        // part files
        {"missing part file", draw({"--part", missing}), {missing}},
        {"part file that is a folder", draw({"--part", folder}), {folder}},
        {"part file not JSON", draw({"--part", bad_json}), {bad_json, "JSON"}},
        {"part file not an object", draw({"--part", not_object}), {not_object}},
        {"part file with an unknown field", draw({"--part", unknown_field}), {unknown_field, "Colour"}},
        {"part file with a PortIndex twice", draw({"--part", duplicate_port}), {duplicate_port, "PortIndex"}},
        {"part file with a PdbCode as text", draw({"--part", code_as_text}), {code_as_text, "PdbCode"}},
        {"part file with a fractional PdbCode", draw({"--part", code_fraction}), {"PdbCode"}},
        {"part file with a PortWidth as text", draw({"--part", width_as_text}), {"PortWidth"}},
        {"part file with a PdbCode above 32 bits", draw({"--part", code_too_big}), {"PdbCode", "2147483648"}},
        {"part file with a PdbCode below 32 bits", draw({"--part", code_too_small}), {"PdbCode", "-2147483649"}},
        {"part file with a field twice", draw({"--part", field_twice}), {field_twice, "\"PdbCode\" given twice"}},
        {"part file with a port field twice", draw({"--part", port_field_twice}), {"\"PortWidth\" given twice"}},
        {"part file nested deeply", draw({"--part", deeply_nested}), {deeply_nested, "Ports[0]"}},
        {"part file that is binary", draw({"--part", binary}), {binary, "JSON"}},
        {"part file port without PortIndex", draw({"--part", no_port_index}),
         {no_port_index, "Ports[1] has no PortIndex"}},
        {"part file named by an empty text", draw({"--part", ""}), {"part file ''"}},
        {"part file given twice", draw({"--part", bad_json, "--part", not_object}), {"--part"}},
        {"part file named with a line end", draw({"--part", "no\nsuch.json"}), {"no\\x0Asuch.json"}},
        {"part file with a deeply nested PdbCode", draw({"--part", deep_code}), {deep_code, "PdbCode", "deeper"}},
        {"part file with a deeply nested PortIndex", draw({"--part", deep_index}), {deep_index, "PortIndex", "deeper"}},
        {"part file that is a FIFO without a writer", draw({"--part", fifo}), {fifo, "FIFO"}},
        {"part file that is a device", draw({"--part", device}), {device, "character device"}},
        {"registry that is a FIFO without a writer", {"--registry", fifo, "list"}, {fifo, "FIFO"}},
        {"registry that is a device", {"--registry", device, "list"}, {device, "character device"}},
        {"--json with an aspect that is not UTF-8", {"--json", "draw", kTeeDown, "--aspect", "Phys\xFFical"},
         {"--aspect", "UTF-8"}},
        {"--json with a programmatic id that is not UTF-8", {"--json", "describe", "Tarn\xC3"},
         {"programmatic id", "UTF-8"}},
        // --input and --set
        {"unknown input", draw({"--input", "BranchAngle=1"}), {"BranchAngle"}},
        {"input not a number", draw({"--input", "HeaderLength=long"}), {"HeaderLength", "long"}},
        {"input out of range", draw({"--input", "HeaderLength=1e999"}), {"1e999"}},
        {"input not finite", draw({"--input", "HeaderLength=nan"}), {"nan"}},
        {"input without a value", draw({"--input", "HeaderLength"}), {"HeaderLength"}},
        {"unknown part field", draw({"--set", "Colour=3"}), {"Colour"}},
        {"unknown port field", draw({"--set", "Port1.Colour=3"}), {"Port1.Colour"}},
        {"port field without an index", draw({"--set", "Port.PortWidth=3"}), {"Port.PortWidth"}},
        {"port index not an integer", draw({"--set", "PortA.PortWidth=3"}), {"PortA.PortWidth"}},
        {"field value not a number", draw({"--set", "PartLength=abc"}), {"PartLength", "abc"}},
        {"field value empty", draw({"--set", "PartBendRadius="}), {"PartBendRadius"}},
        {"offset neither a number nor absent", draw({"--set", "PartPortOffset=none"}), {"none"}},
        {"PdbCode not an integer", draw({"--set", "PdbCode=1.5"}), {"PdbCode", "1.5"}},
        {"PdbCode above 32 bits", draw({"--set", "PdbCode=2147483648"}), {"PdbCode", "2147483648"}},
        {"field without a value", draw({"--set", "PdbCode"}), {"PdbCode"}},
        {"a sign after the plus", draw({"--set", "PartLength=+-1"}), {"PartLength", "+-1"}},
        {"PdbCode with a sign after the plus", draw({"--set", "PdbCode=+-1"}), {"PdbCode", "+-1"}},
        {"port index above 32 bits", draw({"--set", "Port99999999999.PortWidth=1"}), {"99999999999"}},
        {"field value too large", draw({"--set", "PartLength=-1e999"}), {"PartLength", "-1e999", "too large"}},
        {"--set without a text", draw({"--set"}), {"--set"}},
        // aspects: matched exactly as declared
        {"aspect in the wrong case", draw({"--aspect", "physical"}), {"'physical'", "it has Physical, Operation"}},
        {"aspect not declared", draw({"--aspect", "Physical", "--aspect", "Foo"}), {"'Foo'", "Physical, Operation"}},
        // the command line itself
        {"options without a command", {"--json"}, {"command is required"}},
        {"unknown command", {"paint"}, {"paint"}},
        {"describe without PROGID", {"describe"}, {"PROGID"}},
        {"draw without PROGID", {"draw"}, {"PROGID"}},
        {"register without LIBRARY", {"register"}, {"LIBRARY"}},
        {"unknown option", draw({"--colour", "red"}), {"--colour"}},
        {"unknown option instead of a command", {"--colour"}, {"--colour"}},
        {"extra argument", {"list", "everything"}, {"everything"}},
    };
    for (const ErrorCase& c : cases) {
        // Lives for one pass of the loop, so a failure inside the helper is reported with the row
        // that caused it.
        SCOPED_TRACE(c.name);
        expect_setup_error(host(c.args), c);
    }
}

// A part file or registry larger than the size limit is refused by its size, naming the limit,
// before it is read; a sparse file makes one without writing it.
TEST_F(SetupErrors, FilesBeyondTheSizeLimitAreRefused) {
    const std::string huge = dir().write("huge.json", "");
    // 64 shifted left by 20 is 67108864 bytes, so the file is one byte over 64 MiB. The empty file
    // must exist first, since resize_file doesn't create one.
    std::filesystem::resize_file(huge, (std::uintmax_t{64} << 20) + 1);
    const ErrorCase cases[] = {
        {"part file", {"draw", kTeeDown, "--part", huge}, {huge, "64 MiB"}},
        {"registry", {"--registry", huge, "list"}, {huge, "64 MiB"}},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        expect_setup_error(host(c.args), c);
    }
}

// A part file is read in time linear in its size: 300 000 ports (17 MB) are read to the
// unknown field after them in well under the time a reading quadratic in the ports takes.
TEST_F(SetupErrors, PartFilesAreReadInLinearTime) {
    std::string text = R"({"PdbCode": 71, "Ports": [)";
    // The comma goes in front of each port but the first, which keeps the list valid JSON. The
    // indexes 1 to 300000 are distinct, so no error about a repeated PortIndex can end the reading
    // early.
    for (int i = 1; i <= 300000; ++i)
        text += (i > 1 ? "," : "") + std::string(R"({"PortIndex": )") + std::to_string(i) +
                R"(, "PortWidth": 0.3, "PortDepth": 0.1})";
    // The unknown field makes the run end as a set-up error, so the time measured contains no
    // drawing.
    const std::string many = dir().write("many-ports.json", text + R"(], "Zz": 1})");
    // Taken after the file is written, so only the program's run is timed; the steady clock is
    // unaffected by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    expect_setup_error(host({"draw", kTeeDown, "--part", many}), {"many ports", {}, {"unknown field \"Zz\""}});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// A name or value of 100 000 bytes (about as long as one argument can be) is quoted by its start only: the message stays a short line.
TEST_F(SetupErrors, LongNamesAndValuesAreQuotedByTheirStart) {
    const std::string long_text(100000, 'x');
    const std::string long_key = dir().write("long-key.json", "{\"" + long_text + "\": 1}");
    // Neither the text nor the object is closed, so the parser fails while holding a token of
    // 100000 characters.
    const std::string long_token = dir().write("long-token.json", "{\"PdbCode\": \"" + long_text);
    // The repeated name is also an unknown field, yet the table expects "given twice": the repeat
    // has to be what is reported.
    const std::string long_repeat =
        dir().write("long-repeat.json", "{\"" + long_text + "\": 1, \"" + long_text + "\": 2}");
    const ErrorCase cases[] = {
        {"unknown part field in a file", {"draw", kTeeDown, "--part", long_key}, {"unknown field \"xxx"}},
        {"unterminated text in a file", {"draw", kTeeDown, "--part", long_token}, {"JSON"}},
        {"field given twice in a file", {"draw", kTeeDown, "--part", long_repeat}, {"given twice"}},
        {"unknown --set field", {"draw", kTeeDown, "--set", long_text + "=1"}, {"--set"}},
        {"--set value", {"draw", kTeeDown, "--set", "PartLength=" + long_text}, {"PartLength"}},
        {"--set without a value", {"draw", kTeeDown, "--set", long_text}, {"--set"}},
        {"unknown --input", {"draw", kTeeDown, "--input", long_text + "=1"}, {"--input"}},
        {"--input value", {"draw", kTeeDown, "--input", "HeaderLength=" + long_text}, {"HeaderLength"}},
        {"unknown aspect", {"draw", kTeeDown, "--aspect", long_text}, {"has no representation"}},
        {"unknown programmatic id", {"describe", long_text}, {"not registered"}},
        {"missing part file", {"draw", kTeeDown, "--part", long_text}, {"part file"}},
        {"missing library", {"register", "/" + long_text}, {"library"}},
        {"unknown command", {long_text}, {"unknown command"}},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = host(c.args);
        expect_setup_error(outcome, c);
        // The bound leaves room for paths and wording but is a hundredth of the quoted text, so a
        // message repeating it whole fails.
        EXPECT_LT(outcome.err.size(), 1000u);
    }
}

// A registered library that cannot be loaded any more: its file deleted, or replaced by one
// that is no library.
TEST(UnloadableLibrary, IsASetUpError) {
    // A way to make a registered library unloadable. The lambdas below capture nothing, which is
    // what lets them convert to this plain function pointer.
    struct Spoil {
        const char* name;
        void (*apply)(const std::filesystem::path& library);
    };
    const Spoil spoils[] = {
        {"deleted", [](const std::filesystem::path& library) { std::filesystem::remove(library); }},
        {"not a library", [](const std::filesystem::path& library) {
             // copy_file carries over the source's permissions, so a read-only library would
             // refuse to be overwritten; removing it first allows a new file.
             std::filesystem::remove(library);
             // The temporary stream is closed at the end of this statement, so the text is on disk
             // before the program runs.
             std::ofstream(library) << "no longer a library\n";
         }},
    };
    for (const Spoil& spoil : spoils) {
        for (const char* command : {"describe", "draw"}) {
            SCOPED_TRACE(std::string(spoil.name) + ", " + command);
            // Each of the four combinations gets its own folder and registry, so a spoiled library
            // never affects another run.
            TempDir dir;
            const auto library = dir / "copy.so";
            std::filesystem::copy_file(tee_down_library(), library);
            const Environment registry{{"SYMBOL_REGISTRY", (dir / "registry").string()}};
            // Registration must succeed while the copy is still intact; otherwise the later error
            // would come from an unregistered id, not from loading.
            ASSERT_EQ(run(dir, {"register", library.string()}, registry).status, 0);
            spoil.apply(library);
            expect_setup_error(run(dir, {command, kTeeDown}, registry), {spoil.name, {}, {library.string()}});
        }
    }
}

}  // namespace
}  // namespace symbol_host_test
