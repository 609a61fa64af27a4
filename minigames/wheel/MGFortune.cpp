/*
 * Runs the wheel game from filling its sectors to handing over the prize. PrepareGame deals the
 * rewards; StartGame picks the stop before anything moves and starts a tween, whose end calls
 * OnCompleteRotate. From there the prize is booked or shown in a popup, and the popup's callback
 * leads through OnGotReward to Continue, which makes the game ready again. _currentRewards and
 * _currentRewardId carry the outcome from the start of the spin to its end. Delayed callbacks that
 * use this object hold a lifetime handle and do nothing once it has ended.
 */
#include "minigames/wheel/MGFortune.h"

#include <cmath>

#include "engine/ui/NodeTweens.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/IEnumerableExtensions.h"
#include "minigames/hub/MiniGamesManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "rewards/collections/CollectionManager.h"
#include "rewards/popup/RewardWindow.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/AdsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;

namespace {
constexpr const char* kWinTitle = "mg_win_title";
constexpr float kPointerNod = 12;  // degrees the pointer tips at an edge
}  // namespace

void MGFortune::Sector::SetView(const Sprite* iconSprite, int count, bool fullIcon) {
  if (icon) {
    Node& n = icon->GetNode();
    // A full icon spans the whole parent, any other the middle 60 percent of each axis. With a
    // zero size delta and position, the anchors alone set the rectangle.
    n.SetAnchors(fullIcon ? Vector2{0, 0} : Vector2{0.2f, 0.2f}, fullIcon ? Vector2{1, 1} : Vector2{0.8f, 0.8f});
    n.SetSizeDelta({0, 0});
    n.SetAnchoredPosition({0, 0});
    icon->SetSprite(iconSprite);
  }
  if (countText) countText->SetText(std::to_string(count));
}

MGFortune::MGFortune(TweenManager& tweens)
    : _tweens(tweens), _random(std::random_device{}()) {
  // Both generators capture this and draw from the shared _random, so the object must keep its
  // address while they are in use. The nudge includes both ends, 10 and 24.
  _angle = [this] { return std::uniform_real_distribution<float>(0, 360)(_random); };
  _nudge = [this] { return std::uniform_int_distribution<int>(10, 24)(_random); };
}

MGFortune::~MGFortune() {
  // The lifetime ends before the tween is killed, so a callback that still fires finds a dead
  // handle and leaves the object alone.
  _lifetime.End();
  _rotateTween.Kill();
}

void MGFortune::SetParts(Parts parts) {
  _parts = std::move(parts);
  if (_parts.sectors.empty()) DDebug::LogError("[MiniGame] [wheel] the wheel has no sectors");
  // An empty wheel counts as one sector here, which avoids dividing by zero.
  _sectorSize = BASE_ANGLE / static_cast<float>(std::max<size_t>(1, _parts.sectors.size()));
}

void MGFortune::Inject(const Windows::DiContainer& container) {
  // The other methods test these services before use, so a null one skips its step or takes a
  // fallback path.
  AMiniGame::Inject(container);
  _services.windows = container.Resolve<WindowsManager>();
  _services.analytics = container.Resolve<AnalyticsController>();
  _services.wallet = container.Resolve<ShopContainer>();
  _services.shopConfig = container.Resolve<ShopConfig>();
  _services.cards = container.Resolve<Collections::CollectionManager>();
  _services.drops = container.Resolve<IDropChestWindows>();
}

// An empty function leaves the current generator in place, so either one can be replaced alone,
// for instance to force a known stop.
void MGFortune::SetRandom(std::function<float()> angle, std::function<int()> nudge) {
  if (angle) _angle = std::move(angle);
  if (nudge) _nudge = std::move(nudge);
}

// Runs once, whether the first call comes from the engine, PrepareGame or StartGame. _minAngle is
// set nowhere else in these methods, so minRotationsCount must be known by then; a negative count
// is taken as zero.
void MGFortune::Start() {
  if (_started) return;
  _started = true;
  _minAngle = BASE_ANGLE * static_cast<float>(std::max(0, _parts.minRotationsCount));
  _sectorSize = BASE_ANGLE / static_cast<float>(std::max<size_t>(1, _parts.sectors.size()));
}

float MGFortune::WheelAngle() const { return _parts.wheel ? _parts.wheel->Rotation() : 0; }

// ---- the frame ----

