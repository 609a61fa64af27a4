// Main-thread costs of the collections: the cache file image of 200 collections of 20 cards with
// the player's state in it (the encode that every change of a count runs), and the merge and sort
// of a newer server copy of that size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/data/files/Serializer.h"
#include "rewards/collections/CollectionsContainer.h"

namespace {

using Collections::CardInfo;
using Collections::CollectionInfo;
using Collections::CollectionsContainer;

// 200 collections of 20 cards; half the cards owned, every tenth with two open gifts.
std::unique_ptr<CollectionsContainer> Big(int64_t stamp) {
  auto container = std::make_unique<CollectionsContainer>();
  for (int c = 0; c < 200; ++c) {
    auto collection = std::make_shared<CollectionInfo>();
    collection->Key = "collection_" + std::to_string(c);
    collection->Priority = (c * 7919) % 200;
    collection->LastUpdated = stamp;
    collection->HasCards = collection->HasRewards = true;
    collection->Rewards[0] = CollectionInfo::Reward(CurrencyType::Coin, 5);
    collection->_colorCardBorderString = "#FFC676";
    collection->_localizationTitle = collection->Key + "_title";
    for (int k = 0; k < 20; ++k) {
      auto card = std::make_shared<CardInfo>();
      card->Key = collection->Key + "_" + std::to_string(k);
      card->LastUpdated = stamp;
      card->_localizationTitle = card->Key + "_title";
      card->Count = k % 2;
      if (k % 10 == 0) card->Transactions = {"gift-" + card->Key + "-a", "gift-" + card->Key + "-b"};
      collection->Cards.push_back(std::move(card));
    }
    container->Collections.push_back(std::move(collection));
  }
  container->Init();
  return container;
}

void BM_EncodeCache(benchmark::State& state) {
  auto container = Big(1);
  std::vector<uint8_t> bytes;
  std::string error;
  for (auto _ : state) {
    Serializer::Encode(DataFiles::ObjectView<CollectionsContainer>{container.get()}, bytes, error);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_EncodeCache)->Unit(benchmark::kMicrosecond);

void BM_MergeAndSort(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto local = Big(1);
    auto fresh = Big(2);
    state.ResumeTiming();
    local->Merge(fresh.get());
    benchmark::DoNotOptimize(local->Collections.data());
  }
}
BENCHMARK(BM_MergeAndSort)->Unit(benchmark::kMicrosecond);

}  // namespace
