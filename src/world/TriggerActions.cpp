/*
 * Filters arriving and leaving colliders by tag, then either walks parallel lists of objects and
 * actions through act() or invokes action lists. Both classes page a conversation with
 * UpdatePointText(), but their indices differ: text_Index is the message on show and moves before
 * the read, while storyIndex is the next line to type and moves after it. Unset panels, widgets
 * and list entries are warned about or passed over, so incomplete scene data does not stop the
 * remaining steps.
 */
#include "world/TriggerActions.h"

#include <algorithm>

#include "mission/AutoType.h"
#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/sound.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace aw {

namespace {

// The tag has to equal an entry exactly, so a volume with an empty tag list accepts nothing.
bool accepts(const std::vector<std::string>& tags, const Collider& other) {
  return std::find(tags.begin(), tags.end(), other.object().tag()) != tags.end();
}

// The direct child of `panel` of that name, or null.
SceneObject* child(const Ref<SceneObject>& panel, std::string_view name) {
  Transform* t = panel ? panel->transform().find(name) : nullptr;
  return t ? &t->object() : nullptr;
}

void warn(const Behaviour& b, const std::string& what) {
  Log::warning(b.typeName() + " on " + b.object().path() + ": " + what);
}

void traceLine(const Behaviour& b, int index, const std::string& text) {
  Trace::event("conversation_line", {{"object", b.object().path()}, {"index", index}, {"text", text}});
}

// The line at `index`, when the list has one there.
const std::string* lineAt(const std::vector<std::string>& lines, int index) {
  // The lower bound is tested before the cast, since a negative index would wrap to a huge size_t.
  // The pointer refers into the list and holds while the list is unchanged.
  return index >= 0 && index < static_cast<int>(lines.size()) ? &lines[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace

void TriggerActionScript::act(const std::vector<Ref<SceneObject>>& objects, const std::vector<Action>& actions,
                              const char* listName, const Collider* panelsFor) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    SceneObject* o = objects[i].get();
    // An unset entry still uses up its index, which keeps later objects paired with their own
    // actions.
    if (!o) continue;
    // Panels are looked for on enter alone, as the exit call passes null. This comes before the
    // length check, so a panel needs no action of its own.
    if (TweenPanel* panel = panelsFor ? o->getComponent<TweenPanel>() : nullptr) {
      Time::setPlayTimeScale(0);
      panel->toggle();
      Log::info(panelsFor->object().name());
      continue;
    }
    // With three objects and two actions, object 2 gets a warning and keeps its state.
    if (i >= actions.size()) {
      warn(*this, std::string(listName) + " has no entry " + std::to_string(i) + " for " + o->path() + "; left alone");
      continue;
    }
    switch (actions[i]) {
      case Action::Enable: o->setActive(true); break;
      case Action::Disable: o->setActive(false); break;
      default: break;
    }
  }
}

void TriggerActionScript::onTriggerEnter(Collider& other) {
  if (!accepts(activatorTags, other)) return;
  act(triggerEnterActionObjects, trtriggerEnterActionList, "trtriggerEnterActionList", &other);
  // Comes after the list, so the next volume in a chain is enabled before this one goes off.
  if (disableOnTriggerEnter) object().setActive(false);
}

void TriggerActionScript::onTriggerExit(Collider& other) {
  if (!accepts(activatorTags, other)) return;
  act(triggerExitActionObjects, trtriggerExitActionList, "trtriggerExitActionList", nullptr);
  if (disableOnTriggerExit) object().setActive(false);
}

void TriggerActionScript::UpdatePointText() {
  // The click sounds before the end test, so a press on the last message is heard too.
  if (UIController* ui = gameManager ? gameManager->uicontroller.get() : nullptr)
    if (AudioSource* s = ui->getComponent<AudioSource>(); s && ui->buttonPress) s->playOneShot(ui->buttonPress);
  // The size becomes an int before 1 is taken off: an empty list gives -1 and returns here, where
  // an unsigned size would wrap. With three messages the index stops at 2.
  if (text_Index >= static_cast<int>(PointText.size()) - 1) return;
  const std::string* line = lineAt(PointText, ++text_Index);
  if (!line) return;  // still below 0, as scene data may start it
  traceLine(*this, text_Index, *line);
  if (!PointUI) {
    warn(*this, "PointUI is unset; message " + std::to_string(text_Index) + " is not shown");
    return;
  }
  SceneObject* textObject = child(PointUI, "PointText");
  if (Text* text = textObject ? textObject->getComponent<Text>() : nullptr)
    text->setText(*line);
  else
    warn(*this, PointUI->path() + " has no child \"PointText\" with a text");
  if (text_Index == static_cast<int>(PointText.size()) - 1)
    if (SceneObject* next = child(PointUI, "Next")) next->setActive(false);
}

void TriggerActionScript::reflect(Reflect<TriggerActionScript>& r) {
  AW_FIELDS(PointUI, PointText, text_Index, activatorTags, triggerEnterActionObjects, trtriggerEnterActionList,
            disableOnTriggerEnter, triggerExitActionObjects, trtriggerExitActionList, disableOnTriggerExit,
            gameManager);
  AW_OPS(UpdatePointText);
}

void TriggerActionScript_Old::start() {
  if (PointUI) {
    AutoType* typer = PointUI->getComponentInChildren<AutoType>(true);
    if (!typer)
      warn(*this, "no AutoType on or beneath " + PointUI->path() + "; the conversation is not typed");
    else if (PointText.empty())
      warn(*this, "PointText is empty; the conversation has no lines");
    else
      typer->story = PointText.front();
    for (Button* b : PointUI->getComponentsInChildren<Button>(true)) b->object().setActive(true);
  }
  ++storyIndex;
}

void TriggerActionScript_Old::onTriggerEnter(Collider& other) {
  if (!accepts(activatorTags, other)) return;
  TriggerEnter_Events.invoke();
  // The enter events may have switched this volume off with its sound.
  if (AudioSource* s = getComponent<AudioSource>(); s && s->isActiveAndEnabled()) s->play();
  if (SceneObject* ok = child(PointUI, "OK"))
    if (Button* b = ok->getComponent<Button>()) b->setInteractable(true);
}

void TriggerActionScript_Old::onTriggerExit(Collider& other) {
  if (accepts(activatorTags, other)) TriggerExit_Events.invoke();
}

// The typer appends to its text, so the panel is laid out with the typed line as its first text
// widget: that is the one emptied here, even when another text comes first.
void TriggerActionScript_Old::UpdatePointText() {
  const std::string* line = lineAt(PointText, storyIndex);
  if (!line) return;
  traceLine(*this, storyIndex, *line);
  if (Text* first = PointUI ? PointUI->getComponentInChildren<Text>(true) : nullptr) first->setText("");
  if (AutoType* typer = PointUI ? PointUI->getComponentInChildren<AutoType>(true) : nullptr) {
    // The running routine is stopped before the story is replaced, so two typings do not append to
    // the same text at once.
    typer->stopRoutine("PlayText");
    typer->story = *line;
    typer->startRoutine("PlayText");
  } else {
    warn(*this, PointUI ? "no AutoType on or beneath " + PointUI->path() + "; line " + std::to_string(storyIndex) +
                              " is not typed"
                        : "PointUI is unset; line " + std::to_string(storyIndex) + " is not typed");
  }
  ++storyIndex;
  if (storyIndex == static_cast<int>(PointText.size()))
    if (SceneObject* next = child(PointUI, "Next")) next->setActive(false);
}

void TriggerActionScript_Old::ConversationCompleted_OK() {
  Trace::event("conversation_done", {{"object", object().path()}});
  Trigger_ConversationDone_OK.invoke();
}

void TriggerActionScript_Old::reflect(Reflect<TriggerActionScript_Old>& r) {
  AW_FIELDS(PointUI, PointText, storyIndex, activatorTags, TriggerEnter_Events, TriggerExit_Events,
            Trigger_ConversationDone_OK);
  AW_OPS(UpdatePointText, ConversationCompleted_OK);
}

}  // namespace aw
