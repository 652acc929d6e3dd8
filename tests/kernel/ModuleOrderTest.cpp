// The modules of src/ build on each other in one order: a file includes headers of its own module
// and of the modules before it, never of one after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace module_order_test
{
namespace
{
// The core first (no wx, no GL), then the window side. Each module's CMakeLists links only the
// modules before it.
const char* const kModuleOrder[] = {"kernel",   "model",  "stellation", "polytope4d", "mesh", "operations",
                                    "library",  "platform", "render",   "document",   "view", "ui"};

// One include line: the module of the file that has it and the header as written ("mesh/Model3D.h").
struct IncludeLine
{
    std::string from;
    std::string header;
};

int ModuleRank(const std::string& module)
{
    const auto* end = std::end(kModuleOrder);
    const auto* it = std::find(std::begin(kModuleOrder), end, module);
    return it == end ? -1 : int(it - std::begin(kModuleOrder));
}

std::string ModuleOf(const std::string& header)
{
    return header.substr(0, header.find('/'));
}

// The include lines of src/ that name a module, from every source file of every module directory.
std::vector<IncludeLine> ReadIncludeLines(const std::filesystem::path& src, std::vector<std::string>& modules)
{
    static const std::regex kInclude(R"(^\s*#\s*include\s*["<]([A-Za-z0-9_]+)/([^">]+)[">])");
    std::vector<IncludeLine> lines;
    for (const auto& dir : std::filesystem::directory_iterator(src))
    {
        if (!dir.is_directory())
            continue;
        const std::string module = dir.path().filename().string();
        modules.push_back(module);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            std::ifstream in(entry.path());
            std::string text;
            std::smatch m;
            while (std::getline(in, text))
                if (text.find("include") != std::string::npos && std::regex_search(text, m, kInclude) &&
                    ModuleRank(m[1].str()) >= 0)
                    lines.push_back({module, m[1].str() + "/" + m[2].str()});
        }
    }
    return lines;
}

// What breaks the order: every include that points up, as "from -> header: n lines".
std::vector<std::string> OrderFaults(const std::vector<IncludeLine>& lines)
{
    std::map<std::pair<std::string, std::string>, int> back;
    for (const IncludeLine& line : lines)
    {
        if (ModuleRank(ModuleOf(line.header)) > ModuleRank(line.from))
            ++back[{line.from, line.header}];
    }
    std::vector<std::string> faults;
    for (const auto& [key, count] : back)
        faults.push_back(key.first + " -> " + key.second + ": " + std::to_string(count) + " lines");
    return faults;
}

// The core: the modules before the window side, which are handed the model they work on.
bool IsCoreModule(const std::string& module)
{
    const int rank = ModuleRank(module);
    return rank >= 0 && rank <= ModuleRank("library");
}

// The calls of GetCurrentPoly in a source text, outside line comments.
int CurrentModelCalls(const std::string& text)
{
    static const std::regex kCall(R"((^|[^A-Za-z0-9_])GetCurrentPoly\s*\()");
    int calls = 0;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        line = line.substr(0, line.find("//"));
        start = end + 1;
        if (line.find("GetCurrentPoly") == std::string::npos)
            continue;
        calls += int(std::distance(std::sregex_iterator(line.begin(), line.end(), kCall), std::sregex_iterator()));
    }
    return calls;
}

