#pragma once
// A random source that answers from a script first, then from a seeded source.
#include <deque>

#include "puzzle/levels/RandomSource.h"

class ScriptedRandom final : public IRandomSource {
 public:
  explicit ScriptedRandom(std::deque<int32_t> script, uint64_t seed = 1)
      : _script(std::move(script)), _rest(seed) {}
  int32_t Range(int32_t minInclusive, int32_t maxInclusive) override {
    if (!_script.empty()) {
      int32_t value = _script.front();
      _script.pop_front();
      return value;
    }
    return _rest.Range(minInclusive, maxInclusive);
  }

 private:
  std::deque<int32_t> _script;
  SeededRandomSource _rest;
};
