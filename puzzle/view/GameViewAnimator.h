#pragma once
// Shows and hides the whole game screen: its two canvases, the settings and home buttons at the
// top, the level's panels (through the level controller) and the tutorial; raises
// OnGameViewShow and starts the level's music.
#include "engine/core/Event.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "puzzle/view/IViewAnimator.h"

// What the game screen needs of the level controller and the tutorial.
class IGameViewHost {
 public:
  virtual ~IGameViewHost() = default;
  virtual engine::Tween ShowAllPanels() = 0;
  virtual engine::Tween HideAllPanels() = 0;
  virtual void HideAllPanelsFast() = 0;
  // The level in play was started as a new game (not resumed).
  virtual bool IsNewGame() const = 0;
  virtual void HideTutorial() = 0;
};

class GameViewAnimator : public engine::Component, public IViewAnimator {
 public:
  struct Parts {
    engine::Canvas* canvas = nullptr;
    engine::Canvas* canvasUI = nullptr;
    engine::Node* settingsButton = nullptr;
    engine::Node* homeButton = nullptr;
    float duration = 0.3f;
    float topButtonPosX = 54;
  };
  GameViewAnimator(engine::TweenManager& tweens, IGameViewHost& gameManager, Parts parts)
      : _tweens(tweens), _gameManager(gameManager), _parts(parts) {}

  engine::Tween Show() override;
  engine::Tween Hide() override;
  void ShowFast() override;
  void HideFast() override;
  void PlayMusic();

  engine::Event<> OnGameViewShow;
  bool IsShown = false;

 private:
  void SetCanvases(bool enabled);
  engine::Tween MoveButtonX(engine::Node* button, float x, engine::Ease ease);

  engine::TweenManager& _tweens;
  IGameViewHost& _gameManager;
  Parts _parts;
};
