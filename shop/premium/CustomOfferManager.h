#pragma once
// The premium offer: the remote terms in force ("custom_offer"), the design's window template
// (a JSON template file of ours in the data folder's "PremiumOffers", copied there from the
// built-in designs at start-up), the rule of when it shows on the home page (at launch and at
// each new analytics session), the grant of a purchase, and the success window after the offer's
// window has closed. The store asks it for the offer's product and hands it completed purchases.
// Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/core/SignalBus.h"
#include "engine/ui/Template.h"
#include "shop/premium/CustomOfferInfo.h"
#include "shop/store/StoreManager.h"

class AnalyticsController;
class IFileManager;
class ShopConfig;
class ShopContainer;
class WindowsManager;
namespace Windows::Custom {
class CustomOfferWindow;
}

namespace PremiumOffer {

class CustomOfferManager final : public Shop::ICustomOfferProducts {
 public:
  static constexpr const char* WindowKey = "PremiumOfferWindow";
  static constexpr double ShowDelaySeconds = 2.0;
  static constexpr size_t MaxDesignBytes = 256 * 1024;

  struct Deps {
    const IFileManager& files;
    engine::RoutineHost& routines;
    ShopContainer& wallet;
    engine::SignalBus& signals;
    AnalyticsController* analytics = nullptr;  // its new sessions show the offer again
    // Consent, the home page and the analytics session; the game's own by default.
    std::function<bool()> consentGiven;
    std::function<bool()> onHomeScreen;
    std::function<int()> sessionNumber;
  };

  explicit CustomOfferManager(Deps deps);
  ~CustomOfferManager() override;

  // Reads the offer, listens to the remote saves, the launch, new sessions.
  void Initialize();
  void Dispose();
  // By the menu scene as it starts and ends; the config gives the success window its picture.
  void SetWindowsManager(WindowsManager* windows);
  WindowsManager* GetWindowsManager() const { return _windows; }
  void SetShopConfig(const ShopConfig* config) { _config = config; }

  // Reads "custom_offer" again; only a change of the identity replaces the offer in force.
  void UpdateView();
  // Loads the design of the offer in force (deferred while its window is open).
  void CacheAssetBundle();
  void TryShowCustom(bool force);
  void AfterCloseWindow();

  bool IsNeedToShow() const;
  bool IsBought() const;
  static int LastSessionShown();
  static int ShownCount();
  static std::string LastCustomOfferDesign();

  const std::optional<CustomOfferInfo>& Offer() const { return _customOfferInfo; }
  bool HasDesign() const { return _design.has_value(); }
  const std::string& LoadedDesign() const { return _loadedDesign; }
  Windows::Custom::CustomOfferWindow* WindowInstance() const;
  bool IsShowPending() const { return _showRoutine.IsRunning(); }

  // Shop::ICustomOfferProducts
  std::string InAppId() const override;
  double DefaultPrice() const override;
  bool IsCustomOfferProduct(const std::string& productId) const override;
  bool GrantPurchase(const std::string& productId) override;

  // The design text as a window template: the file's "Phone" or "Tablet" template (a file with
  // neither is the template itself); nothing for an empty, oversized or unreadable file.
  static std::optional<engine::TemplateData> ParseDesign(const std::string& designId, const std::string& text,
                                                         bool tablet, std::string& error);

 private:
  engine::Routine ShowRoutine(bool force);
  bool FirstChecks(bool force) const;
  void Show();
  void DestroyWindow();

  Deps _d;
  WindowsManager* _windows = nullptr;
  const ShopConfig* _config = nullptr;
  std::optional<CustomOfferInfo> _customOfferInfo;
  std::optional<CustomOfferInfo> _buyingOfferInfo;
  std::string _loadedDesign;
  std::optional<engine::TemplateData> _design;
  Windows::Custom::CustomOfferWindow* _window = nullptr;
  engine::LifetimeHandle _windowLife;
  bool _isNeedRecacheDesignAfterCloseWindow = false;
  engine::RoutineHandle _showRoutine;
  engine::Subscription _remoteSaved, _launched, _newSession;
  engine::Lifetime _life;
};

}  // namespace PremiumOffer
