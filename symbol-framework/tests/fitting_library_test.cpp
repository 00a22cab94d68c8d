// A library's module description and definition-class creator, formed from its one table.
#include "symbol_framework/fitting_library.h"

#include <iterator>
#include <string>
#include <vector>

#include "platform/library.h"
#include "standin/definition.h"
#include "test_fitting.h"

namespace {

using platform::S_OK;

// The seven ids differ only in their last digit, so a table field that reaches the wrong class or
// interface slot shows up as an unequal id in the checks below.
constexpr platform::GUID kLibId = platform::guid("{7B0D3C41-5E2A-4F6B-9C8D-1A2B3C4D5E70}");
constexpr platform::CLSID kDefinitionClass = platform::guid("{7B0D3C41-5E2A-4F6B-9C8D-1A2B3C4D5E71}");
constexpr platform::IID kDefinitionInterface = platform::guid("{7B0D3C41-5E2A-4F6B-9C8D-1A2B3C4D5E72}");
constexpr platform::CLSID kPhysicalClass = platform::guid("{7B0D3C41-5E2A-4F6B-9C8D-1A2B3C4D5E73}");
constexpr platform::IID kPhysicalInterface = platform::guid("{7B0D3C41-5E2A-4F6B-9C8D-1A2B3C4D5E74}");
constexpr platform::CLSID kOperationClass = platform::guid("{7B0D3C41-5E2A-4F6B-9C8D-1A2B3C4D5E75}");
constexpr platform::IID kOperationInterface = platform::guid("{7B0D3C41-5E2A-4F6B-9C8D-1A2B3C4D5E76}");

// Two creators that tell the aspect classes apart.
platform::HRESULT physical_creator(const platform::IID&, void**) noexcept { return platform::E_NOTIMPL; }
// It returns another code than physical_creator, so the two bodies differ. The description test
// compares the creators by address, and a linker that folds identical functions could otherwise
// give both the same one.
platform::HRESULT operation_creator(const platform::IID&, void**) noexcept { return platform::E_NOINTERFACE; }

// Each row gives a name, a description and a default. The order of the rows is the order of
// declaration, and the part comes before them, so Length is found at declared index 1 and Angle at
// 2.
constexpr symbols::InputRow kInputs[] = {{u"Length", u"Body length", 0.25}, {u"Angle", u"Turn angle", 1.5}};
// The last column is a bit mask that selects representations. 65 is 64 + 1, so Cover shares bit 1
// with Body and also has bit 64: the first representation lists both rows, the second lists Cover
// alone.
constexpr symbols::OutputRow kOutputs[] = {{u"Body", u"Body surface", 1}, {u"Cover", u"Under both", 65}};

// Values that could be mistaken for each other are kept different: 3 and 7 for the type library's
// version, and 0006 and 0007 at the end of the file and product versions. A swap of either pair
// therefore fails the description test.
constexpr symbols::FittingLibrary kLibrary{
    "TestSymbols",
    "CTableFitting",
    "Test symbols formed from a table",
    kLibId,
    3,
    7,
    "4.05.0006",
    "4.05.0007",
    {kDefinitionClass, kDefinitionInterface},
    {kPhysicalClass, kPhysicalInterface, &physical_creator},
    {kOperationClass, kOperationInterface, &operation_creator},
    "m_Coll",
    kInputs,
    kOutputs,
};
using Module = symbols::FittingModule<kLibrary>;

using FittingModule = HostTest;

// Checks two views of one module: the description made from Module::info, which carries names, ids
// and versions, and Module::info itself, which carries the creator pointers. Both must list the
// classes in the same order.
TEST_F(FittingModule, DescribesTheLibraryFromItsTable) {
    const platform::LibraryDescription d = platform::describe_module(Module::info);
    EXPECT_EQ(d.file_version, "4.05.0006");
    EXPECT_EQ(d.product_version, "4.05.0007");
    EXPECT_TRUE(d.ole_self_register);
    const platform::TypeLibDescription& t = d.type_library;
    EXPECT_EQ(t.name, "TestSymbols");
    EXPECT_EQ(t.libid, kLibId);
    EXPECT_EQ(std::make_pair(t.major, t.minor), std::make_pair(std::uint16_t{3}, std::uint16_t{7}));
    EXPECT_EQ(t.lcid, 1033u);
    EXPECT_EQ(t.help_string, "Test symbols formed from a table");
    ASSERT_EQ(t.imports.size(), 2u);
    EXPECT_EQ(t.imports[0].name, "stdole");
    EXPECT_EQ(t.imports[1].name, "ZubSymbolEntities");

    struct Expected {
        const char* name;
        const char* progid;
        platform::CLSID clsid;
        const char* interfaceName;
        platform::IID iid;
        platform::CreatorFn create;  // nullptr: the module's own definition-class creator
    };
    // The definition class stands first and the two aspects follow; the checks after the loop rely
    // on this order when they use indexes 0, 1 and 2. A progid is the library name, a dot and the
    // class name, and a default interface is the class name with an underscore in front.
    const Expected classes[] = {
        {"CTableFitting", "TestSymbols.CTableFitting", kDefinitionClass, "_CTableFitting", kDefinitionInterface,
         nullptr},
        {"CPhysical", "TestSymbols.CPhysical", kPhysicalClass, "_CPhysical", kPhysicalInterface, &physical_creator},
        {"COperation", "TestSymbols.COperation", kOperationClass, "_COperation", kOperationInterface,
         &operation_creator},
    };
    // Both sizes are asserted because a failed ASSERT leaves the test, which keeps the loop from
    // indexing past the end of either list.
    ASSERT_EQ(t.classes.size(), std::size(classes));
    ASSERT_EQ(Module::info.class_count, std::size(classes));
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        SCOPED_TRACE(classes[i].name);
        const platform::ClassDescription& c = t.classes[i];
        EXPECT_EQ(c.name, classes[i].name);
        EXPECT_EQ(c.progid, classes[i].progid);
        EXPECT_EQ(c.clsid, classes[i].clsid);
        EXPECT_EQ(c.threading_model, "Apartment");
        EXPECT_EQ(c.default_interface.name, classes[i].interfaceName);
        EXPECT_EQ(c.default_interface.iid, classes[i].iid);
        // The same index reads both lists, so a module whose creators were ordered differently
        // from its described classes would fail here.
        EXPECT_EQ(Module::info.classes[i].create, classes[i].create ? classes[i].create : &Module::create_definition);
    }

