#pragma once
// The game's only door to remote configuration: a built-in default for every RemoteKey, one
// fetch and activation per launch, typed reads that validate and fall back to the default, and
// local overrides under "remote_" + key name that win for the GetLocal* reads.
//
// A static facade, as the rest of the game expects, over one instance and injectable services:
// Configure (or InstallDesktopServices) before Initialize; tests call ResetForTests in between.
// Main thread only.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Event.h"
#include "remote/config/RemoteConfigHost.h"
#include "remote/config/RemoteJson.h"
#include "remote/config/RemoteKey.h"
#include "sdk/remote_config/ConfigValue.h"
#include "sdk/remote_config/RemoteConfigService.h"

namespace sdk {
class ICrashReporter;
}

// How a key is read (the readers' types; the default may be of another type, see the table).
enum class RemoteValueType { Int, Switch, Real, Text, Json, IntAsText, IntAsReal };

// Value records that GetClass fills with zeros instead of the default text when parsing fails.
// Owners specialise this for such types (the share-reward record).
template <typename T>
struct IsRemoteValueRecord : std::false_type {};

template <typename T>
using RemoteClassResult = std::conditional_t<IsRemoteValueRecord<T>::value, T, std::optional<T>>;

// The services remote configuration works with; none is owned. A missing service means
// built-in defaults only.
struct RemoteConfigServices {
  sdk::IRemoteConfigService* service = nullptr;
  sdk::ICrashReporter* crashReporter = nullptr;
  IBackendUserProperties* userProperties = nullptr;
  RemoteConfigHooks hooks;
};

class RemoteConfigManager {
 public:
  using Validator = std::function<bool(const sdk::ConfigValue&)>;

  // One row of the defaults table.
  class RemoteValue {
   public:
    using Default = std::variant<int32_t, float, std::string>;
    RemoteValue(Default defaultValue, Validator customValidation = {}, bool couldBeEmptyString = false);

    const Default& DefaultValue() const { return _defaultValue; }
    bool IsCouldBeEmpty() const { return _isCouldBeEmpty; }
    bool IsString() const { return _isString; }
    bool HasCustomValidation() const { return static_cast<bool>(_customValidation); }
    bool IsValid(const sdk::ConfigValue& value) const;

    // The default in the type asked for.
    int32_t DefaultAsInt() const;
    float DefaultAsFloat() const;
    std::string DefaultAsString() const;

   private:
    Default _defaultValue;
    bool _isCouldBeEmpty = false;
    bool _isString = false;
    Validator _customValidation;
  };

