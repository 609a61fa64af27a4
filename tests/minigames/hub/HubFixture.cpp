/*
 * Builds the scene a hub test plays in: a progress store in a temporary folder, a node tree under
 * a 1080 by 1920 canvas, two recording games, and a host that is given its parts, wallet and games
 * in turn. Setup is not called on the host here, so a test can arrange its clock or stored values
 * first.
 */
#include "tests/minigames/hub/HubFixture.h"

namespace hub_test {

HubFixture::HubFixture() : files(folder.path.string(), (folder.path / "shipped").string()) {
  files.Initialize();
  progress = std::make_unique<ProgressManager>(files, nullptr);
  progress->SetChapterManager(chapters);
  progress->Initialize();
  engine::Node* root = ui.CreateRoot("Window");
  root->AddComponent<engine::Canvas>()->ApplyScreen(1080, 1920);
  engine::Node* games = root->CreateChild("Games");
  lottery = games->CreateChild("Lottery")->AddComponent<RecordingGame>(tweens, MiniGameType::Lottery, CurrencyType::Loto, log);
  slot = games->CreateChild("Slot")->AddComponent<RecordingGame>(tweens, MiniGameType::Slot, CurrencyType::Slot, log);
  engine::Node* play = root->CreateChild("Play");
  parts.playButton = play->AddComponent<engine::Button>();
  parts.playButtonText = play->CreateChild("Text")->AddComponent<engine::Label>();
  parts.playButtonTickets = play->CreateChild("Tickets");
  parts.ticketsPlayCountText = parts.playButtonTickets->AddComponent<engine::Label>();
  parts.playButtonFreePlay = play->CreateChild("FreePlay");
  parts.freePlayCountText = parts.playButtonFreePlay->AddComponent<engine::Label>();
  parts.menuButton = root->CreateChild("Close")->AddComponent<engine::Button>();
  host = root->AddComponent<MiniGamesManager>(tweens);
  host->SetParts(parts);
  MiniGamesManager::Services services;
  services.wallet = &wallet;
  host->SetServices(services);
  host->SetGames({lottery, slot});
  // `done` runs before this returns, so one press carries through to the game's start. A test that
  // needs the interstitial to stay open replaces this callback.
  host->ShowInterstitial = [this](Placement p, std::function<void()> done) {
    interstitials.push_back(p);
    done();
  };
  host->OpenStore = [this](const std::string& placement) { stores.push_back(placement); };
}

// Tweens are killed in the body, while the nodes they may act on still exist; the members are
// destroyed only after it.
HubFixture::~HubFixture() { tweens.KillAll(); }

void HubFixture::CompleteLevels(int count) {
  for (int level = 0; level < count; ++level) progress->SetLevelInfo(level, 3, true, false, false, 1, 1, 0, 0);
}

}  // namespace hub_test
