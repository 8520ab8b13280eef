// Screen widgets: rectangle layout, texts, images, buttons and toggles.
//
// The canvas is the screen: pixels with the origin at the bottom left, as pointer positions
// are. A RectTransform places its object's rectangle inside its parent's rectangle; an object
// without one fills its parent's rectangle, and a root object's parent rectangle is the screen.
// On top of the layout every object's Transform applies, about the rectangle's pivot: local
// position (x, y in pixels), rotation and scale. Tweens animate that Transform.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/reflection.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace aw {

class RectTransform : public Component {
  AW_TYPE(RectTransform, Component)
 public:
  // Corners of the anchor box, as fractions of the parent's rectangle.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  // The pivot relative to the anchor box's pivot point, and the size beyond the anchor box.
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  // The rectangle's own origin, as fractions of its size.
  Vec2 pivot{0.5f, 0.5f};

  // Offsets of the rectangle's lower-left and upper-right corners from the anchor box's.
  // Setting one keeps the other corner where it is.
  Vec2 offsetMin() const;
  void setOffsetMin(Vec2 offset);
  Vec2 offsetMax() const;
  void setOffsetMax(Vec2 offset);

  // The rectangle in its own space (origin at the pivot) before the Transform applies.
  Rect rect() const;
  // Lower left, upper left, upper right, lower right, in screen pixels.
  std::array<Vec2, 4> screenCorners() const;
  bool containsScreenPoint(Vec2 screenPoint) const;

 protected:
  void onEnable() override;
};

// Implemented by a behaviour on a widget that follows the pointer pressed on it, as a steering
// wheel or an on-screen stick does. The widget is reached like a button: an active object with a
// RectTransform of its own, the topmost under the pointer when it goes down (a widget with such a
// behaviour lies over what is beneath it as a button does). Then, with the pointer's position:
// onWidgetDown; onWidgetDrag in each later frame the pointer has moved while held; onWidgetUp when
// it goes up, wherever it is.
class PointerDragHandler {
 public:
  virtual ~PointerDragHandler() = default;
  virtual void onWidgetDown(Vec2 /*screenPoint*/) {}
  virtual void onWidgetDrag(Vec2 /*screenPoint*/) {}
  virtual void onWidgetUp(Vec2 /*screenPoint*/) {}
};

// Base of the drawn widgets.
class Graphic : public Component {
  AW_TYPE(Graphic, Component)
 public:
  Color color;

 protected:
  Graphic() = default;
};

class Text : public Graphic {
  AW_TYPE(Text, Graphic)
 public:
  const std::string& text() const { return text_; }
  // Screen pixels of a line, 4 to 200; the viewer draws smaller only where the text would not fit.
  float fontSize() const { return fontSize_; }
  void setFontSize(float pixels);
  // Traced as "text" when the text changes.
  void setText(std::string text);

 private:
  std::string text_;
  float fontSize_ = 40;
};

class Image : public Graphic {
  AW_TYPE(Image, Graphic)
 public:
  const Picture* sprite = nullptr;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);  // clamped to [0, 1]

 private:
  float fillAmount_ = 1;
};

// The pictogram a widget shows, drawn by the viewer from a few vector shapes: white on a dark disc
// whose rim tells the kind of control.
AW_NAMESPACE_ENUM(IconShape, 0, Fist, Foot, Blade, Gun, Grenade, Pause, Play, Bag, Gear, ArrowLeft, ArrowRight, ArrowUp,
                  ArrowDown, CarDoor, Wheel, Lock, Coin, Cross, Check, Restart, Home, Run, Crouch, Hand)
AW_NAMESPACE_ENUM(IconKind, 0, Attack, Movement, Items, System)

class Icon : public Component {
  AW_TYPE(Icon, Component)
 public:
  IconShape shape = IconShape::Hand;
  IconKind kind = IconKind::System;
};

// An on-screen stick, on a widget with a RectTransform: in the window a drag on it holds the
// "Horizontal" and "Vertical" axes, which is what a recording keeps. The viewer draws it; headless
// it does nothing.
class OnScreenStick : public Component {
  AW_TYPE(OnScreenStick, Component)
};

// A widget the player can press, by name (the input timeline) or with the pointer: a press and
// release inside its rectangle, the topmost under the pointer, clicks it. Needs a RectTransform on
// its own object to be reached by the pointer. A click reaches a switched-off or non-interactable
// widget not at all; an effective one is traced as "click".
class Selectable : public Component, public Pressable {
  AW_TYPE(Selectable, Component)
 public:
  bool interactable = true;

  void press() final;
  void setInteractable(bool on) { interactable = on; }

 protected:
  Selectable() = default;
  virtual void clicked() = 0;
};

class Button : public Selectable {
  AW_TYPE(Button, Selectable)
 public:
  ActionList onClick;

  // A call after the click list, dropped once `owner` is destroyed.
  void addListener(Component& owner, std::function<void()> listener);

 protected:
  void clicked() override;

 private:
  struct Listener {
    Ref<Component> owner;
    std::function<void()> call;
  };
  std::vector<Listener> listeners_;
};

class Toggle : public Selectable {
  AW_TYPE(Toggle, Selectable)
 public:
  ActionList onValueChanged;

  bool isOn() const { return isOn_; }
  // Fires onValueChanged when the value changes.
  void setIsOn(bool on);

 protected:
  void clicked() override { setIsOn(!isOn_); }

 private:
  bool isOn_ = false;
};

}  // namespace aw
