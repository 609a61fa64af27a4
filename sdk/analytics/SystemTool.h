#pragma once
// The maker's system-tool plugin (com.corvanta.SystemTool). On the desktop its instance id is
// derived from the device profile of the run: the same profile gives the same id, another
// profile another one. The id identifies the device: never write it to logs.
#include <string>

#include "engine/device/DeviceProfile.h"

namespace sdk {

class SystemTool {
 public:
  static constexpr const char* ClassName = "com.corvanta.SystemTool";
  // "GetInstanceId": 32 lowercase hexadecimal digits in groups of 8-4-4-4-12.
  static std::string GetInstanceId(const engine::DeviceProfile& profile);
  static std::string GetInstanceId() { return GetInstanceId(engine::DeviceProfile::Current()); }
};

}  // namespace sdk
