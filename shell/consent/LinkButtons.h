#pragma once
// Two link parts for buttons: SupportButton sends the support e-mail; OpenUrl opens its address
// through the system's URL opener, either one given in the template or one of the game's own
// ("terms", "privacy") from the AppLinks bound in the scene's container.
#include <string>

#include "engine/app/UrlOpener.h"
#include "engine/ui/Button.h"
#include "shell/consent/AppLinks.h"
#include "shell/consent/Support.h"
#include "shell/windows/DiContainer.h"

class SupportButton : public engine::Component {
 public:
  void Start() override {
    if (auto* button = GetNode().GetComponent<engine::Button>())
      _click = button->OnClick.Subscribe([] { Support::SendEmail(); });
  }

 private:
  engine::Subscription _click;
};

class OpenUrl : public engine::Component, public Windows::IAutoinjectable {
 public:
  OpenUrl(std::string url, std::string link) : url(std::move(url)), _link(std::move(link)) {}
  void Inject(const Windows::DiContainer& container) override {
    const AppLinks* links = container.Resolve<AppLinks>();
    if (!links) return;
    if (_link == "terms") url = links->termsUrl;
    if (_link == "privacy") url = links->privacyUrl;
  }
  void Start() override {
    if (auto* button = GetNode().GetComponent<engine::Button>())
      _click = button->OnClick.Subscribe([this] {
        if (!url.empty()) engine::Url::Open(url);
      });
  }
  std::string url;

 private:
  std::string _link;
  engine::Subscription _click;
};
