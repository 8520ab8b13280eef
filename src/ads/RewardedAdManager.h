// A mission's rewarded-video bonus: records the reward asked for, asks the dispatcher for a
// video and pays a released money reward a second later.
#pragma once

#include "platform/reflection.h"
#include "platform/routines.h"
#include "platform/scene.h"

namespace aw {

class RewardedAdManager : public Behaviour {
  AW_TYPE(RewardedAdManager, Behaviour)
 public:
  AW_ENUM(RewardType, 0, none, isMoney, isItem, IsLevelUnlocked)

  RewardType rewardType = RewardType::none;
  static inline bool isAdAvailable = false;  // a watched video's reward is due
  Ref<Component> gm;                         // the mission manager, called by name

  void start() override;
  void ShowRewardedAd(int type);
  Routine GiveReward();

  // The dispatcher's word that a video of the reward placement was watched to the end: the
  // reward is due, and the manager that asked for the video pays it.
  static void rewardReleased();

 private:
  static inline Ref<RewardedAdManager> asking_;
};

}  // namespace aw
