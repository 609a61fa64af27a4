#pragma once
// What the rules of a level use of the screens and services around them. The level controller,
// the star views and the window manager implement these.
#include "puzzle/view/BoardInteractions.h"

// The level controller as the rules see it: its nested input lock and the level's stars.
class IGameplayHost : public IGameInteractions {
 public:
  virtual void AddStars(int count) = 0;
  virtual int GetStars() const = 0;
  // The loss sequence of the level has begun.
  virtual bool GameOverNow() const = 0;
};

// The star counter of MatchingWithoutTimer.
class IStarsView {
 public:
  virtual ~IStarsView() = default;
  virtual void UpdateCount(int stars) = 0;
};

// Stars, timer and multiplier of MatchingWithTimer.
class IStarsWithTimer {
 public:
  virtual ~IStarsWithTimer() = default;
  virtual int MaxMultiplier() const = 0;
  virtual float MultiplierDeltaTimeout() const = 0;
  virtual void UpdateMultiplier(int multiplier, bool force) = 0;
  virtual void UpdateStarsCount(int stars) = 0;
};

// The windows: whether the pause window may open now (consent accepted, no pause or interstitial
// window open, no advertisement on screen) and opening it over everything else.
class IWindowsManager {
 public:
  virtual ~IWindowsManager() = default;
  virtual bool CanOpenPauseWindow() const = 0;
  // Closes every window at once, opens the pause window and initialises it.
  virtual void OpenPauseWindow() = 0;
};
