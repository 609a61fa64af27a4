#pragma once
// The desktop stand-in for the maker's status-bar plugin class com.corvanta.quillon.StatusBar:
// the same static methods; the state goes to the activity it was given, where the desktop window
// can draw a bar of the device profile's height.
class AndroidActivity;

class StatusBarPlugin {
 public:
  static constexpr const char* ClassName = "com.corvanta.quillon.StatusBar";

  static void InitializeActivity(AndroidActivity* activity);
  static void SetActive(bool active, int theme);
  static void SetThemeStatusBar(int theme);
  // The bar's height in pixels (the profile's status-bar height); 0 before InitializeActivity.
  static int GetHeight();
  static void LogNow();

  // The activity it acts on, null before InitializeActivity or after that activity ended.
  static AndroidActivity* Activity();

 private:
  static inline AndroidActivity* _activity = nullptr;
};
