// The random user on this backend: a fixed set of seeds in every test run. For a longer walk with fresh
// seeds (make soak):
//   ZODDLE_RANDOM_USER_SEEDS=fresh:10 ZODDLE_RANDOM_USER_ACTIONS=10000   (ten fresh seeds, 10,000 each)
//   ZODDLE_RANDOM_USER_SEEDS=17,42 ZODDLE_RANDOM_USER_ACTIONS=500         (these seeds again)
// The fixed seeds stop after ZODDLE_RANDOM_USER_SECONDS (90 unless set; 0: no limit) in all, so that a
// slow backend keeps the test run bounded: it then walks a shorter stretch of the same seeds. A test run
// that must check the same whatever the machine's speed sets ZODDLE_RANDOM_USER_SECONDS=0 and, for a
// slow backend, ZODDLE_RANDOM_USER_TEST_ACTIONS (the fixed seeds' actions each, 1000 unless set).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/model/random_user.h"

namespace zoddle::testing::model {
namespace {

struct Walk {
    std::vector<std::uint64_t> seeds;
    std::uint64_t actionsPerSeed = 0;
    bool soak = false;
    double seconds = 90;  // for all seeds together; 0: no limit
};

Walk walkAsked() {
    Walk walk{{1, 2, 3, 4, 5}, 1000, false};
    if (const char* actions = std::getenv("ZODDLE_RANDOM_USER_TEST_ACTIONS"); actions && *actions)
        walk.actionsPerSeed = std::strtoull(actions, nullptr, 10);
    if (const char* actions = std::getenv("ZODDLE_RANDOM_USER_ACTIONS"); actions && *actions) {
        walk.actionsPerSeed = std::strtoull(actions, nullptr, 10);
        walk.soak = true;
    }
    if (const char* seeds = std::getenv("ZODDLE_RANDOM_USER_SEEDS"); seeds && *seeds) {
        walk.soak = true;
        walk.seeds.clear();
        const std::string text = seeds;
        if (text.starts_with("fresh")) {
            const std::size_t count = text.size() > 6 ? std::strtoull(text.c_str() + 6, nullptr, 10) : 1;
            std::random_device device;
            const std::uint64_t clock = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
            for (std::size_t i = 0; i < count; ++i)
                walk.seeds.push_back(((std::uint64_t{device()} << 32) ^ device() ^ (clock * (i + 1))) % 1000000000000ull);
        } else {
            for (std::size_t at = 0; at < text.size();) {
                std::size_t comma = text.find(',', at);
                if (comma == std::string::npos) comma = text.size();
                walk.seeds.push_back(std::strtoull(text.substr(at, comma - at).c_str(), nullptr, 10));
                at = comma + 1;
            }
        }
    }
    walk.seconds = walk.soak ? 0 : 90;
    if (const char* seconds = std::getenv("ZODDLE_RANDOM_USER_SECONDS"); seconds && *seconds)
        walk.seconds = std::strtod(seconds, nullptr);
    return walk;
}

TEST(RandomUser, EveryActionLeavesWhatTheUserSeesAsTheModelSays) {
    const Walk walk = walkAsked();
    std::uint64_t actions = 0, runs = 0, mismatches = 0;
    const auto began = std::chrono::steady_clock::now();
    bool stopped = false;
    for (std::size_t i = 0; i < walk.seeds.size(); ++i) {
        const std::uint64_t seed = walk.seeds[i];
        // Each seed has its share of the time, so that a slow backend still walks the start of every one.
        std::optional<std::chrono::steady_clock::time_point> deadline;
        if (walk.seconds > 0)
            deadline = began + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(
                                   walk.seconds * static_cast<double>(i + 1) / static_cast<double>(walk.seeds.size())));
        // A soak goes on after a mismatch to count them; a test run stops at the first.
        const RunResult result = runRandomUser(driver(), seed, walk.actionsPerSeed, walk.soak ? 20 : 1, deadline);
        stopped = stopped || result.stoppedAtDeadline;
        actions += result.actions;
        runs += result.programRuns;
        mismatches += result.mismatches.size();
        std::printf("random user: seed %llu: %llu actions over %llu runs of the program, %zu mismatches\n",
                    static_cast<unsigned long long>(seed), static_cast<unsigned long long>(result.actions),
                    static_cast<unsigned long long>(result.programRuns), result.mismatches.size());
        std::printf("  windows opened: Options %llu, Help %llu, About %llu, Readme %llu, Prize %llu; %llu message boxes\n",
                    static_cast<unsigned long long>(result.windowsOpened[3]),
                    static_cast<unsigned long long>(result.windowsOpened[2]),
                    static_cast<unsigned long long>(result.windowsOpened[1]),
                    static_cast<unsigned long long>(result.windowsOpened[4]),
                    static_cast<unsigned long long>(result.windowsOpened[5]),
                    static_cast<unsigned long long>(result.messageBoxes));
        const auto& k = result.byKind;
        std::printf("  actions: %llu clicks, %llu double-clicks, %llu keys, %llu typed, %llu pasted, %llu cut, "
                    "%llu copied, %llu close boxes, %llu restores\n",
                    static_cast<unsigned long long>(k[0]), static_cast<unsigned long long>(k[1]),
                    static_cast<unsigned long long>(k[2]), static_cast<unsigned long long>(k[3]),
                    static_cast<unsigned long long>(k[4]), static_cast<unsigned long long>(k[5]),
                    static_cast<unsigned long long>(k[6]), static_cast<unsigned long long>(k[7]),
                    static_cast<unsigned long long>(k[8]));
        for (const Report& report : result.mismatches) ADD_FAILURE() << format(report);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (stopped) std::printf("random user: seeds cut short by the time limit of %.0f s\n", walk.seconds);
    std::printf("random user: %zu seeds, %llu actions, %llu runs of the program, %llu mismatches, %.1f s\n",
                walk.seeds.size(), static_cast<unsigned long long>(actions), static_cast<unsigned long long>(runs),
                static_cast<unsigned long long>(mismatches), seconds);
    std::fflush(stdout);
}

}  // namespace
}  // namespace zoddle::testing::model
