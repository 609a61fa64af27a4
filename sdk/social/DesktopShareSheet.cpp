/*
 * Shows one share overlay at a time and answers the request behind it. Share and ShareLink store
 * the request in _open and let Build create the nodes; a pointer release then goes through
 * HandleSdlEvent and TapAt to Choose, which closes the overlay, copies the text if asked and calls
 * the stored callback. _panel marks the overlay as open, so a request that finds it set is refused
 * through the _later queue. Frame, run in the loop's Update phase, empties that queue and takes
 * down the note when its time is up.
 */
#include "sdk/social/DesktopShareSheet.h"

#include <SDL2/SDL_clipboard.h>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Node.h"
#include "foundation/logging/DDebug.h"

namespace sdk {
namespace {

using engine::Color;
using engine::Vector2;

Color Rgb(int r, int g, int b, float a = 1.0f) {
  return Color(r / 255.0f, g / 255.0f, b / 255.0f, a);
}

// Both anchors are the same point, so size is the node's full size and position runs from that
// point to the node's centre. A button at anchor {0.5, 0} with y 120 and height 120 covers 60 to
// 180 above its parent's bottom edge.
engine::Node* Place(engine::Node& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
  engine::Node* n = parent.CreateChild(name);
  n->SetAnchors(anchor, anchor);
  n->SetPivot({0.5f, 0.5f});
  n->SetAnchoredPosition(position);
  n->SetSizeDelta(size);
  return n;
}

engine::Label* Text(engine::Node& node, std::string text, float size, Color color, bool bold) {
  auto* label = node.AddComponent<engine::Label>(std::move(text), size, color);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetBold(bold);
  label->SetRaycastTarget(false);
  return label;
}

// A text for the screen: at most `limit` bytes, cut at a character boundary, with an ellipsis.
std::string Shortened(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  // text[cut] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx) the cut
  // would split a character, so it moves back: with limit 600 and a three-byte character starting
  // at 599, the cut goes to 599 and that character is dropped whole.
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // The ellipsis is three bytes in UTF-8 and comes on top of the cut, so a shortened text can
  // reach limit + 3 bytes.
  return text.substr(0, cut) + "\xE2\x80\xA6";
}

engine::Node* MakeCanvasRoot(engine::UiSystem& ui, const char* name, int order) {
  engine::Node* root = ui.CreateRoot(name);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  // Match 0 scales by width alone, so positions and sizes in this file are in units of a screen
  // 1080 wide; the 920 wide panel leaves 80 on each side.
  scaler->SetMatchWidthOrHeight(0);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(order);
  canvas->ApplyScreen(ui.ScreenWidth(), ui.ScreenHeight());
  return root;
}

}  // namespace

DesktopShareSheet::Options DesktopShareSheet::DefaultOptions() {
  Options options;
#ifdef ZENDALO_DEV_BUILD
  options.failButton = true;
#endif
  return options;
}

DesktopShareSheet::DesktopShareSheet(engine::FrameLoop& loop, engine::UiSystem& ui, Options options)
    : _loop(loop), _ui(ui), _options(std::move(options)) {
  if (!_options.copy) {
    // SDL_SetClipboardText returns 0 on success, hence the comparison. With this fallback set,
    // Choose can call _options.copy without testing it.
    _options.copy = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
  }
  _frame = _loop.AddPhaseHandler(
      engine::FramePhase::Update, [this](const engine::FrameClock&) { Frame(); }, 50);
}

DesktopShareSheet::~DesktopShareSheet() {
  // The handler captured this, so it has to be gone before the members it uses.
  _frame.Unsubscribe();
  // Open requests are dropped unanswered: their owners may be going too.
  if (_overlay) _overlay->Destroy();
  if (_noteRoot) _noteRoot->Destroy();
}

double DesktopShareSheet::Now() const {
  return _loop.Clock().Source().Now();
}

// Queues a callback for the next Frame, so a refused caller gets its answer after its own call has
// returned, not from inside it. The wake request makes that frame come without waiting for other
// work.
void DesktopShareSheet::Later(std::function<void()> run) {
  _later.push_back(std::move(run));
  _loop.RequestWakeAt(Now());
}

void DesktopShareSheet::Frame() {
  std::vector<std::function<void()>> due;
  // The callbacks run from a local list because one of them may call Share again and so add to
  // _later; such an entry waits for the next frame and leaves this loop's vector alone.
  due.swap(_later);
  for (auto& run : due) run();
  if (_note) {
    if (Now() >= _noteEnds) {
      CloseNote();
    } else {
      // The wake is asked for again on each frame while the note stands, so that a frame comes at
      // its end even if nothing else happens.
      _loop.RequestWakeAt(_noteEnds);
    }
  }
}

void DesktopShareSheet::Share(const ShareSheetContent& content, std::function<void(bool)> done) {
  if (IsOpen()) {
    DDebug::LogWarning("[DesktopShare] a share sheet is already open; this one is not shared");
    Later([done = std::move(done)] {
      if (done) done(false);
    });
    return;
  }
  // The whole text is kept here for the clipboard; the panel may show a shortened one. Only
  // sheetDone is filled, which is how Choose knows what kind of answer to give.
  _open = Open{content.text, std::move(done), {}};
  Build(content.chooserTitle.empty() ? "Share" : content.chooserTitle, content.subject, content.text, false);
}

void DesktopShareSheet::ShareLink(const ShareLinkContent& content,
                                  std::function<void(const ShareLinkResult&)> done) {
  if (IsOpen()) {
    DDebug::LogWarning("[DesktopShare] a share sheet is already open; this link is not shared");
    Later([done = std::move(done)] {
      if (done) done(ShareLinkResult{BusyError, false, {}});
    });
    return;
  }
  // Only the address will be copied. With the description "Join us" the panel shows that line
  // above the address, yet Share puts the address alone on the clipboard.
  _open = Open{content.contentUrl, {}, std::move(done)};
  const std::string subject = content.title.empty() ? std::string("On the social network") : content.title;
  std::string text = content.contentUrl;
  if (!content.description.empty()) text = content.description + "\n" + text;
  Build("Share a link", subject, text, _options.failButton);
}

// Builds the overlay and keeps pointers to the nodes needed later: the panel for IsOpen, the
// buttons for the hit test in TapAt. The caller must have checked IsOpen, since these pointers are
// overwritten.
void DesktopShareSheet::Build(const std::string& title, const std::string& subject, const std::string& text,
                              bool withFail) {
  const engine::SpriteLibrary* sprites = _ui.Resources().sprites;
  // Without a sprite library, or with no sprite by that name, the images get a null sprite and the
  // layout is built all the same.
  auto sprite = [sprites](const char* name) { return sprites ? sprites->Find(name) : nullptr; };

  _overlay = MakeCanvasRoot(_ui, "ShareSheet", SortingOrder);
  // The backdrop takes every ray: nothing of the game under the sheet answers.
  engine::Node* backdrop = _overlay->CreateChild("Backdrop");
  backdrop->Stretch();
  backdrop->AddComponent<engine::Image>(sprite("white"), Rgb(10, 12, 30, 0.72f));

  _panel = Place(*_overlay, "Panel", {0.5f, 0.5f}, {0, 0}, {920, 940});
  _panel->AddComponent<engine::Image>(sprite("panel"), Color::White())->SetType(engine::Image::Type::Sliced);

  engine::Node* titleNode = Place(*_panel, "Title", {0.5f, 1}, {0, -90}, {840, 90});
  Text(*titleNode, title, 56, Rgb(35, 38, 74), true);
  engine::Node* subjectNode = Place(*_panel, "Subject", {0.5f, 1}, {0, -175}, {840, 70});
  Text(*subjectNode, subject, 38, Rgb(90, 95, 134), false);

  engine::Node* box = Place(*_panel, "TextBox", {0.5f, 0.5f}, {0, 40}, {840, 420});
  box->AddComponent<engine::Image>(sprite("panel"), Rgb(236, 239, 248))->SetType(engine::Image::Type::Sliced);
  engine::Node* textNode = Place(*box, "Text", {0.5f, 0.5f}, {0, 0}, {790, 380});
  _text = Text(*textNode, Shortened(text, MaxShownChars), 34, Rgb(35, 38, 74), false);
  _text->SetWrap(true);

  auto button = [&](const char* name, const char* caption, Color colour, float x, float width) {
    engine::Node* b = Place(*_panel, name, {0.5f, 0}, {x, 120}, {width, 120});
    b->AddComponent<engine::Image>(sprite("button"), colour)->SetType(engine::Image::Type::Sliced);
    engine::Node* label = Place(*b, "Text", {0.5f, 0.5f}, {0, 4}, {width, 120});
    Text(*label, caption, 48, Color::White(), true);
    return b;
  };
  // Three buttons 250 wide at -280, 0 and 280 leave gaps of 30 and reach 405 from the centre,
  // within the panel's half width of 460. Two buttons 360 wide at -200 and 200 leave a gap of 40.
  if (withFail) {
    _share = button("Share", "Share", Rgb(46, 204, 113), -280, 250);
    _cancel = button("Cancel", "Cancel", Rgb(140, 144, 170), 0, 250);
    _fail = button("Fail", "Fail", Rgb(231, 76, 60), 280, 250);
  } else {
    _share = button("Share", "Share", Rgb(46, 204, 113), -200, 360);
    _cancel = button("Cancel", "Cancel", Rgb(140, 144, 170), 200, 360);
    _fail = nullptr;
  }
  _loop.RequestWakeAt(Now());
}

bool DesktopShareSheet::HandleSdlEvent(const SDL_Event& e) {
  if (!IsOpen()) return false;
  switch (e.type) {
    case SDL_MOUSEBUTTONUP:
      // SDL can report a touch a second time as a mouse event marked SDL_TOUCH_MOUSEID. That copy
      // is consumed but presses nothing, because the finger event does the press.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        TapAt({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      return true;
    case SDL_FINGERUP:
      // Finger positions are fractions of the window, so 0.25 on a screen 1080 pixels wide becomes
      // 270.
      TapAt({e.tfinger.x * static_cast<float>(_ui.ScreenWidth()),
             e.tfinger.y * static_cast<float>(_ui.ScreenHeight())});
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
      return true;
    // Other events, such as keys and window changes, stay with the caller even while the sheet is
    // open.
    default:
      return false;
  }
}

void DesktopShareSheet::TapAt(Vector2 screenPoint) {
  if (!IsOpen()) return;
  const Vector2 world = _ui.ScreenToWorld(screenPoint);
  // A release outside the buttons changes nothing and the sheet stays open. _fail is null when the
  // button was not built, which leaves it out of the test.
  if (_share && _share->ContainsWorldPoint(world)) {
    Choose(Choice::Share);
  } else if (_cancel && _cancel->ContainsWorldPoint(world)) {
    Choose(Choice::Cancel);
  } else if (_fail && _fail->ContainsWorldPoint(world)) {
    Choose(Choice::Fail);
  }
}

void DesktopShareSheet::Choose(Choice choice) {
  // The request is moved out and the overlay closed before any callback runs, so a callback may
  // open the next sheet at once without being refused or having its request overwritten.
  Open open = std::move(_open);
  _open = {};
  CloseOverlay();
  bool copied = false;
  if (choice == Choice::Share) {
    copied = _options.copy(open.text);
    ShowNote(copied ? CopiedNote : NotCopiedNote);
    DDebug::Log(copied ? "[DesktopShare] copied to the clipboard" : "[DesktopShare] the clipboard refused the text");
  }
  // A failed copy answers false, the same as backing out; only the note tells the player the
  // difference.
  if (open.sheetDone) open.sheetDone(choice == Choice::Share && copied);
  if (open.linkDone) {
    ShareLinkResult result;
    switch (choice) {
      case Choice::Share:
        if (copied) {
          // The id counts successful link shares of this object: "desktop-1", then "desktop-2".
          result.postId = "desktop-" + std::to_string(++_posts);
        } else {
          result.error = NotCopiedNote;
        }
        break;
      case Choice::Cancel:
        result.cancelled = true;
        break;
      case Choice::Fail:
        result.error = FailError;
        break;
    }
    open.linkDone(result);
  }
}

void DesktopShareSheet::CloseOverlay() {
  if (_overlay) _overlay->Destroy();
  // IsOpen and TapAt go by these pointers, so they are cleared together with the nodes they point
  // to.
  _overlay = _panel = _share = _cancel = _fail = nullptr;
  _text = nullptr;
  _loop.RequestWakeAt(Now());
}

void DesktopShareSheet::ShowNote(const std::string& text) {
  // A note still on screen is replaced, and the new one gets its full time: shown at 10.0, it goes
  // with the first frame at 11.5 or later.
  CloseNote();
  const engine::SpriteLibrary* sprites = _ui.Resources().sprites;
  _noteRoot = MakeCanvasRoot(_ui, "ShareNote", SortingOrder);
  engine::Node* pill = Place(*_noteRoot, "Note", {0.5f, 0}, {0, 260}, {760, 110});
  auto* image = pill->AddComponent<engine::Image>(sprites ? sprites->Find("button") : nullptr, Rgb(35, 38, 74, 0.9f));
  image->SetType(engine::Image::Type::Sliced);
  image->SetRaycastTarget(false);  // the note never takes a tap from the game
  engine::Node* label = Place(*pill, "Text", {0.5f, 0.5f}, {0, 2}, {720, 110});
  _note = Text(*label, text, 40, Color::White(), false);
  _noteEnds = Now() + NoteSeconds;
  _loop.RequestWakeAt(_noteEnds);
}

void DesktopShareSheet::CloseNote() {
  if (_noteRoot) _noteRoot->Destroy();
  _noteRoot = nullptr;
  _note = nullptr;
  _loop.RequestWakeAt(Now());
}

const std::string& DesktopShareSheet::ShownText() const {
  // The function returns a reference, so an empty string that outlives the call stands in when no
  // sheet is open.
  static const std::string none;
  return _text ? _text->Text() : none;
}

const std::string& DesktopShareSheet::NoteText() const {
  static const std::string none;
  return _note ? _note->Text() : none;
}

}  // namespace sdk
