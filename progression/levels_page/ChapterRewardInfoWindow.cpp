/*
 * Fills a small popup with a reward's icon, its count and a line naming the levels that earn it.
 * InitializePart and InitializeChapter both pass through SetReward and differ only in the text
 * they translate and the range they put in it. A text part or icon that is not linked is skipped,
 * so a window with fewer parts still works. The template registration at the end links those
 * parts, and Inject supplies the services.
 */
#include "progression/levels_page/ChapterRewardInfoWindow.h"

#include <string>
#include <type_traits>

#include "engine/core/CompositeFormat.h"
#include "foundation/localization/LocalizationManager.h"
#include "progression/chapters/ChapterManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shop/config/ShopConfig.h"

using engine::Node;

void ChapterRewardInfoWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _chapterManager = container.Resolve<ChapterManager>();
  _shopConfig = container.Resolve<ShopConfig>();
  _analytics = container.Resolve<AnalyticsController>();
}

// Without a shop config the icon is set to null, so the picture of a reward shown earlier does not
// stay beside the new count.
void ChapterRewardInfoWindow::SetReward(CurrencyType currencyType, int32_t rewardCount) {
  if (_parts._rewardIcon)
    _parts._rewardIcon->SetSprite(
        _shopConfig ? _shopConfig->GetSprite(currencyType, ShopConfig::SpriteType::DARK) : nullptr);
  if (_parts._counterText) _parts._counterText->SetText(engine::Format("x{0}", rewardCount));
}

// Turns a 0-based index into the numbers players see: startLevel 4 gives 5 and 8.
std::string ChapterRewardInfoWindow::PartDescription(const std::string& text, int32_t startLevel) {
  return engine::Format(text, startLevel + 1, startLevel + 4);
}

void ChapterRewardInfoWindow::InitializePart(CurrencyType currencyType, int32_t rewardCount,
                                             int32_t startLevel) {
  // Clears the chapter an earlier InitializeChapter left, so Chapter() does not report it for a
  // block.
  _chapter = -1;
  SetReward(currencyType, rewardCount);
  if (_parts._descriptionText)
    _parts._descriptionText->SetText(
        PartDescription(Localization::LocalizationManager::TranslateKey(PartDescriptionKey), startLevel));
}

// With 20 levels to a chapter, chapter 0 gives 1 and 20, and chapter 2 gives 41 and 60.
std::string ChapterRewardInfoWindow::ChapterDescription(const std::string& text, int32_t chapter) {
  constexpr int32_t levelsInChapter = 20;
  return engine::Format(text, chapter * levelsInChapter + 1, chapter * levelsInChapter + levelsInChapter);
}

void ChapterRewardInfoWindow::InitializeChapter(CurrencyType currencyType, int32_t rewardCount, int32_t chapter) {
  _chapter = chapter;
  SetReward(currencyType, rewardCount);
  if (!_parts._descriptionText) return;
  const std::string text = Localization::LocalizationManager::TranslateKey(ChapterDescriptionKey);
  // With no chapter given (-1) the translated text is shown unfilled; filling it would print the
  // range -19 to 0.
  _parts._descriptionText->SetText(chapter >= 0 ? ChapterDescription(text, chapter) : text);
}

void ChapterRewardInfoWindow::OnStartShow() {
  if (_analytics) _analytics->TutorialPopupShow(Placement);
}

void ChapterRewardInfoWindow::RegisterTemplateComponent(engine::ComponentRegistry& registry,
                                                        engine::TweenManager& tweens) {
  using engine::TemplateBuild;
  using json = nlohmann::json;
  ShellTemplates::RegisterWindow<ChapterRewardInfoWindow>(
      registry, WindowName, tweens,
      [](ChapterRewardInfoWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        if (!ShellTemplates::ReadSlideFields(w, n, j, b, e)) return false;
        ChapterRewardInfoWindow* window = &w;
        // The component type comes from the member pointer, so &Parts::_rewardIcon links an
        // engine::Image. Parts{} is a temporary, which makes the expression a reference type; the
        // reference has to go before the pointer can be removed.
        auto part = [&](const char* key, auto field, const char* what) {
          using T = std::remove_pointer_t<std::remove_reference_t<decltype(Parts{}.*field)>>;
          return ShellTemplates::LinkComponent<T>(
              n, j, key, b, what,
              [window, field](T* c) {
                // Parts can only be replaced whole, so the current set is copied, one member
                // changed and the copy stored; the links made before it survive.
                Parts p = window->GetParts();
                p.*field = c;
                window->SetParts(p);
              },
              e);
        };
        return part("counterText", &Parts::_counterText, "label") &&
               part("rewardIcon", &Parts::_rewardIcon, "image") &&
               part("descriptionText", &Parts::_descriptionText, "label");
      });
}
