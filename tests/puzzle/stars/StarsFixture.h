#pragma once
// A screen without a display for the star pieces: a root canvas, a manual frame step for the UI
// and the tweens, and the pool of flying stars with its template.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/stars/StarElement.h"

class StarsFixture {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  StarsFixture() {
    ui.SetScreenSize(1080, 1920);
    root = ui.CreateRoot("Root");
    root->AddComponent<engine::Canvas>()->ApplyScreen(1080, 1920);
    root->SetSizeDelta({1080, 1920});
    poolRoot = root->CreateChild("StarPool");
    prefab = StarElement::Build(*poolRoot, tweens, &sprite);
    prefab->GetNode().SetActive(false);
    prefab->SetRandom([] { return 0.0f; });
    pool = std::make_unique<StarElement::StarPool>(*prefab);
  }
  ~StarsFixture() {
    tweens.KillAll();
    pool.reset();
  }

  void Step(float dt = kDt) {
    ui.Update(dt);
    tweens.Update(dt, dt);
  }
  void Run(float seconds, float dt = kDt) {
    for (float t = 0; t < seconds - dt / 2; t += dt) Step(dt);
  }
  engine::Node* Child(const char* name, engine::Vector2 position = {0, 0}) {
    engine::Node* n = root->CreateChild(name);
    n->SetAnchoredPosition(position);
    return n;
  }

  engine::Sprite sprite;
  engine::TweenManager tweens;
  engine::UiSystem ui;
  engine::Node* root = nullptr;
  engine::Node* poolRoot = nullptr;
  StarElement* prefab = nullptr;
  std::unique_ptr<StarElement::StarPool> pool;
};
