#pragma once
// Sharing on the desktop: there is no app chooser and no social network here, so both the share
// sheet and the social network's share-link dialog are one overlay of our own, above every
// window of the game (below the test ad). It shows what would be shared; "Share" copies it to the
// clipboard and a short note says so, "Cancel" backs out. The share-link dialog has a third
// button in developer builds, "Fail", to try the failure path.
//
// Like the platform's own activity, the overlay takes its input straight from the platform's
// events (HandleSdlEvent), so it answers while the game's UI input is locked. One overlay at a
// time: a request while one is open is answered on the next frame as not shared. Main thread.
#include <SDL2/SDL_events.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/math/Vector.h"
#include "engine/ui/UiSystem.h"
#include "sdk/social/ShareLinkDialog.h"
#include "sdk/social/ShareSheet.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace sdk {

class DesktopShareSheet final : public IShareSheet, public IShareLinkDialog {
 public:
  static constexpr int SortingOrder = 31000;  // above the game's windows, below the test ad
  static constexpr double NoteSeconds = 1.5;  // how long the "copied" note stays
  static constexpr size_t MaxShownChars = 600;  // a longer text is shown shortened (copied whole)
  static constexpr const char* CopiedNote = "Copied to the clipboard";
  static constexpr const char* NotCopiedNote = "The clipboard is not available";
  static constexpr const char* FailError = "share failed on purpose (developer build)";
  static constexpr const char* BusyError = "a share is already open";

  // Puts a text on the clipboard; true when it is there.
  using CopyText = std::function<bool(const std::string&)>;
  struct Options {
    CopyText copy;              // none: the platform's clipboard (SDL)
    bool failButton = false;    // the share-link dialog's "Fail"
  };
  // What the game's developer builds use: "Fail" shown.
  static Options DefaultOptions();

  DesktopShareSheet(engine::FrameLoop& loop, engine::UiSystem& ui, Options options = DefaultOptions());
  ~DesktopShareSheet() override;
  DesktopShareSheet(const DesktopShareSheet&) = delete;
  DesktopShareSheet& operator=(const DesktopShareSheet&) = delete;

  // ---- IShareSheet ----
  void Share(const ShareSheetContent& content, std::function<void(bool)> done) override;
  // ---- IShareLinkDialog ----
  void ShareLink(const ShareLinkContent& content, std::function<void(const ShareLinkResult&)> done) override;

  // While the overlay is open every pointer event is its own (true: consumed); a release on a
  // button presses it.
  bool HandleSdlEvent(const SDL_Event& event);
  // A tap at a screen point (pixels, y down).
  void TapAt(engine::Vector2 screenPoint);

  bool IsOpen() const { return _panel != nullptr; }
  bool IsNoteShown() const { return _note != nullptr; }
  const std::string& ShownText() const;
  const std::string& NoteText() const;
  engine::Node* ShareButton() const { return _share; }
  engine::Node* CancelButton() const { return _cancel; }
  engine::Node* FailButton() const { return _fail; }  // null unless the link dialog shows it

 private:
  enum class Choice { Share, Cancel, Fail };
  struct Open {
    std::string text;  // what Share copies
    std::function<void(bool)> sheetDone;
    std::function<void(const ShareLinkResult&)> linkDone;
  };

  double Now() const;
  void Frame();
  void Later(std::function<void()> run);
  void Build(const std::string& title, const std::string& subject, const std::string& text, bool withFail);
  void Choose(Choice choice);
  void CloseOverlay();
  void ShowNote(const std::string& text);
  void CloseNote();

  engine::FrameLoop& _loop;
  engine::UiSystem& _ui;
  Options _options;
  Open _open;
  uint64_t _posts = 0;
  std::vector<std::function<void()>> _later;

  engine::Node* _overlay = nullptr;
  engine::Node* _panel = nullptr;
  engine::Node* _share = nullptr;
  engine::Node* _cancel = nullptr;
  engine::Node* _fail = nullptr;
  engine::Label* _text = nullptr;
  engine::Node* _noteRoot = nullptr;
  engine::Label* _note = nullptr;
  double _noteEnds = 0;
  engine::Subscription _frame;
};

}  // namespace sdk
