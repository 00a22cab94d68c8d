/*
 * Keeps one temporary registry per test suite and runs the program against it. Set-up creates the
 * registry before registering the library, because host() takes both its folder and its registry
 * path from it. host_json() builds on host() and parses what the program printed.
 */
#include "fixture.h"

namespace symbol_host_test {

std::unique_ptr<platform_testing::TemporaryRegistry> RegisteredTeeDown::registry_;

void RegisteredTeeDown::SetUpTestSuite() {
    registry_ = std::make_unique<platform_testing::TemporaryRegistry>("symbol-host");
    const Outcome registered = host({"register", tee_down_library()});
    ASSERT_EQ(registered.status, 0) << registered.err;
}

void RegisteredTeeDown::TearDownTestSuite() { registry_.reset(); }

Outcome RegisteredTeeDown::host(const std::vector<std::string>& args) {
    return run(dir(), args, {{"SYMBOL_REGISTRY", registry()}});
}

nlohmann::json RegisteredTeeDown::host_json(const std::vector<std::string>& args, int status) {
    std::vector<std::string> with_json{"--json"};
    with_json.insert(with_json.end(), args.begin(), args.end());
    const Outcome outcome = host(with_json);
    EXPECT_EQ(outcome.status, status) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    try {
        return nlohmann::json::parse(outcome.out);
    } catch (const nlohmann::json::exception& e) {
        // Records a failure without throwing; the nullptr below becomes a JSON null, so the
        // calling test continues with that value.
        ADD_FAILURE() << "not JSON (" << e.what() << "):\n" << outcome.out;
        return nullptr;
    }
}

nlohmann::json default_tee_down_part() {
    const nlohmann::json port = {{"PortWidth", 0.3}, {"PortDepth", 0.1}, {"PortAuxValue1", 0.0}, {"PortAuxValue2", 0.0}};
    nlohmann::json ports = nlohmann::json::array();
    for (int index : {1, 2, 3}) {
        nlohmann::json p = port;
        p["PortIndex"] = index;
        ports.push_back(p);
    }
    // nlohmann::json turns a braced list of pairs that each start with a string into an object.
    return {{"PdbCode", 71},         {"PartLength", 0.0},        {"PartBendRadius", 0.2},
            {"PartTangentLength", 0.05}, {"PartPortOffset", 0.01}, {"Ports", ports}};
}

}  // namespace symbol_host_test