void MGFortune::PrepareGame() {
  Start();  // the hub may open the game before the component's first frame
  FillWheel();
  SetGameState(::GameState::ReadyToPlay);
  UpdateView();
}

void MGFortune::FillWheel() {
  if (_parts.wheel) _parts.wheel->SetRotation(0);
  // Matches the rotation of zero just set: half a sector divided by a whole one rounds down to 0.
  _lastTickSector = 0;
  const bool canDrawCard = _services.cards && _services.cards->HasCard();
  _currentRewards = Wheel::FillSectors(_parts.allRewards, static_cast<int>(_parts.sectors.size()), canDrawCard,
                                       [](int count) {
                                         // The picker must answer with an index, so it lists 0 to
                                         // count - 1 and lets GetRandom take one of them.
                                         std::vector<int> indices(static_cast<size_t>(count));
                                         for (int i = 0; i < count; ++i) indices[static_cast<size_t>(i)] = i;
                                         return IEnumerableExtensions::GetRandom(indices);
                                       });
  // Bounded by both lists, so sectors beyond the dealt rewards keep their old view.
  for (size_t i = 0; i < _parts.sectors.size() && i < _currentRewards.size(); ++i) {
    const Reward& r = _currentRewards[i];
    const Sprite* sprite = _services.shopConfig ? _services.shopConfig->GetSprite(r.type, ShopConfig::SpriteType::WHITE)
                                                : nullptr;
    _parts.sectors[i].SetView(sprite, r.count, Wheel::IsFullImage(r.type));
  }
}

void MGFortune::StartGame() {
  Start();
  // Refused before the state changes; otherwise the buttons would be locked with no spin to
  // release them.
  if (_currentRewards.empty()) {
    DDebug::LogError("[MiniGame] [wheel] a spin without sectors");
    return;
  }
  SetGameState(::GameState::IsPlaying);
  UpdateView();
  _rotateTween = RotateWheel();
  // Attached to the returned tween, so it also covers the plain delay that stands in for a missing
  // wheel.
  _rotateTween.OnComplete([this, life = _lifetime.Handle()] {
    if (life) OnCompleteRotate();
  });
  if (_services.analytics) _services.analytics->SendGameWheelStart();
}

Tween MGFortune::RotateWheel() {
  _rotateTween.Kill();
  // Stops other tweens aimed at the wheel too, since they would compete with the spin for the same
  // rotation.
  if (_parts.wheel) _tweens.KillTarget(_parts.wheel->Handle());
  Wheel::SpinSettings settings;
  settings.sectorCount = static_cast<int>(_currentRewards.size());
  settings.minAngle = _minAngle;
  settings.rotationSpeed = _parts.rotationSpeed;
  const Wheel::SpinStop stop = Wheel::StopForAngle(_angle(), settings, _nudge);
  // The prize is settled here, before the wheel turns; the animation just leads to it.
  _currentRewardId = stop.sector;
  DDebug::Log([&] {
    return "[MiniGame] [wheel] spin to " + std::to_string(stop.angle) + ", sector " + std::to_string(stop.sector);
  });
  // Without a wheel node a delay of the same length takes the spin's place, so the prize is still
  // handed out at its end.
  if (!_parts.wheel) return _tweens.DelayedCall(stop.duration, nullptr);
  // A spin always starts from the unturned wheel's frame of reference, so its stop does not depend
  // on where the last spin left the wheel: the wheel is set back by whole turns first.
  Node* wheel = _parts.wheel;
  // fmod keeps the sign: with a base angle of 360, a wheel left at -1000 is set to -280, which
  // looks the same.
  const float from = std::fmod(wheel->Rotation(), BASE_ANGLE);
  wheel->SetRotation(from);
  // The spin turns towards negative angles, hence the minus sign, and the half sector puts the
  // edges midway between sector centres. With sectors of 45 degrees, -20 gives sector 0 and -23
  // gives sector 1. Setting the value here keeps the first update from ticking without a crossing.
  _lastTickSector = static_cast<int>(std::floor((-from + _sectorSize / 2) / _sectorSize));
  Tween t = DORotate(_tweens, *wheel, -stop.angle, stop.duration)
                .SetEase(_parts.animCurve.AsEase())
                .SetTarget(wheel->Handle());
  t.OnUpdate([this, life = _lifetime.Handle()] {
    if (!life || !_parts.wheel) return;
    // One tick for every sector edge that passed the pointer.
    const int sector = static_cast<int>(std::floor((-_parts.wheel->Rotation() + _sectorSize / 2) / _sectorSize));
    // An update that jumps over several edges at once plays a single sound.
    if (sector != _lastTickSector) {
      _lastTickSector = sector;
      PlaySound();
    }
  });
  return t;
}

