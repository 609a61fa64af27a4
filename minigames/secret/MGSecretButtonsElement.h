#pragma once
// One card of the home page's secret-chest strip: the player's own game or a symbol received from
// a friend, with the time it has left. A card is large (title, description, time) or small (the
// time alone as title and unit); the size button switches it with a short animation and the size
// is kept in the entry, so it survives a restart. The timer steps every 15 minutes while more than
// an hour is left, then every 15 seconds, and asks for no frame in between.
#include <functional>
#include <memory>

#include "engine/math/Color.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "minigames/secret/MGSecretManager.h"

class MGSecretButtonsView;

class MGSecretButtonsElement final : public engine::Component {
 public:
  static constexpr float MAXIMIZED_SIZE = 1025;
  static constexpr float MINIMIZED_SIZE = 400;
  static constexpr const char* TRANSLATE_KEY_HOURS = "hours";
  static constexpr const char* TRANSLATE_KEY_MINUTES = "minutes";
  static constexpr const char* TITLE_MAXIMIZED_MY = "open_chest";
  static constexpr const char* DESCRIPTION_MAXIMIZED_MY = "open_chest_description";
  static constexpr const char* TITLE_MAXIMIZED_FRIEND = "need_help_open_chest";
  static constexpr const char* DESCRIPTION_MAXIMIZED_FRIEND = "send_friend_symbol_chest";
  static constexpr float TITLE_FONT_SIZE = 60;
  static constexpr float DESCRIPTION_FONT_SIZE = 33;
  static constexpr engine::Color TITLE_COLOR_MAXIMIZED{92 / 255.0f, 97 / 255.0f, 112 / 255.0f, 1};
  static constexpr engine::Color TITLE_COLOR_MINIMIZED{255 / 255.0f, 169 / 255.0f, 19 / 255.0f, 1};
  static constexpr engine::Color DESCRIPTION_COLOR{149 / 255.0f, 151 / 255.0f, 159 / 255.0f, 1};
  static constexpr float SIZE_TIME = 0.3f;
  static constexpr float TEXT_FADE_TIME = 0.1f;
  static constexpr float TIME_SHOW_DELAY = 0.2f;

  struct Parts {
    engine::Node* mainTransform = nullptr;  // the card; its width changes
    engine::Image* icon = nullptr;
    engine::Image* progress = nullptr;  // its fill shows the time left
    engine::CanvasGroup* timeContainer = nullptr;
    engine::Label* timeText = nullptr;
    engine::Label* title = nullptr;
    engine::Label* description = nullptr;
    engine::Button* openButton = nullptr;
    engine::Button* sizeButton = nullptr;
    engine::Image* sizeButtonIcon = nullptr;
  };

  explicit MGSecretButtonsElement(engine::TweenManager& tweens) : _tweens(tweens) {}
  ~MGSecretButtonsElement() override;
  void SetParts(const Parts& parts);
  const Parts& GetParts() const { return _parts; }
  void OnDestroy() override;

  // Binds the card to an entry: size, texts, picture, then the timer.
  void InitData(MGSecretButtonsView* view, std::shared_ptr<MGSecretManager::IItemInfo> chestData,
                std::function<void()> onSizeChangeCallback, std::function<void()> onTimeout);
  void Maximize() { SetSize(true); }
  void Minimize() { SetSize(false); }
  // The size button: flips the entry's size, saves, animates.
  void OnSizeButton();
  // One step of the timer (also the one InitData runs).
  void TimerUpdate();
  // Stops the timer and the size animation.
  void Stop();

  bool IsMaximized() const { return _isMaximized; }
  const std::shared_ptr<MGSecretManager::IItemInfo>& ChestData() const { return _chestData; }
  bool IsSizing() const { return _sizingTween.IsActive(); }
  // Seconds until the timer's next step, 0 when none is pending.
  double NextStepSeconds() const { return _nextStep; }

  engine::Event<MGSecretButtonsElement&> OnOpenButtonClicked;

 private:
  void SetSize(bool maximize);
  void ApplyTexts();
  void ApplyFonts();
  void SetWidth(float width);

  engine::TweenManager& _tweens;
  Parts _parts;
  MGSecretButtonsView* _mgSecretButtonsView = nullptr;
  std::shared_ptr<MGSecretManager::IItemInfo> _chestData;
  std::function<void()> _onSizeChaged;
  std::function<void()> _onTimeout;
  engine::Sequence _timerTween;
  engine::Sequence _sizingTween;
  bool _isMaximized = false;
  double _nextStep = 0;
  engine::Subscription _openClick;
  engine::Subscription _sizeClick;
};
