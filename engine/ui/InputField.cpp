/*
 * Edits one line of text for the field that holds the keyboard, kept in a pointer shared by all
 * fields so that at most one is focused. HandleSdlEvent sends SDL text and key events to that
 * field. Typed and assigned text both pass through Filter, then Refresh updates the label before
 * listeners hear of the change. Focus ends the previous field's edit before taking over, and
 * EndEdit also stops the platform's text input.
 */
#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include <charconv>

namespace engine {

namespace {

InputField* g_focused = nullptr;

// UTF-8 continuation bytes look like 10xxxxxx; counting the other bytes counts code points.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
  return n;
}

void PlatformTextInput(bool on) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;  // headless: nothing to start
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

}  // namespace

InputField::~InputField() {
  // The shared pointer must not outlive the field. Unlike EndEdit, this raises no OnEndEdit.
  if (g_focused == this) {
    g_focused = nullptr;
    PlatformTextInput(false);
  }
}

InputField* InputField::Focused() { return g_focused; }

std::string InputField::Filter(std::string_view utf8) const {
  std::string out;
  size_t count = CodePoints(_text);
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Length from the lead byte: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4; a stray byte counts as
    // 1.
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A character cut short at the end is dropped, not stored in part.
    if (i + len > utf8.size()) break;
    const std::string_view one = utf8.substr(i, len);
    i += len;
    if (lead < 0x20 || lead == 0x7F) continue;  // no control characters in one line
    if (_contentType == ContentType::IntegerNumber) {
      const char c = one[0];
      const bool digit = len == 1 && c >= '0' && c <= '9';
      const bool minus = len == 1 && c == '-' && _text.empty() && out.empty();
      if (!digit && !minus) continue;
    }
    if (_limit > 0 && count >= static_cast<size_t>(_limit)) break;
    out += one;
    ++count;
  }
  return out;
}

void InputField::SetText(std::string text) {
  const std::string previous = _text;
  // Filter measures against the text held, so the old text must go first; it would use up the
  // limit and block a leading minus.
  _text.clear();
  _text = Filter(text);
  Refresh();
  if (_text != previous) OnValueChanged.Invoke(_text);
}

void InputField::Type(std::string_view utf8) {
  const std::string added = Filter(utf8);
  if (added.empty()) return;
  _text += added;
  Refresh();
  OnValueChanged.Invoke(_text);
}

void InputField::Backspace() {
  if (_text.empty()) return;
  // Steps back to the lead byte, so a two-byte character such as C3 A9 goes whole.
  size_t end = _text.size() - 1;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(_text[end]))) --end;
  _text.erase(end);
  Refresh();
  OnValueChanged.Invoke(_text);
}

std::optional<int> InputField::IntValue() const {
  if (_text.empty()) return std::nullopt;
  int value = 0;
  const char* first = _text.data();
  const char* last = first + _text.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  // Parsing must reach the end: 12a stops before the a, while a lone minus or an overflow sets ec.
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

void InputField::Focus() {
  if (g_focused == this) return;
  if (g_focused) g_focused->EndEdit();
  g_focused = this;
  PlatformTextInput(true);
  Refresh();
}

void InputField::EndEdit() {
  if (g_focused != this) return;
  // Cleared before the callback, so listeners see an unfocused field and a nested EndEdit returns
  // at once.
  g_focused = nullptr;
  PlatformTextInput(false);
  Refresh();
  OnEndEdit.Invoke(_text);
}

bool InputField::HandleSdlEvent(const SDL_Event& event) {
  InputField* field = g_focused;
  if (!field) return false;
  if (event.type == SDL_TEXTINPUT) {
    field->Type(event.text.text);
    return true;
  }
  if (event.type == SDL_KEYDOWN) {
    switch (event.key.keysym.sym) {
      case SDLK_BACKSPACE:
        field->Backspace();
        return true;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
      case SDLK_ESCAPE:
        field->EndEdit();
        return true;
      default:
        return false;
    }
  }
  return false;
}

void InputField::OnPointerClick(PointerEventData&) { Focus(); }

void InputField::OnDisable() { EndEdit(); }

void InputField::Refresh() {
  if (!_label) return;
  std::string shown = _text.empty() && !IsFocused() ? _placeholder : _text;
  if (IsFocused()) shown += "|";
  _label->SetText(shown);
}

}  // namespace engine
