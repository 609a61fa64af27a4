#pragma once
#include <map>
#include <vector>

#include "foundation/device/DeviceSwitches.h"

// Switch storage in memory that remembers every write.
class FakeSwitchStore final : public IDeviceSwitchStore {
 public:
  std::map<DeviceSwitch, bool> Values;
  std::vector<std::pair<DeviceSwitch, bool>> Writes;

  bool GetLocalBool(DeviceSwitch which) override {
    auto it = Values.find(which);
    return it == Values.end() ? DeviceSwitches::DefaultValue : it->second;
  }
  void SetLocalBool(DeviceSwitch which, bool value) override {
    Values[which] = value;
    Writes.emplace_back(which, value);
  }
};

// Installs a store for one test and takes it out again.
struct ScopedSwitchStore {
  FakeSwitchStore Store;
  ScopedSwitchStore() { DeviceSwitches::SetStore(&Store); }
  ~ScopedSwitchStore() { DeviceSwitches::SetStore(nullptr); }
};
