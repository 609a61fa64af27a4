#pragma once
// One bonus tile of the shop: an icon, an "x{count}" title and one of three states. Countdown: the
// subtitle and a time left that follows the main timer's seconds; start: a button with the
// crafting duration; collect: a button, and the icon hops. Every Initialize first disposes the
// previous state (the second's notification, the animation, the buttons' listeners).
#include <functional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

class MainTimer;
class BonusIconAnimation;

class ShopBonusView final : public engine::Component {
 public:
  enum class State { None, Countdown, Start, Collect };
  struct ShopBonusTimeButton {
    engine::Button* button = nullptr;
    engine::Label* timer = nullptr;
  };
  struct Parts {
    engine::Image* iconImage = nullptr;
    engine::Label* titleText = nullptr;
    engine::Node* subtitle = nullptr;
    engine::Button* textButton = nullptr;
    BonusIconAnimation* bonusIconAnimation = nullptr;
    ShopBonusTimeButton timerButton;
    ShopBonusTimeButton timeButton;
  };
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  // Countdown to activateTime (local).
  void Initialize(const engine::Sprite* picture, const std::string& title, engine::DateTime activateTime,
                  MainTimer& mainTimer);
  // Start: the button shows `timer` and runs onClick.
  void Initialize(const engine::Sprite* picture, const std::string& title, std::function<void()> onClick,
                  engine::TimeSpan timer);
  // Collect.
  void Initialize(const engine::Sprite* picture, const std::string& title, std::function<void()> onClick);
  void UpdateTimer();
  void Dispose();
  // Only the subscriptions: the parts may already be gone with the tree.
  void OnDestroy() override {
    _second.Unsubscribe();
    _click.Unsubscribe();
  }

  State CurrentState() const { return _state; }
  // "hh:mm:ss" with whole hours (days counted in), 00:00:00 for a span at or below zero.
  static std::string FormatSpan(engine::TimeSpan span);

 private:
  void SetLook(const engine::Sprite* picture, const std::string& title, State state);
  static void Show(engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
  }

  Parts _parts;
  State _state = State::None;
  engine::DateTime _activateTime;
  MainTimer* _mainTimer = nullptr;
  engine::Subscription _second;
  engine::Subscription _click;
};
