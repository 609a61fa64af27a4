#pragma once
// The reward popup in the gallery: the game's own window from its shipped template, under a
// window manager of its own above the gallery page, opened with sample rewards in each of its
// view kinds. Nothing is booked: the popup is opened without a wallet.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SignalBus.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"

class RewardWindow;

namespace gallery {

// The view kinds the gallery opens, in the order its buttons show them.
enum class RewardKind { Regular, List, Block, Theme };
inline constexpr RewardKind kRewardKinds[] = {RewardKind::Regular, RewardKind::List, RewardKind::Block,
                                              RewardKind::Theme};
const char* RewardKindName(RewardKind kind);
// "regular", "list", "block" or "theme"; false for any other name.
bool RewardKindByName(std::string_view name, RewardKind& out);

class RewardGallery {
 public:
  RewardGallery(engine::UiSystem& ui, engine::TweenManager& tweens, engine::SpriteLibrary& sprites,
                engine::TemplateLibrary& templates, engine::ComponentRegistry& registry, int width, int height,
                bool tablet);
  ~RewardGallery();
  RewardGallery(const RewardGallery&) = delete;
  RewardGallery& operator=(const RewardGallery&) = delete;

  // Closes a popup still open and opens one with this kind's sample; false (and `error`) when the
  // popup or that view could not be built.
  bool Show(RewardKind kind, std::string& error);
  // The popup in front, or null.
  RewardWindow* Front() const;
  // The back button's frame step (the popup's back key closes it).
  void Tick();
  // The pictures the popup's template and icons use: the currency icons, the sparkles and the
  // mini-game row's wheel, slot, ticket and memo.
  static std::vector<char32_t> AtlasCodePoints();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace gallery
