#include "ads/RewardedAdManager.h"

#include "ads/AdsManager.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace aw {

namespace {
constexpr float kMoneyReward = 50;
}

void RewardedAdManager::start() {
  // The mission manager sits above this folder: found by its type name and called by name.
  SceneObject* o = Scene::find("GameManager");
  gm = o ? o->getComponent("GameManager") : nullptr;
  if (!gm)
    Log::warning("RewardedAdManager on '" + object().name() + "': no GameManager on an object named \"GameManager\"");
}

void RewardedAdManager::ShowRewardedAd(int type) {
  if (!enumTable<RewardType>().contains(type)) {
    Log::warning("RewardedAdManager on '" + object().name() + "': ShowRewardedAd(" + std::to_string(type) +
                 "): the reward type is " + enumTable<RewardType>().describe());
    return;
  }
  rewardType = static_cast<RewardType>(type);
  asking_ = this;
  if (AdsManager* ads = AdsManager::Instance.get())
    ads->ShowRewardedVideo(static_cast<int>(AdPlaceholder::AdScene::Mainmenu));
}

void RewardedAdManager::rewardReleased() {
  isAdAvailable = true;
  if (RewardedAdManager* m = asking_.get()) m->startRoutine(m->GiveReward());
}

Routine RewardedAdManager::GiveReward() {
  co_await waitSeconds(1);
  if (!isAdAvailable || rewardType != RewardType::isMoney) co_return;
  Component* manager = gm.get();
  if (!manager) co_return;                 // reported at start; the reward stays due
  manager->call("AddCash", kMoneyReward);  // refused at 1000 cash and more; the reward is spent all the same
  Trace::event("ad_reward_given", {{"type", "isMoney"}, {"cash", kMoneyReward}});
  rewardType = RewardType::none;
  isAdAvailable = false;
}

void RewardedAdManager::reflect(Reflect<RewardedAdManager>& r) {
  AW_FIELDS(rewardType);
  AW_OPS(ShowRewardedAd);
  AW_ROUTINES(GiveReward);
}

}  // namespace aw