// Every source file of the core modules, by its path under src/, with its text.
std::map<std::string, std::string> ReadCoreSourceFiles()
{
    const std::filesystem::path src = std::filesystem::path(ORVANE_SOURCE_DIR) / "src";
    std::map<std::string, std::string> files;
    for (const auto& dir : std::filesystem::directory_iterator(src))
    {
        if (!dir.is_directory() || !IsCoreModule(dir.path().filename().string()))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[std::filesystem::relative(entry.path(), src).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

// The core's sources, read once for the tests that look at them.
const std::map<std::string, std::string>& ReadCoreSources()
{
    static const std::map<std::string, std::string> files = ReadCoreSourceFiles();
    return files;
}

// Read once for the tests that look at it.
const std::vector<IncludeLine>& SourceIncludeLines(std::vector<std::string>* modules = nullptr)
{
    static std::vector<std::string> found;
    static const std::vector<IncludeLine> lines =
        ReadIncludeLines(std::filesystem::path(ORVANE_SOURCE_DIR) / "src", found);
    if (modules)
        *modules = found;
    return lines;
}

// The modules a test program links, from the target_link_libraries calls for it in a CMakeLists
// text: each orvane_<module> named, once.
std::vector<std::string> LinkedModules(const std::string& cmake, const std::string& program)
{
    static const std::regex kLink(R"(target_link_libraries\s*\(\s*([A-Za-z0-9_]+)([^)]*)\))");
    static const std::regex kTarget(R"(orvane_([a-z0-9]+))");
    std::vector<std::string> modules;
    for (auto call = std::sregex_iterator(cmake.begin(), cmake.end(), kLink); call != std::sregex_iterator(); ++call)
    {
        if ((*call)[1].str() != program)
            continue;
        const std::string args = (*call)[2].str();
        for (auto m = std::sregex_iterator(args.begin(), args.end(), kTarget); m != std::sregex_iterator(); ++m)
        {
            const std::string module = (*m)[1].str();
            if (ModuleRank(module) >= 0 && std::find(modules.begin(), modules.end(), module) == modules.end())
                modules.push_back(module);
        }
    }
    return modules;
}

// What a core module's test program links above its module, as "program -> module".
std::vector<std::string> TestLinkFaults(const std::string& module, const std::string& cmake)
{
    std::vector<std::string> faults;
    for (const std::string& linked : LinkedModules(cmake, "orvane_" + module + "_tests"))
        if (ModuleRank(linked) > ModuleRank(module))
            faults.push_back(module + " tests -> " + linked);
    return faults;
}

// The CMakeLists of the core modules' test programs, by module.
std::map<std::string, std::string> ReadTestCMakeLists()
{
    std::map<std::string, std::string> files;
    for (const char* module : kModuleOrder)
    {
        if (!IsCoreModule(module))
            continue;
        std::ifstream in(std::filesystem::path(ORVANE_SOURCE_DIR) / "tests" / module / "CMakeLists.txt");
        files[module] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

TEST(ModuleOrderTest, EveryModuleOfTheSourceHasItsPlaceInTheOrder)
{
    std::vector<std::string> modules;
    const std::vector<IncludeLine>& lines = SourceIncludeLines(&modules);
    EXPECT_GT(lines.size(), 1000u) << "the source was not found";
    EXPECT_EQ(modules.size(), std::size(kModuleOrder));
    for (const std::string& module : modules)
        EXPECT_GE(ModuleRank(module), 0) << module << " is missing from the order";
}

TEST(ModuleOrderTest, NoIncludePointsUp)
{
    const std::vector<IncludeLine>& lines = SourceIncludeLines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& fault : OrderFaults(lines))
        ADD_FAILURE() << fault;
}

// The core is handed the model it works on; only the document and the window side know which
// model is current.
TEST(ModuleOrderTest, NoCoreFileFetchesTheCurrentModel)
{
    const std::map<std::string, std::string>& files = ReadCoreSources();
    ASSERT_GT(files.size(), 500u) << "the source was not found";
    for (const auto& [path, text] : files)
        EXPECT_EQ(CurrentModelCalls(text), 0) << path << " calls GetCurrentPoly";
}

TEST(ModuleOrderTest, APlantedCurrentModelCallIsCaught)
{
    struct Case
    {
        const char* name;
        const char* text;
        int calls;
    };
    const Case kCases[] = {
        {"a call", "    Poly* poly = GetCurrentPoly();\n", 1},
        {"a call spaced from its bracket", "return GetCurrentPoly ()->mShowDual;", 1},
        {"two calls on two lines", "f(GetCurrentPoly());\nif (!GetCurrentPoly())\n", 2},
        {"a call after code on a commented line", "g(GetCurrentPoly()); // the current model\n", 1},
        {"a line comment", "// GetCurrentPoly() is the document's\n", 0},
        {"a longer name", "MyGetCurrentPoly(); GetCurrentPolyCount();", 0},
        {"the name without a call", "auto* fetch = &GetCurrentPoly;", 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CurrentModelCalls(c.text), c.calls);
    }
    // A real core file with one call planted at its end.
    const std::map<std::string, std::string>& files = ReadCoreSources();
    const auto poly = files.find("model/Poly.cpp");
    ASSERT_NE(poly, files.end());
    EXPECT_EQ(CurrentModelCalls(poly->second), 0);
    EXPECT_EQ(CurrentModelCalls(poly->second + "\nvoid Planted() { GetCurrentPoly()->Clear(); }\n"), 1);
    EXPECT_TRUE(IsCoreModule("library"));
    EXPECT_TRUE(IsCoreModule("kernel"));
    EXPECT_FALSE(IsCoreModule("document"));
}

// The check itself, on include lists made for it: the real source's downward lines and one line
// planted.
TEST(ModuleOrderTest, APlantedBackIncludeIsCaught)
{
    std::vector<IncludeLine> base;
    for (const IncludeLine& line : SourceIncludeLines())
        if (ModuleRank(ModuleOf(line.header)) <= ModuleRank(line.from))
            base.push_back(line);
    ASSERT_GT(base.size(), 1000u);
    ASSERT_TRUE(OrderFaults(base).empty());
    struct Case
    {
        const char* name;
        IncludeLine planted;
        bool caught;
    };
    const Case kCases[] = {
        {"the kernel includes the model", {"kernel", "model/Poly.h"}, true},
        {"the mesh includes operations", {"mesh", "operations/Augmenter.h"}, true},
        {"a core module includes the window side", {"library", "view/PolyView.h"}, true},
        {"the model includes the 4D polytope", {"model", "polytope4d/Polytope4D.h"}, true},
        {"a module includes one beneath it", {"mesh", "polytope4d/Polytope4D.h"}, false},
        {"the window side includes the core", {"ui", "kernel/Vec3D.h"}, false},
        {"a module includes itself", {"mesh", "mesh/Model3D.h"}, false},
        {"a system header with a slash", {"kernel", "sys/stat.h"}, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::vector<IncludeLine> lines = base;
        lines.push_back(c.planted);
        const std::vector<std::string> faults = OrderFaults(lines);
        if (!c.caught)
        {
            EXPECT_TRUE(faults.empty());
            continue;
        }
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].rfind(c.planted.from + " -> " + c.planted.header + ":", 0), 0u) << faults[0];
    }
}

// A module is tested with only itself and the modules beneath it: its test program links no module
// above it.
TEST(ModuleOrderTest, NoCoreTestProgramLinksAModuleAboveItsOwn)
{
    const std::map<std::string, std::string> files = ReadTestCMakeLists();
    ASSERT_EQ(files.size(), size_t(ModuleRank("library") + 1));
    for (const auto& [module, cmake] : files)
    {
        SCOPED_TRACE(module);
        const std::vector<std::string> linked = LinkedModules(cmake, "orvane_" + module + "_tests");
        ASSERT_FALSE(linked.empty()) << "no target_link_libraries for the test program";
        EXPECT_NE(std::find(linked.begin(), linked.end(), module), linked.end());
        for (const std::string& fault : TestLinkFaults(module, cmake))
            ADD_FAILURE() << fault;
    }
}

// The check on CMakeLists texts made for it and on a real one with a link planted.
TEST(ModuleOrderTest, APlantedTestProgramLinkIsCaught)
{
    struct Case
    {
        const char* name;
        const char* module;
        const char* cmake;
        std::vector<std::string> faults;
    };
    const Case kCases[] = {
        {"the kernel's tests link the model", "kernel",
         "target_link_libraries(orvane_kernel_tests PRIVATE orvane_kernel orvane_model GTest::gtest_main)",
         {"kernel tests -> model"}},
        {"over lines, a second call", "operations",
         "target_link_libraries(orvane_operations_tests PRIVATE orvane_operations\n  orvane_warnings)\n"
         "target_link_libraries(orvane_operations_tests PRIVATE orvane_library orvane_view)",
         {"operations tests -> library", "operations tests -> view"}},
        {"modules beneath, qhull and gtest", "library",
         "target_link_libraries(orvane_library_tests PRIVATE orvane_library orvane_mesh orvane_kernel "
         "orvane_test_qhull orvane_warnings GTest::gtest_main)",
         {}},
        {"another program in the same file", "library",
         "target_link_libraries(orvane_reader_replay_tests PRIVATE orvane_document)", {}},
        {"the mesh's tests link the library", "mesh",
         "target_link_libraries(orvane_mesh_tests PRIVATE orvane_mesh orvane_library)", {"mesh tests -> library"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestLinkFaults(c.module, c.cmake), c.faults);
    }
    const std::map<std::string, std::string> files = ReadTestCMakeLists();
    const std::string& operations = files.at("operations");
    ASSERT_TRUE(TestLinkFaults("operations", operations).empty());
    std::string planted = operations;
    const size_t link = planted.find("target_link_libraries(orvane_operations_tests PRIVATE");
    ASSERT_NE(link, std::string::npos);
    planted.insert(planted.find(')', link), " orvane_library");
    EXPECT_EQ(TestLinkFaults("operations", planted), std::vector<std::string>{"operations tests -> library"});
}
}  // namespace
}  // namespace module_order_test
