#pragma once
// The collection tile and the card tile: a card-shaped picture frame in the collection's colours,
// its title, and for a collection its progress out of nine, for a card its copies. Both build their
// parts themselves under the node they are added to, so the page, the card windows and the reward
// popup place them where they like. Pictures come through the collection service's icon loader;
// the texture a tile shows is its own and goes with the tile.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "remote/server/RemoteLoaderTexture.h"
#include "rewards/collections/CardInfo.h"

namespace Collections {

class CollectionManager;

// Colours of locked and not-owned tiles.
struct CollectionScriptableObject {
  engine::Color32 BlockedTitleColor{198, 199, 220, 255};
  engine::Color32 BlockedShadowColor{210, 219, 230, 255};
  engine::Color32 BlockedBgColor{234, 241, 248, 255};
  engine::Color32 BlockedFgColor{247, 249, 252, 255};
  engine::Color32 BlockedProgressBgColor{215, 224, 236, 255};
  engine::Color32 BlockedProgressTextColor{134, 145, 165, 255};
  engine::Color32 ProgressTextColor{255, 255, 255, 255};
};

// What a card tile's tap opens (the page's layer: the detail or the request window).
class ICardTileActions {
 public:
  virtual ~ICardTileActions() = default;
  virtual void OpenCard(const std::shared_ptr<CardInfo>& card) = 0;
};

// What every tile needs from outside.
struct TileServices {
  CollectionManager* collections = nullptr;
  const engine::SpriteLibrary* sprites = nullptr;
  ICardTileActions* actions = nullptr;
  const CollectionScriptableObject* config = nullptr;
};

// The drawn parts both tiles share.
struct TileParts {
  engine::Image* shadow = nullptr;
  engine::Image* background = nullptr;
  engine::Image* foreground = nullptr;
  engine::Image* placeholder = nullptr;  // the empty face of a card not owned
  engine::Image* picture = nullptr;
  engine::Node* noticePanel = nullptr;
  engine::Image* noticePanelBg = nullptr;
  engine::Label* title = nullptr;
  engine::Label* spinner = nullptr;
  engine::Button* button = nullptr;
};

class CollectionItemView : public engine::Component {
 public:
  enum class WhereUsing : int { CollectionPage = 0, RewardWindow = 1 };
  static constexpr int CARDS_COUNT = 9;

  explicit CollectionItemView(WhereUsing whereUsing) : _whereUsing(whereUsing) {}
  void Setup(const TileServices& services);
  void SetView(const std::shared_ptr<CollectionInfo>& collection, std::function<void()> onClick,
               std::function<void()> onEmptyClick);
  void UpdateView();
  void UpdateIcon();
  void OnClick();
  void Dispose();
  // The tile's own parts may be gone already: only its state goes (a late picture finds it ended).
  void OnDestroy() override {
    _requests.reset();
    _click.Unsubscribe();
    _currentTexture.reset();
  }

  // For the page's tests and the screenshots.
  const TileParts& Parts() const { return _parts; }
  engine::Label* ProgressText() const { return _progressText; }
  engine::Image* ProgressFill() const { return _progressFill; }
  engine::Node* LockIcon() const { return _lockIcon; }
  const std::shared_ptr<CollectionInfo>& Collection() const { return _collectionInfo; }
  bool HasPicture() const { return _currentTexture != nullptr; }

 private:
  void Build();
  void ApplyIcon(const Server::TexturePtr& texture);

  WhereUsing _whereUsing;
  TileServices _services;
  TileParts _parts;
  engine::Image* _progressBg = nullptr;
  engine::Image* _progressFill = nullptr;
  engine::Label* _progressText = nullptr;
  engine::Node* _lockIcon = nullptr;
  std::shared_ptr<CollectionInfo> _collectionInfo;
  std::function<void()> _onClick, _onEmptyClick;
  Server::TexturePtr _currentTexture;
  engine::Sprite _pictureSprite;
  engine::Subscription _click;
  std::unique_ptr<engine::Lifetime> _requests;  // ends a pending picture's delivery when the tile moves on
};

class CardItemView : public engine::Component {
 public:
  enum class WhereUsing : int { CardPage = 0, RewardWindow = 1, CardDetailWindow = 2 };

  explicit CardItemView(WhereUsing whereUsing) : _whereUsing(whereUsing) {}
  void Setup(const TileServices& services);
  void SetView(const std::shared_ptr<CardInfo>& card);
  void UpdateView();
  void UpdateIcon();
  void OnClick();
  void Dispose();
  void OnDestroy() override {
    _requests.reset();
    _click.Unsubscribe();
    _countChanged.Unsubscribe();
    _texture.reset();
  }

  const TileParts& Parts() const { return _parts; }
  engine::Node* Counter() const { return _counterBg; }
  engine::Label* CounterText() const { return _counterText; }
  const std::shared_ptr<CardInfo>& Card() const { return _cardInfo; }
  bool HasPicture() const { return _texture != nullptr; }

 private:
  void Build();
  void ApplyIcon(const Server::TexturePtr& texture);

  WhereUsing _whereUsing;
  TileServices _services;
  TileParts _parts;
  engine::Node* _counterBg = nullptr;
  engine::Image* _counterImage = nullptr;
  engine::Label* _counterText = nullptr;
  std::shared_ptr<CardInfo> _cardInfo;
  Server::TexturePtr _texture;
  engine::Sprite _pictureSprite;
  engine::Subscription _click;
  engine::Subscription _countChanged;
  std::unique_ptr<engine::Lifetime> _requests;
};

}  // namespace Collections
