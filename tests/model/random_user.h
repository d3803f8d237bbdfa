// A random user: at each step it takes one action a real user could take now, through the driver on the
// real backend, applies the same action to the model and compares everything a user can see.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/model/user_model.h"

namespace zoddle::testing::model {

struct Action {
    enum class Kind { Click, DoubleClick, Press, Type, Paste, Cut, CopyAll, CloseBox, Restore };
    Kind kind = Kind::Click;
    std::string window;
    std::string control;  // Click, DoubleClick
    Key key = Key::Enter; // Press
    std::string text;     // Type, Paste
};

std::string describe(const Action& action);

struct Mismatch {
    std::string field;  // e.g. "Form1.Command3.caption"
    std::string expected;
    std::string actual;
};

// One run of the program under the model, from a fresh start.
class Session {
public:
    explicit Session(Driver& driver) : driver_(driver) {}

    std::optional<Mismatch> start();
    // Whether a user could take the action now (a replay with actions left out skips those that no longer
    // make sense).
    bool canTake(const Action& action);
    // Takes the action on the program and on the model, then compares what a user sees.
    std::optional<Mismatch> take(const Action& action);
    bool ended() const { return model_.ended(); }
    const UserModel& model() const { return model_; }
    Driver& driver() { return driver_; }
    std::size_t boxesLastTaken() const { return boxesLastTaken_; }  // message boxes the last action brought up

private:
    std::optional<Mismatch> compare();
    void perform(const Action& action, std::optional<Mismatch>& clipboard);

    Driver& driver_;
    UserModel model_;
    std::size_t boxesSeen_ = 0;
    std::size_t boxesLastTaken_ = 0;
};

// The actions a user could take now, with how often the random user picks each.
struct Choice {
    Action action;
    int weight = 1;
};
std::vector<Choice> choicesNow(Session& session, std::uint64_t& random);

struct Report {
    std::uint64_t seed = 0;
    std::uint64_t step = 0;  // 1-based, counted over the whole run of this seed
    Mismatch mismatch;
    std::vector<Action> shortened;  // from a fresh start, still failing on the same field
    Mismatch shortenedMismatch;
};
std::string format(const Report& report);

struct RunResult {
    std::uint64_t actions = 0;
    std::uint64_t programRuns = 0;
    std::array<std::uint64_t, 6> windowsOpened{};  // how often each window came up, Form1 to Form6
    std::uint64_t messageBoxes = 0;
    std::array<std::uint64_t, 9> byKind{};  // actions taken, by Action::Kind
    bool stoppedAtDeadline = false;
    std::vector<Report> mismatches;
};

// Takes `actions` random actions from a fresh start, starting the program again whenever it ends. After a
// mismatch the action list is shortened, the program starts afresh and the walk goes on; after
// `maxReports` mismatches the run stops.
// A deadline, if given, ends the walk early (result.stoppedAtDeadline).
RunResult runRandomUser(Driver& driver, std::uint64_t seed, std::uint64_t actions, int maxReports = 1,
                        std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

// Replays the actions from a fresh start; the first mismatch, if any.
std::optional<Mismatch> replay(Driver& driver, const std::vector<Action>& actions);

}  // namespace zoddle::testing::model