void MGFortune::OnCompleteRotate() {
  // Dropped first, so that TryExit no longer sees a spin under way while the prize is being shown.
  _rotateTween = {};
  if (_currentRewardId < 0 || _currentRewardId >= static_cast<int>(_currentRewards.size())) return;
  const Reward prize = _currentRewards[static_cast<size_t>(_currentRewardId)];
  DDebug::Log([&] {
    return "[MiniGame] [wheel] prize " + ShopContainer::TypeName(prize.type) + " " + std::to_string(prize.count);
  });
  if (_services.analytics) _services.analytics->SendGameWheelEnd(prize.type, prize.count);
  auto gotReward = [this, life = _lifetime.Handle()](std::shared_ptr<ChestInfo> chest) {
    if (life) OnGotReward(std::move(chest));
  };

  // Cards and chests are booked in the wallet first, because the popup depends on what the wallet
  // made of them. Their popups therefore open with autoConsume false, or the prize would be booked
  // twice.
  if (prize.type == ::CurrencyType::Card && _services.wallet) {
    // The wallet draws the card, or gives one Hint when no card is left to draw.
    const CurrencyConsumeResult result = _services.wallet->AddCurrencyCount(::CurrencyType::Card, prize.count, true);
    if (result.GeneratedCard) {
      OnGetCard(result, [gotReward] { gotReward(nullptr); });
    } else {
      OpenRegularPopup(result.CurrencyType, result.RealCount, false, [gotReward] { gotReward(nullptr); });
    }
    return;
  }
  if (prize.type == ::CurrencyType::Chest && _services.wallet) {
    // Made and slotted here; the popup only shows it, the drop window offers it without a slot.
    const CurrencyConsumeResult result = _services.wallet->AddCurrencyCount(::CurrencyType::Chest, prize.count, true);
    // A chest that was slotted is passed on as null, which sends OnGotReward straight to Continue.
    std::shared_ptr<ChestInfo> unslotted = result.IsConsumed ? nullptr : result.GeneratedChest;
    OpenRegularPopup(::CurrencyType::Chest, 1, false, [gotReward, unslotted] { gotReward(unslotted); });
    return;
  }
  // Here nothing is booked yet: autoConsume is true, which leaves that to the popup, or to the
  // fallback in OpenRegularPopup. A card or chest also ends up here when there is no wallet.
  OpenRegularPopup(prize.type, prize.count, true, [gotReward] { gotReward(nullptr); });
}

void MGFortune::OpenRegularPopup(::CurrencyType type, int count, bool autoConsume, std::function<void()> onGetReward) {
  RewardWindow* popup = _services.windows ? _services.windows->OpenWindow<RewardWindow>() : nullptr;
  if (!popup) {
    // Without a popup the prize is still booked, then the visit goes on.
    if (autoConsume && _services.wallet) _services.wallet->AddCurrencyCount(type, count, true);
    DDebug::LogError("[MiniGame] [wheel] no reward popup");
    if (onGetReward) onGetReward();
    return;
  }
  popup->Initialize(type, count, std::move(onGetReward), autoConsume, kWinTitle, "", false, true);
}

void MGFortune::OnGetCard(const CurrencyConsumeResult& card, std::function<void()> onGetReward) {
  RewardWindow* popup = _services.windows ? _services.windows->OpenWindow<RewardWindow>() : nullptr;
  // With nothing to show, the callback still has to run, since it is what brings the game back to
  // ready.
  if (!popup || !card.GeneratedCard) {
    if (onGetReward) onGetReward();
    return;
  }
  // The wallet has added the card already; these openings only show it.
  std::shared_ptr<Collections::CardInfo> drawn = card.GeneratedCard;
  const Collections::CollectionInfo* collection = drawn->Collection;
  if (!collection && _services.cards) collection = _services.cards->GetCollectionWithCard(*drawn);
  // A new collection is announced first and its card in a second popup, so onGetReward is passed
  // to the second one and the visit goes on after both. The closure keeps the card alive through
  // its shared pointer and captures the window manager instead of this.
  if (card.IsNewCollection && collection) {
    WindowsManager* windows = _services.windows;
    popup->Initialize(
        *collection,
        [windows, drawn, onGetReward] {
          if (RewardWindow* next = windows->OpenWindow<RewardWindow>())
            next->Initialize(*drawn, onGetReward, false, "winscreen_new_card");
          else if (onGetReward)
            onGetReward();
        },
        false, "winscreen_collection_unlocked");
    return;
  }
  popup->Initialize(*drawn, std::move(onGetReward), false, "winscreen_new_card");
}

