// The PDB codes that describe lists for each definition against what the definition draws:
// every code from -1 to 300 is drawn in both aspects, in this process, along the program's
// road; a code that draws must be listed, a listed code must draw.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "default_parts.h"
#include "fittings.h"
#include "fixture.h"
#include "placement.h"
#include "process.h"

namespace symbol_host_test {
namespace {

TEST(PdbCodes, ListedCodesAreExactlyTheCodesThatDraw) {
    struct Case {
        const char* progid;
        std::optional<std::string> library;
        const char* clsid;
        std::map<std::string, double> inputs;  // sizes that give every code a fitting of some size
    };
    const Case cases[] = {
        {kTeeDown, tee_down_library(), "{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}",
         {{"HeaderLength", 1}, {"TeeBranchLength", 0.5}, {"TangentLength1", 0.05}, {"TangentLength2", 0.05},
          {"TangentLength3", 0.05}}},
        {"TarnCTVerDownTeeSideBr.CTVDownTSideBr", side_branch_library(), "{BD4EDF03-0067-4024-8055-8A907E1F7E75}",
         {{"TangentLength1", 0.05}, {"TangentLength2", 0.05}, {"TangentLength3", 0.05}}},
        {"TarnSredCableTray.CSredCableTray", reducer_library(), "{3241C991-E00B-4285-B5F6-4FCF4BE8F189}",
         {{"TangentLength1", 0.5}, {"Angle", 0.3}, {"SeatToSeat", 0.8}}},
    };
    // The definitions are drawn in this process, from the registry the program fills.
    const platform_testing::TemporaryRegistry temporary("symbol-host");
    const platform_testing::TempDir& dir = temporary.dir();
    const std::string registry = temporary.file().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progid);
        if (!c.library) {
            ADD_FAILURE() << "the build has not this library";
            continue;
        }
        ASSERT_EQ(run(dir, {"register", *c.library}, {{"SYMBOL_REGISTRY", registry}}).status, 0);
        const auto clsid = platform::guid(c.clsid);
        const symbol_host::FittingCodes* fitting = symbol_host::fitting_codes(clsid);
        ASSERT_NE(fitting, nullptr);
        auto part = symbol_host::default_part(clsid);
        ASSERT_TRUE(part);
        const placement::Definition definition(c.progid, *c.library);
        for (std::int32_t code = -1; code <= 300; ++code) {
            part->pdb_code = code;
            auto arrayOfInputs = definition.inputs(*part, c.inputs);
            bool drawn = true;
            for (const char* aspect : {"Physical", "Operation"})
                drawn = platform::SUCCEEDED(definition.draw(aspect, arrayOfInputs).hr) && drawn;
            EXPECT_EQ(symbol_host::serves(*fitting, code), drawn) << "PdbCode " << code;
        }
    }
}

}  // namespace
}  // namespace symbol_host_test