  // Only the crash reporter sees these, by name.
  class RemoteConfigInvalidException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
    static constexpr const char* TypeName = "RemoteConfigManager.RemoteConfigInvalidException";
  };
  class RemoteConfigInvalidJsonException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
    static constexpr const char* TypeName = "RemoteConfigManager.RemoteConfigInvalidJsonException";
  };

  using Services = RemoteConfigServices;

  static inline engine::Event<> SaveDefaultConfig;

  // Wiring.
  static void Configure(Services services);
  // Desktop services owned here: the HTTP service (host from --remote-config-url= or
  // ZENDALO_REMOTE_CONFIG_URL, none: no fetch), the crash-report file and the dependency check
  // of FirebaseManager. Hooks are kept as given.
  static void InstallDesktopServices(int argc, char** argv, RemoteConfigHooks hooks = {},
                                     IBackendUserProperties* userProperties = nullptr);
  static void SetHooks(RemoteConfigHooks hooks);
  // The crash reporter the services were configured with (shared with the other reporters).
  static sdk::ICrashReporter* CrashReporter() { return _services.crashReporter; }
  static void Initialize();
  // Per frame on the main thread: delivers finished service work (fetch, activation).
  static void Poll();
  static void SetController(IRemoteConfigAnalytics* analyticsController);
  // Drops the instance, the flags, the listeners and the services (tests).
  static void ResetForTests();

  static bool IsInitialized() { return _isInitialized; }
  static bool SavedDefaultConfig() { return _savedDefaultConfig; }

  // Typed reads.
  static int32_t GetInt(RemoteKey key);
  static float GetFloat(RemoteKey key);
  static std::string GetString(RemoteKey key);
  static bool GetBool(RemoteKey key) { return GetInt(key) == 1; }
  template <typename T>
  static RemoteClassResult<T> GetClass(RemoteKey key);

  // Local overrides.
  static bool HasLocalKey(RemoteKey key);
  static int32_t GetLocalInt(RemoteKey key);
  static bool GetLocalBool(RemoteKey key);
  static std::string GetLocalString(RemoteKey key);
  static void SetLocalInt(RemoteKey key, int32_t value);
  static void SetLocalBool(RemoteKey key, bool value);
  static void SetLocalString(RemoteKey key, std::string_view value);
  static void SaveIfNotSaved(RemoteKey key);
  // "remote_" + the key's name.
  static const std::string& LocalKeyName(RemoteKey key);

  // Policies.
  static void OpenThemesApply();
  static void OpenSettingsSave();
  static bool IsTimeForRateDialog(int loseStreak);

  // The defaults table (built once, on first use, with the store settings of the resources).
  static const RemoteValue& DefaultRow(RemoteKey key);
  static RemoteValueType TypeOf(RemoteKey key);
  static const std::vector<RemoteKey>& AllKeys();

  // List helpers of the opened-themes list (exposed for tests).
  static std::vector<std::pair<int32_t, int32_t>> SplitThemesString(std::string_view text);
  static std::string MergeThemes(std::string_view from, std::string_view to);

 private:
  RemoteConfigManager() = default;

  static void RunInnerStartup();
  static void StartOnDefaultsOnly();
  static void FetchComplete(sdk::TaskStatus status);
  static void OnActivated(sdk::TaskStatus status, bool changed);
  static void RaiseSaveDefaultConfig();
  static void OnSaveDefaultConfig();
  static void SaveDefaultSettings();
  static void AfterInit();
  static void CheckAb();
  static void CheckPredictions();
  static void SendPendingReports();

  // Reads the service's value; none when the key must fall back to its default.
  static std::optional<sdk::ConfigValue> ValidValue(RemoteKey key, const RemoteValue& row);
  static void ReportInvalid(RemoteKey key);
  static void ReportJson(RemoteKey key, const std::string& message);
  static void SetUserProperty(std::string_view name, std::string_view value);
  template <typename T>
  static std::optional<T> TryParse(const std::string& text, bool& threw);

  // Instance state.
  IRemoteConfigAnalytics* _analyticsController = nullptr;
  std::optional<std::pair<std::string, std::string>> _pendingAb;  // found before SetController
  std::optional<std::string> _pendingPrediction;
  engine::SubscriptionBag _subscriptions;

  static inline std::unique_ptr<RemoteConfigManager> _instance;
  static inline Services _services;
  static inline bool _isInitialized = false;
  static inline bool _savedDefaultConfig = false;
  static inline bool _started = false;
  static inline bool _defaultsOnly = false;
  static inline std::bitset<RemoteKeyLimit> _reportedInvalid;
  static inline std::bitset<RemoteKeyLimit> _reportedJson;
};

template <typename T>
std::optional<T> RemoteConfigManager::TryParse(const std::string& text, bool& threw) {
  threw = false;
  try {
    nlohmann::json doc = RemoteJson::Parse(text);
    if (doc.is_null()) return std::nullopt;
    return doc.get<T>();
  } catch (const std::exception&) {
    threw = true;
    return std::nullopt;
  }
}

template <typename T>
RemoteClassResult<T> RemoteConfigManager::GetClass(RemoteKey key) {
  const std::string text = GetString(key);
  bool threw = false;
  std::optional<T> result = TryParse<T>(text, threw);
  if (threw) ReportJson(key, "Cant parse " + std::string(ToString(key)) + " class, return to default");
  if constexpr (IsRemoteValueRecord<T>::value) {
    return result ? std::move(*result) : T{};
  } else {
    if (result) return result;
    result = TryParse<T>(DefaultRow(key).DefaultAsString(), threw);
    if (threw) ReportJson(key, "Cant parse " + std::string(ToString(key)) + " default class, return to null");
    return result;
  }
}
