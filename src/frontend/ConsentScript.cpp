#include "frontend/ConsentScript.h"

#include "ads/AdsManager.h"
#include "frontend/Screens.h"
#include "frontend/StoredFlags.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"

namespace aw {

namespace {
void initializeAds(bool consent) {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->Initialize(consent);
}
}  // namespace

bool ConsentScript::showConsent() { return Store::getInt(StoredKeys::showConsent, 0) == 0; }

bool ConsentScript::getuserconsent() { return Store::getInt(StoredKeys::setConsent, 0) != 0; }

void ConsentScript::setDialog(bool on) {
  SceneObject* d = dialog.get();
  if (!d || d->activeSelf() == on) return;
  d->setActive(on);
  traceDialog("consent", on);
}

void ConsentScript::start() {
  bool ask = showConsent();
  if (Store::getInt(StoredKeys::Coming_From_OtherScene, 0) == 0) {
    setDialog(ask);
    if (!ask) {
      bool consent = Store::getInt(StoredKeys::setConsent, 0) == 1;
      initializeAds(consent);
      Log::info(consent ? "Consent Given as True" : "Consent Given as False");
    }
    Log::info("Initailizing start called...");
  } else {
    // Skipped this once: the dialog keeps its scene-data state.
    Store::setInt(StoredKeys::Coming_From_OtherScene, 0);
  }
  // Frozen only while the question is really on screen: a hidden question would stall every
  // wait of the front end's start for good.
  Time::setPlayTimeScale(ask && dialog && dialog->activeInHierarchy() ? 0.0f : 1.0f);
}

void ConsentScript::onApplicationQuit() {
  if (Store::getInt(StoredKeys::Coming_From_OtherScene, 0) == 1) Store::setInt(StoredKeys::Coming_From_OtherScene, 0);
}

void ConsentScript::openPrivacyPolicy() {
  Store::setInt(StoredKeys::showConsent, 1);
  Application::openURL(PrivacyPolicy);
}

void ConsentScript::ShowConsentDialog() { setDialog(true); }

void ConsentScript::answer(const char* button, bool consent, bool answered) {
  setDialog(false);
  if (answered) Store::setInt(StoredKeys::showConsent, 1);
  Store::setInt(StoredKeys::setConsent, consent ? 1 : 0);
  Log::info(std::string("Consent: ") + button + " pressed Consent Given " +
            std::to_string(Store::getInt(StoredKeys::setConsent, 0)));
  initializeAds(consent);
  Time::setPlayTimeScale(1);
}

void ConsentScript::Yes() { answer("Yes", true, true); }
void ConsentScript::No() { answer("No", false, true); }
// Asked again at the next start: the answer is not recorded as given.
void ConsentScript::Decline() { answer("Decline", false, false); }

void ConsentScript::reflect(Reflect<ConsentScript>& r) {
  AW_FIELDS(PrivacyPolicy, dialog);
  AW_OPS(openPrivacyPolicy, ShowConsentDialog, Yes, No, Decline);
}

}  // namespace aw
