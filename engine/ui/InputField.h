#pragma once
// A one-line text field. A click focuses it (the platform's text input starts); typed text comes
// from the SDL text events handed to InputField::HandleSdlEvent, Backspace removes the last
// character, Return or Escape ends the edit (OnEndEdit), and so does a click on another field or
// the field being switched off. The label shows the text (the placeholder while empty), with a
// caret while focused. The integer kind keeps only digits and one leading minus sign.
#include <SDL2/SDL_events.h>

#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"

namespace engine {

class InputField : public Component, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, IntegerNumber };

  ~InputField() override;

  const std::string& Text() const { return _text; }
  // Filtered by the content type and cut at the character limit; raises OnValueChanged on a change.
  void SetText(std::string text);
  ContentType GetContentType() const { return _contentType; }
  void SetContentType(ContentType type) { _contentType = type; }
  // Most characters (code points) kept; 0: no limit.
  void SetCharacterLimit(int limit) { _limit = limit < 0 ? 0 : limit; }
  void SetTextLabel(Label* label) {
    _label = label;
    Refresh();
  }
  void SetPlaceholder(std::string text) {
    _placeholder = std::move(text);
    Refresh();
  }
  // The integer in the text, or none (empty, a lone minus, out of range, or any other character).
  std::optional<int> IntValue() const;

  bool IsFocused() const { return Focused() == this; }
  void Focus();
  void EndEdit();
  // The field that takes the keyboard now, or null.
  static InputField* Focused();
  // Typed text and editing keys for the focused field; true when the event was taken.
  static bool HandleSdlEvent(const SDL_Event& event);

  Event<const std::string&> OnValueChanged;
  Event<const std::string&> OnEndEdit;

  void OnPointerClick(PointerEventData& data) override;
  void OnDisable() override;

 private:
  void Type(std::string_view utf8);
  void Backspace();
  std::string Filter(std::string_view utf8) const;
  void Refresh();

  std::string _text;
  std::string _placeholder;
  ContentType _contentType = ContentType::Standard;
  int _limit = 0;
  Label* _label = nullptr;
};

}  // namespace engine