// Just a chest without a slot takes the detour through the drop window, whose callback then
// continues. If that window is missing, the game goes on with a warning.
void MGFortune::OnGotReward(std::shared_ptr<ChestInfo> unslottedChest) {
  if (unslottedChest) {
    if (_services.drops) {
      _services.drops->OpenDropChestWindow(std::move(unslottedChest), [this, life = _lifetime.Handle()] {
        if (life) Continue();
      });
      return;
    }
    DDebug::LogWarning("[MiniGame] [wheel] a chest found no free slot and no drop window");
  }
  Continue();
}

void MGFortune::Continue() {
  // The same closure serves both ways out: handed to the ads manager, or called directly when
  // there is none. The game is not ready for another spin until it runs.
  auto done = [this, life = _lifetime.Handle()] {
    if (!life) return;
    SetGameState(::GameState::ReadyToPlay);
    UpdateView();
  };
  if (_adsManager)
    _adsManager->ShowInterstitial(InterPlacementOnGameEnd(), done, false);
  else
    done();
}

void MGFortune::StopGame() {
  SetGameState(::GameState::StopPlay);
  UpdateView();
}

void MGFortune::TryExit() {
  // The window closes first; then a spin under way ends at once and its prize is handled as
  // usual, its popup over the screen below. (Ended first, the popup would be the last window and
  // the one that closes, and the player would stay in the window they asked to leave.)
  Sequence close = _services.windows ? _services.windows->CloseLast() : Sequence{};
  // Completing with true is meant to run the completion callback, and so OnCompleteRotate, within
  // this call.
  if (_rotateTween.IsActive()) _rotateTween.Complete(true);
  if (_services.windows) {
    auto closed = [this, life = _lifetime.Handle()] {
      if (!life) return;
      SetGameState(::GameState::ReadyToPlay);
      UpdateView();
    };
    // An inactive close sequence would not complete later, so in that case the state is reset at
    // once. OnClosed below does not wait for the sequence either way.
    if (close.IsActive())
      close.OnComplete(closed);
    else
      closed();
  }
  OnClosed.Invoke();
}

// Buttons are locked during a spin and released when the game is ready; StopPlay leaves them as
// they were.
void MGFortune::UpdateView() {
  AMiniGame::UpdateView();
  if (!_miniGamesManager) return;
  if (_gameState == ::GameState::IsPlaying) _miniGamesManager->SetInteractableButtons(false);
  if (_gameState == ::GameState::ReadyToPlay) _miniGamesManager->SetInteractableButtons(true);
}

void MGFortune::PlaySound() {
  AudioManager::Play(SoundClipMiniGames::Fortune_Tick);
  if (!_parts.pointer) return;
  Node* pointer = _parts.pointer;
  // Ticks can come faster than the 0.12 second return, so the running nod is stopped and the
  // pointer starts again from its full tilt.
  _tweens.KillTarget(pointer->Handle());
  pointer->SetRotation(kPointerNod);
  DORotate(_tweens, *pointer, 0, 0.12f).SetEase(Ease::OutQuad).SetTarget(pointer->Handle());
}

// ---- showing ----

void MGFortune::ShowFast() {
  if (_parts.canvas) _parts.canvas->SetEnabled(true);
}

void MGFortune::HideFast() {
  if (_parts.canvas) _parts.canvas->SetEnabled(false);
}

Tween MGFortune::Show() {
  Sequence s = _tweens.CreateSequence();
  // The canvas is switched by a callback inside the sequence, so a caller can chain this with
  // other animations and the change happens when its turn comes.
  s.AppendCallback([this, life = _lifetime.Handle()] {
    if (life) ShowFast();
  });
  return s;
}

Tween MGFortune::Hide() {
  Sequence s = _tweens.CreateSequence();
  s.AppendCallback([this, life = _lifetime.Handle()] {
    if (life) HideFast();
  });
  return s;
}
