#pragma once
// What the home page asks of the views other screens place on it: the two milestone-chest buttons
// and the row of mini-game buttons refresh themselves, and the row's starter learns what a tap
// on one of its buttons does and on which screen it is.
#include <functional>

// How a mini game was opened.
enum class GameType : int { Regular = 0, FromWin = 1, Force = 2 };

class IRefreshableView {
 public:
  virtual ~IRefreshableView() = default;
  virtual void UpdateView() = 0;
};

class IMiniGamesStarter {
 public:
  virtual ~IMiniGamesStarter() = default;
  virtual void Initialize(std::function<void()> onClick, GameType gameType) = 0;
};
