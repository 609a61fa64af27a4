#pragma once
// The help bubble of the mini games (in their window, on the level-won window and in the reward
// popup): a title line and a smaller grey description line, shown after a delay and closed by its
// button or when a play starts. It starts hidden: transparent and flat.
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Label.h"

class MiniGamesHelpTweener final : public engine::Component {
 public:
  // A larger first line (the title), a smaller grey second line (the description).
  static constexpr const char* TEMPLATE =
      "<size=45><line-height=80%>{0}\n<size=33><line-height=80%><color=#95979f>{1}";
  MiniGamesHelpTweener(engine::TweenManager& tweens, engine::CanvasGroup* group, float delay)
      : _tweens(tweens), _group(group), _delay(delay) {}
  // The keys of the two lines; an empty key keeps the current one.
  void Initialize(const std::string& titleKey, const std::string& descriptionKey);
  void SetInfoText(engine::Label* label) { _infoText = label; }
  void SetCloseButton(engine::Button* button);
  void UpdateTexts();
  const std::string& TitleKey() const { return _titleKey; }
  // After the delay: the texts, input on, faded in over 0.2 s and grown to full height over 0.3 s.
  engine::Tween Show();
  // Faded out over 0.2 s after 0.1 s and flattened over 0.3 s, then no input.
  engine::Tween Close();
  // Transparent, zero height, no input.
  void CloseFast();
  bool IsOpen() const;

 private:
  engine::TweenManager& _tweens;
  engine::CanvasGroup* _group;
  float _delay;
  engine::Label* _infoText = nullptr;
  std::string _titleKey = "win_screen_mg_help_title";
  std::string _descriptionKey = "win_screen_mg_help_description";
  engine::Subscription _close;
};

