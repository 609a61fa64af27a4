#pragma once
// A developer screen that shows a built-in level layout with the board view: the selected
// opening, covered tiles shaded, free tiles sent to a hand by stand-in rules (three equal tiles
// leave), undo, the hint jump and shuffle. It stands in for the level controller until that
// exists: zendalo --board-demo[=<level>] [--device=phone|tablet] [--opening=0..5] [--pack=n]
// [--screenshot=<png> [--at=<seconds>] [--picks=<n>] [--then=hint|shuffle|undo [--after=<s>]]].
#include <memory>
#include <string>
#include <vector>

#include "engine/device/DeviceProfile.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/view/FieldRenderer.h"
#include "puzzle/view/FieldScaler.h"
#include "puzzle/view/FieldViewAnimator.h"
#include "puzzle/view/GameViewAnimator.h"

namespace board_demo {

struct DemoOptions {
  int level = 12;
  int opening = -1;  // -1: the remote configuration's "field_animation_type"
  uint64_t seed = 7;
  int pack = 0;  // picture pack index
};

class BoardDemoScene : public IGameViewHost, public IGameInteractions, public IBoostersInteractions {
 public:
  BoardDemoScene(engine::Renderer& renderer, const engine::DeviceProfile& profile,
                 const std::string& resourcesDir, DemoOptions options);
  ~BoardDemoScene() override;

  // Loads the level and starts its opening (the board area slides in first).
  bool StartLevel(std::string* error = nullptr);
  void Frame(float deltaTime);
  void Draw();

  // Stand-in rules: a free tile goes to the hand; three equal tiles leave; a full hand returns.
  bool Pick(CellItem& view);
  // Picks the first free tile (screenshots and tests).
  bool PickAnyFree();
  void Undo();
  void Hint();
  void Shuffle();

  engine::UiSystem& Ui() { return *_ui; }
  engine::EventSystem& Events() { return *_events; }
  FieldRenderer& Renderer() { return *_renderer; }
  engine::TweenManager& Tweens() { return _tweens; }
  bool Playing() const { return _playing; }
  const std::string& Errors() const { return _errors; }
  engine::Node* Find(const std::string& name) const;

  // IGameViewHost
  engine::Tween ShowAllPanels() override;
  engine::Tween HideAllPanels() override;
  void HideAllPanelsFast() override;
  bool IsNewGame() const override { return true; }
  void HideTutorial() override {}
  // IGameInteractions, IBoostersInteractions
  void DisableInteractions() override;
  void EnableInteractions() override;
  void SetActiveInteractions(bool active) override;

 private:
  void Build();
  void BuildHud(engine::Node& safe);
  void BuildBoosters(engine::Node& safe);
  void LayoutHand(bool animated);
  void CheckTriples();
  void SetStatus(const std::string& text);
  engine::Node* RoundButton(engine::Node& parent, const char* name, char32_t icon, engine::Vector2 anchor,
                            engine::Vector2 position, float size, const char* colour);

  engine::Renderer& _gfx;
  engine::DeviceProfile _profile;
  std::string _resources;
  DemoOptions _options;
  engine::FontLibrary _fonts;
  std::unique_ptr<engine::SpriteLibrary> _sprites;
  engine::EmojiAtlas _atlas;
  engine::TweenManager _tweens;
  std::unique_ptr<engine::UiSystem> _ui;
  std::unique_ptr<engine::EventSystem> _events;
  std::optional<ScriptableCellPack> _pack;
  std::string _errors;

  engine::Node* _root = nullptr;
  engine::Node* _holder = nullptr;     // slides in and out
  engine::Node* _fieldArea = nullptr;  // the board area, scaled by the fitting
  engine::Node* _hand = nullptr;
  engine::Node* _boosters = nullptr;
  engine::Label* _status = nullptr;
  engine::Label* _title = nullptr;
  FieldRenderer* _renderer = nullptr;
  FieldScaler* _scaler = nullptr;
  FieldViewAnimator* _fieldAnimator = nullptr;
  GameViewAnimator* _gameAnimator = nullptr;
  engine::Node* _poolRoot = nullptr;
  CellItemGo* _template = nullptr;
  std::unique_ptr<MonoPoolableItem<CellItemGo>::Pool> _pool;

  std::unique_ptr<Field> _field;
  OnlyUpBlocksController _blockers;
  std::vector<CellItem*> _inHand;
  std::vector<CellItem*> _picked;  // pick order, for undo
  int _interactionLocks = 0;
  bool _playing = false;
  float _handTileScale = 0.62f;
  engine::SubscriptionBag _subscriptions;
};

// Draws the demo with the software renderer and writes a PNG; false on failure.
// `then` (hint, shuffle or undo) is played after the picks, and `after` seconds pass before the shot.
bool WriteScreenshot(const engine::DeviceProfile& profile, const std::string& path, DemoOptions options,
                     float at, int picks, const std::string& resourcesDir, std::string* error = nullptr,
                     const std::string& then = {}, float after = 0.5f);

// The --board-demo mode of the game binary.
int RunBoardDemo(int argc, char** argv);

}  // namespace board_demo
