// The consent dialog: asks once whether advertising may be personalised, stores the answer and
// hands it to the ad dispatcher. Play stands still while the question is on screen.
#pragma once

#include <string>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class ConsentScript : public Behaviour {
  AW_TYPE(ConsentScript, Behaviour)
 public:
  std::string PrivacyPolicy;  // the privacy-policy address (a setting)
  Ref<SceneObject> dialog;

  void start() override;
  void onApplicationQuit() override;

  // The question is still to be asked.
  static bool showConsent();
  // The player consented.
  static bool getuserconsent();

  void openPrivacyPolicy();
  void ShowConsentDialog();
  void Yes();
  void No();
  void Decline();

 private:
  void setDialog(bool on);
  // Stores the answer, hands it to the dispatcher and lets play run.
  void answer(const char* button, bool consent, bool answered);
};

}  // namespace aw