    // Vectors compare element by element, so the order of the operations and their exact spelling
    // count, not just their presence.
    std::vector<std::string> operations;
    for (const auto& member : t.classes[0].default_interface.members) operations.push_back(member.name);
    EXPECT_EQ(operations, (std::vector<std::string>{
                              "IJDUserSymbolServices_InstanciateDefinition", "IJDUserSymbolServices_GetDefinitionName",
                              "IJDUserSymbolServices_InitializeSymbolDefinition",
                              "IJDUserSymbolServices_InvokeRepresentation", "IJDUserSymbolServices_EditOccurence"}));
    ASSERT_EQ(t.classes[0].other_interfaces.size(), 1u);
    EXPECT_EQ(t.classes[0].other_interfaces[0].name, "IJDUserSymbolServices");
    // Only the aspect classes, at 1 and 2, are held to a single run member and no further
    // interface. The first parameter name, m_Coll, is the one given in the table.
    for (std::size_t aspect : {1, 2}) {
        SCOPED_TRACE(t.classes[aspect].name);
        const auto& members = t.classes[aspect].default_interface.members;
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(members[0].name, "run");
        EXPECT_EQ(members[0].parameters, (std::vector<std::string>{"m_Coll", "arrayOfInputs", "arrayOfOutputs"}));
        EXPECT_TRUE(t.classes[aspect].other_interfaces.empty());
    }
}

// Follows the creator instead of the description: the object is requested through the service
// interface, must also answer to the interface id from the table, and then declares a symbol whose
// contents are read back from the created entity.
TEST_F(FittingModule, CreatesTheDefinitionClassOfItsTable) {
    platform::com_ptr<host::IJDUserSymbolServices> definition;
    ASSERT_EQ(Module::create_definition(host::IJDUserSymbolServices::iid, definition.put_void()), S_OK);
    platform::com_ptr<platform::IDispatch> own;
    EXPECT_EQ(definition->QueryInterface(kDefinitionInterface, own.put_void()), S_OK);

    platform::Bstr name;
    ASSERT_EQ(definition->GetDefinitionName(nullptr, name.put()), S_OK);
    EXPECT_EQ(name.utf8(), "TestSymbols.CTableFitting");

    const auto connection = standin::make_connection();
    platform::com_ptr<platform::IDispatch> entity;
    const platform::Bstr codeBase(u"code base");
    ASSERT_EQ(definition->InstanciateDefinition(codeBase.get(), nullptr, connection.get(), entity.put()), S_OK);
    const standin::SymbolDeclaration declared = standin::declaration_of(entity.get());
    EXPECT_EQ(declared.programmatic_id, "TestSymbols.CTableFitting");
    ASSERT_EQ(declared.inputs.size(), 3u);  // the part, then the table's two rows
    EXPECT_EQ(declared.inputs[1].name, "Length");
    EXPECT_EQ(declared.inputs[2].name, "Angle");
    // The default is asserted to be there before it is dereferenced, so a row that lost its
    // default fails the test instead of crashing it.
    ASSERT_TRUE(declared.inputs[2].default_value);
    EXPECT_EQ(declared.inputs[2].default_value->value, 1.5);
    ASSERT_EQ(declared.representations.size(), 2u);
    ASSERT_EQ(declared.representations[0].outputs.size(), 2u);
    EXPECT_EQ(declared.representations[0].outputs[1].name, "Cover");
    EXPECT_EQ(declared.representations[1].outputs.size(), 1u);  // "Cover" shares a bit with "Operation"
}

}  // namespace
