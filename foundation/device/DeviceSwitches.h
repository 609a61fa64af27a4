#pragma once
// Where the player's device switches are kept: sound, music and vibration are the local values of
// the remote keys "sound_default", "music_default" and "vibro_default". The remote configuration
// owns that storage and sits above this layer, so it plugs itself in here (SetStore) at start-up;
// until then reads give the built-in default (on) and writes are dropped.
#include <string_view>

enum class DeviceSwitch { Sound, Music, Vibration };

class IDeviceSwitchStore {
 public:
  virtual ~IDeviceSwitchStore() = default;
  virtual bool GetLocalBool(DeviceSwitch which) = 0;
  virtual void SetLocalBool(DeviceSwitch which, bool value) = 0;
};

// The store over the remote configuration's static facade, without this layer knowing it: the
// composition root writes RemoteSwitchStore<RemoteConfigManager, RemoteKey> and hands it to SetStore.
template <class RemoteConfig, class Key>
class RemoteSwitchStore final : public IDeviceSwitchStore {
 public:
  bool GetLocalBool(DeviceSwitch which) override { return RemoteConfig::GetLocalBool(KeyOf(which)); }
  void SetLocalBool(DeviceSwitch which, bool value) override {
    RemoteConfig::SetLocalBool(KeyOf(which), value);
  }

 private:
  static Key KeyOf(DeviceSwitch which) {
    switch (which) {
      case DeviceSwitch::Sound:
        return Key::sound_default;
      case DeviceSwitch::Music:
        return Key::music_default;
      case DeviceSwitch::Vibration:
        break;
    }
    return Key::vibro_default;
  }
};

class DeviceSwitches {
 public:
  // The remote key behind a switch.
  static std::string_view KeyName(DeviceSwitch which);
  static constexpr bool DefaultValue = true;

  // The store lives as long as it is set; pass null before it ends.
  static void SetStore(IDeviceSwitchStore* store) { _store = store; }
  static IDeviceSwitchStore* Store() { return _store; }

  static bool GetLocalBool(DeviceSwitch which) { return _store ? _store->GetLocalBool(which) : DefaultValue; }
  static void SetLocalBool(DeviceSwitch which, bool value) {
    if (_store) _store->SetLocalBool(which, value);
  }

 private:
  static inline IDeviceSwitchStore* _store = nullptr;
};
