#pragma once
// The help bubble over a booster button (also over the hand's eighth cell): a description, or a
// title over a description, with the booster's icon and a pointer under the button. It unfolds
// after a short delay and folds up again, from its close button too; the close callback runs once.
#include <functional>
#include <optional>
#include <string>

#include "engine/render/SpriteLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

class BoosterHelpTweener final : public engine::Component {
 public:
  // The translated title at 45 with a line height of 80 %, then the description at 33 in grey.
  static constexpr const char* TEMPLATE =
      "<size=45><line-height=80%>{0}</line-height></size><br><size=33><line-height=80%><color=#95979f>{1}"
      "</color></line-height></size>";
  struct Parts {
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::Node* transform = nullptr;  // the bubble
    engine::Button* closeButton = nullptr;
    engine::Label* infoText = nullptr;
    engine::Image* iconImage = nullptr;
    engine::Node* arrow = nullptr;
    float showDelay = 0;
  };
  BoosterHelpTweener(engine::TweenManager& tweens, const Parts& parts);

  void Initialize(std::optional<std::string> descriptionKey);
  // A key left empty (nullopt) keeps the current one; the arrow moves under the world x `xPos`.
  void Initialize(std::optional<std::string> descriptionKey, const engine::Sprite* icon, float xPos,
                  std::optional<std::string> titleKey);
  engine::Tween Show(std::function<void()> closeCallback);
  engine::Tween Close();
  void ShowFast();
  void CloseFast();
  bool IsShowing() const;
  // What the label shows for the keys now set.
  std::string Text() const;
  const std::string& DescriptionKey() const { return _descriptionKey; }
  const std::string& TitleKey() const { return _titleKey; }

  void OnDestroy() override;

 private:
  void FillTexts();
  void SetCatching(bool on);
  void RunCloseCallback();

  engine::TweenManager& _tweens;
  Parts _parts;
  std::string _titleKey, _descriptionKey;
  std::function<void()> _closeCallback;
  engine::Sequence _sequence;
  engine::Subscription _close;
};
