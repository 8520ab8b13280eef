// The test programs' entry point. Values that live for the whole process (the game's in-memory
// choices, test hooks, the moment log) are put back as the process started with them before every test, so
// no test sees another's leftovers or has to undo its own changes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/RewardedAdManager.h"
#include "engine/settings_file.h"
#include "frontend/CharacterSelect.h"
#include "frontend/MainMenuController.h"
#include "frontend/exit.h"
#include "mission/UIController.h"
#include "support/recorder.h"

namespace aw::test {
namespace {

class FreshProcessValues : public ::testing::EmptyTestEventListener {
 public:
  // Every process-wide value a test can change; add new ones here.
  FreshProcessValues() {
    keep(MainMenuController::DirectLS, MainMenuController::ShowRateUs, MainMenuController::isCS,
         MainMenuController::mainMenuController, CharacterSelect::SelectedCharacterIndex, exit::instanc,
         UIController::isSteering, AdsManager::Instance, AdsManager::userConsent, RewardedAdManager::isAdAvailable,
         SettingsFile::beforeRenameForTest, moments());
  }
  void OnTestStart(const ::testing::TestInfo&) override {
    for (const auto& restore : restores_) restore();
  }

 private:
  template <class... T>
  void keep(T&... values) {
    (restores_.push_back([&value = values, start = values] { value = start; }), ...);
  }
  std::vector<std::function<void()>> restores_;
};

}  // namespace
}  // namespace aw::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new aw::test::FreshProcessValues);
  return RUN_ALL_TESTS();
}
