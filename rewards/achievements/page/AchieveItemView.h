#pragma once
// One achievement on the Achievements tab: its icon for the reached level, title, level badge,
// subtitle, the colours of that level and one bar per level with the milestone chapter's number.
// Items come from a pool kept under the list's content.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Node.h"
#include "rewards/achievements/AchievementManager.h"

// The layout of one bar.
struct AchieveProgressView {
  engine::Label* SliderText = nullptr;
  engine::Image* Slider = nullptr;  // filled horizontally
};

class AchieveItemView : public engine::Component {
 public:
  static constexpr float Height = 300;

  // The services the item reads (the page's).
  struct Services {
    AchievementManager* achievementManager = nullptr;
    const AchieveConfig* achieveConfig = nullptr;
    const engine::SpriteLibrary* sprites = nullptr;  // the standard shapes and the renderer
  };

  // Builds the item's parts under its node.
  void Setup(const Services& services);
  void SetView(std::shared_ptr<AchievementInfo> record);
  void UpdateView();
  void OnIconLoaded(Server::TexturePtr texture);
  // Cancels the icon load, frees the owned texture, hides the icon.
  void Dispose();
  // Its load is cancelled when it goes with its node.
  void OnDestroy() override;

  // ---- for tests and screenshots ----
  const AchievementInfo* Record() const { return _achievementInfo.get(); }
  engine::Image* Icon() const { return _icon; }
  engine::Node* NotLoadedIcon() const { return _notLoadedIcon; }
  engine::Node* LevelView() const { return _levelView; }
  engine::Label* Title() const { return _title; }
  engine::Label* Subtitle() const { return _subtitle; }
  engine::Label* BadgeText() const { return _badgeText; }
  const std::array<AchieveProgressView, 3>& ProgressViews() const { return _progressViews; }
  const std::vector<engine::Graphic*>& ColorGroupLigth() const { return _colorGroupLigth; }
  const std::vector<engine::Graphic*>& ColorGroupMedium() const { return _colorGroupMedium; }
  const std::vector<engine::Graphic*>& ColorGroupHeavy() const { return _colorGroupHeavy; }
  const Server::TexturePtr& LoadedTexture() const { return _loadedTexture; }
  // The texture the icon shows now (the owned one or the undefined picture).
  const Server::TexturePtr& ShownTexture() const { return _shownTexture; }

 private:
  Services _s;
  engine::Image* _icon = nullptr;
  engine::Node* _notLoadedIcon = nullptr;
  engine::Node* _levelView = nullptr;
  engine::Label* _title = nullptr;
  engine::Label* _subtitle = nullptr;
  engine::Label* _badgeText = nullptr;
  std::array<AchieveProgressView, 3> _progressViews{};
  std::vector<engine::Graphic*> _colorGroupLigth, _colorGroupMedium, _colorGroupHeavy;
  std::shared_ptr<AchievementInfo> _achievementInfo;
  Server::TexturePtr _loadedTexture;
  Server::TexturePtr _shownTexture;
  engine::Sprite _iconSprite;
  // Answers for an earlier request find it ended.
  std::unique_ptr<engine::Lifetime> _request;

 public:
  // The items of the page: made from the factory (under the content), kept for reuse. Spawned
  // item i sits at sibling index i + 2 of the content: its first two children are the page's own.
  class Pool {
   public:
    static constexpr int InitialSize = 3;
    using Factory = std::function<AchieveItemView*()>;
    explicit Pool(Factory factory);
    AchieveItemView* Spawn();
    void Despawn(AchieveItemView* item);
    void OnSpawned(AchieveItemView* item);
    void OnDespawned(AchieveItemView* item);
    const std::vector<AchieveItemView*>& List() const { return _list; }
    size_t Made() const { return _made; }

   private:
    Factory _factory;
    std::vector<AchieveItemView*> _list;
    std::vector<AchieveItemView*> _free;
    size_t _made = 0;
  };
};
