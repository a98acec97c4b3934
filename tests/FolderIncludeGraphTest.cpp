#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/TempFolder.h"

// The layering of src/ as the includes show it: every folder (the platform
// layer counting as one) is a node, and a file of folder A including a file of
// folder B is an edge A -> B. No loop may appear, however long: a piece that
// needs several folders lives above all of them.

namespace sr {
namespace {

namespace fs = std::filesystem;

struct IncludeEdge {
    std::string fromFile;  ///< relative to the source root
    std::string included;  ///< as written in the include line
};

/// Folder -> folder -> the includes that make the edge.
using FolderGraph = std::map<std::string, std::map<std::string, std::vector<IncludeEdge>>>;

std::string FolderOf(const std::string& relativePath) {
    const std::size_t slash = relativePath.find('/');
    return slash == std::string::npos ? std::string(".") : relativePath.substr(0, slash);
}

/// The file of a line `#include "file"` (spaces allowed around the `#`), if it is one.
/// Parsed by hand: std::regex draws a false uninitialised-use warning from GCC 12 at -O3.
std::optional<std::string> QuotedInclude(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return std::nullopt;
    at = line.find_first_not_of(" \t", at + 1);
    constexpr std::string_view kInclude = "include";
    if (at == std::string::npos || line.compare(at, kInclude.size(), kInclude) != 0) return std::nullopt;
    at = line.find_first_not_of(" \t", at + kInclude.size());
    if (at == std::string::npos || line[at] != '"') return std::nullopt;
    const std::size_t end = line.find('"', at + 1);
    if (end == std::string::npos || end == at + 1) return std::nullopt;
    return line.substr(at + 1, end - at - 1);
}

/// Includes in quotes that name a file of the tree (rooted at `root`); system
/// and library headers fall out because they are not under it.
FolderGraph ReadFolderGraph(const fs::path& root) {
    FolderGraph graph;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        const std::string from = FolderOf(file);
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const std::optional<std::string> included = QuotedInclude(line);
            if (!included) continue;
            if (!fs::exists(root / *included)) continue;
            const std::string to = FolderOf(*included);
            if (to != from) graph[from][to].push_back({file, *included});
        }
    }
    return graph;
}

/// One loop of folders, written "a -> b -> a" with the include behind each
/// step; empty when there is none.
std::string FindLoop(const FolderGraph& graph) {
    enum class Mark { Unseen, OnPath, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::string loop;
    std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
        marks[folder] = Mark::OnPath;
        path.push_back(folder);
        const auto out = graph.find(folder);
        if (out != graph.end()) {
            for (const auto& [next, includes] : out->second) {
                if (marks[next] == Mark::OnPath) {
                    std::ostringstream text;
                    const auto start = std::find(path.begin(), path.end(), next) - path.begin();
                    path.push_back(next);
                    for (auto i = start; i + 1 < static_cast<std::ptrdiff_t>(path.size()); ++i) {
                        const std::string& a = path[static_cast<std::size_t>(i)];
                        const std::string& b = path[static_cast<std::size_t>(i + 1)];
                        const IncludeEdge& why = graph.at(a).at(b).front();
                        text << a << " -> " << b << " (" << why.fromFile << " includes " << why.included << ")\n";
                    }
                    loop = text.str();
                    return true;
                }
                if (marks[next] == Mark::Unseen && visit(next)) return true;
            }
        }
        path.pop_back();
        marks[folder] = Mark::Done;
        return false;
    };
    for (const auto& [folder, edges] : graph) {
        if (marks[folder] == Mark::Unseen && visit(folder)) break;
    }
    return loop;
}

const fs::path kSourceRoot = fs::path(SR_SOURCE_DIR) / "src";

TEST(FolderIncludeGraph, NoFolderOfTheSourcesReachesItselfThroughIncludes) {
    const FolderGraph graph = ReadFolderGraph(kSourceRoot);
    ASSERT_TRUE(graph.count("vehicle") && graph.count("scenes")) << "the source tree was not read";
    EXPECT_EQ(FindLoop(graph), "") << "an include loop between folders of src/";
}

TEST(FolderIncludeGraph, ThePlatformLayerIncludesNoGameCode) {
    const FolderGraph graph = ReadFolderGraph(kSourceRoot);
    ASSERT_TRUE(graph.count("vehicle")) << "the source tree was not read";
    std::string offending;
    if (const auto out = graph.find("platform"); out != graph.end()) {
        for (const auto& [to, includes] : out->second) {
            for (const IncludeEdge& edge : includes) offending += edge.fromFile + " includes " + edge.included + "\n";
        }
    }
    EXPECT_EQ(offending, "");
}

/// Small trees written to a scratch folder, to show the check finds what it must.
struct LoopCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  ///< path -> text
    bool hasLoop;
    /// Test names and failure messages show the case's name, not its bytes.
    friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
};

class FolderLoopDetection : public ::testing::TestWithParam<LoopCase> {};

TEST_P(FolderLoopDetection, FindsALoopExactlyWhenThereIsOne) {
    test::TempFolder folder;
    for (const auto& [path, text] : GetParam().files) {
        fs::create_directories((folder.Path() / path).parent_path());
        std::ofstream(folder.Path() / path) << text;
    }
    const std::string loop = FindLoop(ReadFolderGraph(folder.Path()));
    EXPECT_EQ(!loop.empty(), GetParam().hasLoop) << loop;
}

INSTANTIATE_TEST_SUITE_P(
    SmallTrees, FolderLoopDetection,
    ::testing::Values(
        LoopCase{"TwoFoldersIncludingEachOther",
                 {{"a/A.h", "#include \"b/B.h\"\n"}, {"b/B.h", "#pragma once\n"},
                  {"b/B.cpp", "#include \"a/A.h\"\n"}},
                 true},
        LoopCase{"ALoopThroughThreeFolders",
                 {{"a/A.h", "#include \"b/B.h\"\n"}, {"b/B.h", "#include \"c/C.h\"\n"},
                  {"c/C.h", "#pragma once\n"}, {"c/C.cpp", "  #  include \"a/A.h\"\n"}},
                 true},
        LoopCase{"LayersThatOnlyLookDown",
                 {{"a/A.h", "#include \"b/B.h\"\n#include \"c/C.h\"\n"}, {"b/B.h", "#include \"c/C.h\"\n"},
                  {"c/C.h", "#include <vector>\n#include \"c/Other.h\"\n"}, {"c/Other.h", "\n"}},
                 false},
        LoopCase{"IncludesOfFilesOutsideTheTreeDoNotCount",
                 {{"a/A.h", "#include \"b/B.h\"\n"}, {"b/B.h", "#include \"a/Missing.h\"\n"}},
                 false}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sr
