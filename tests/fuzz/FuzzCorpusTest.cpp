#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzTargets.h"

namespace sr {
namespace {

/// Every input kept for a fuzz target (its seeds and any input that once broke
/// it) goes through the target's checks once; a broken promise aborts the test.
struct CorpusCase {
    const char* folder;
    void (*target)(const std::uint8_t*, std::size_t);
};

class FuzzCorpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(FuzzCorpus, EveryKeptInputPassesItsTargetsChecks) {
    const std::filesystem::path folder = std::filesystem::path(SR_FUZZ_CORPUS_DIR) / GetParam().folder;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        SCOPED_TRACE(entry.path().filename().string());
        GetParam().target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "the corpus of " << GetParam().folder << " is empty";
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(CorpusCase{"record_json", &fuzz::RecordJson},
                                           CorpusCase{"car_record", &fuzz::CarRecord},
                                           CorpusCase{"settings_file", &fuzz::SettingsFile},
                                           CorpusCase{"track_file", &fuzz::TrackFile}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace sr
