#pragma once
// One stored setting as an object: its key, its default, a cached copy of the value, lazy or
// immediate loading, and an update event raised after each Set. Reads after the first come from
// the cache; every Set writes through to the store at once.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/ConcurrentEvent.h"
#include "engine/core/DateTime.h"

namespace Tools {

template <typename T>
class PrefsValue {
 public:
  virtual ~PrefsValue() = default;
  PrefsValue(const PrefsValue&) = delete;
  PrefsValue& operator=(const PrefsValue&) = delete;

  const std::string Key;

  const T& Value() {
    if (!_inited) {
      _value = Load(_defaultValue);
      _inited = true;
    }
    return _value;
  }

  // Writes even when the value did not change. The result tells whether the store kept it;
  // the cached value and the event follow the call either way, as the game asked for it.
  bool Set(T value, bool isSilent = false) {
    _value = std::move(value);
    _inited = true;
    const bool saved = Save();
    if (!isSilent) OnUpdateEvent.Invoke(_value);
    return saved;
  }

  // Listeners may be added and removed from any thread, also while Set raises the event on the
  // main thread: a raise keeps the listeners it calls alive and skips the ones removed meanwhile.
  [[nodiscard]] engine::Subscription OnUpdate(std::function<void(const T&)> handler) {
    return OnUpdateEvent.Subscribe(std::move(handler));
  }

  bool IsLoaded() const { return _inited; }

 protected:
  PrefsValue(std::string key, T defaultValue) : Key(std::move(key)), _defaultValue(std::move(defaultValue)) {}
  // Called by each typed form's constructor: virtual calls do not reach it from ours.
  void LoadUnlessLazy(bool isLazy) {
    if (!isLazy) {
      _value = Load(_defaultValue);
      _inited = true;
    }
  }
  const T& CachedValue() const { return _value; }

  virtual bool Save() = 0;
  virtual T Load(const T& defaultValue) = 0;

 private:
  bool _inited = false;
  T _defaultValue;
  T _value{};
  engine::ConcurrentEvent<const T&> OnUpdateEvent;
};

class PrefsInt : public PrefsValue<int32_t> {
 public:
  explicit PrefsInt(std::string key, bool isLazy = false, int32_t defaultValue = 0);
  PrefsInt& operator++();
  PrefsInt& operator+(int32_t n);
  PrefsInt& operator-(int32_t n);
  operator int32_t() { return Value(); }

 protected:
  bool Save() override;
  int32_t Load(const int32_t& defaultValue) override;
};

class PrefsBool : public PrefsValue<bool> {
 public:
  explicit PrefsBool(std::string key, bool isLazy = false, bool defaultValue = false);

 protected:
  bool Save() override;
  bool Load(const bool& defaultValue) override;
};

class PrefsString : public PrefsValue<std::string> {
 public:
  explicit PrefsString(std::string key, bool isLazy = false, std::string defaultValue = {});

 protected:
  bool Save() override;
  std::string Load(const std::string& defaultValue) override;
};

class PrefsDateTime : public PrefsValue<engine::DateTime> {
 public:
  explicit PrefsDateTime(std::string key, bool isLazy = false,
                         engine::DateTime defaultValue = engine::DateTime::MinValue());

 protected:
  bool Save() override;
  engine::DateTime Load(const engine::DateTime& defaultValue) override;
};

}  // namespace Tools
