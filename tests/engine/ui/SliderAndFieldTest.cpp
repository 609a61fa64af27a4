// The slider under a pointer, and the text field's typing, filtering and number reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace {

// Copies the text into the fixed-size array inside the event. snprintf cuts anything longer and
// still ends it with a zero, so test strings must be short to arrive whole.
SDL_Event Typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}

// Only the key code is set; the rest stays zero, so no modifier keys are held.
SDL_Event Key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  return e;
}

TEST(Slider, APressAndADragSetTheValueFromThePointerAndTheFillFollows) {
  engine::UiSystem ui;
  ui.SetScreenSize(400, 400);
  engine::Node* root = ui.CreateRoot("Root");
  root->AddComponent<engine::Canvas>()->ApplyScreen(400, 400);
  engine::Node* bar = root->CreateChild("Bar");
  bar->SetSizeDelta({200, 40});  // centred: x 100..300
  bar->AddComponent<engine::HitArea>();
  engine::Node* fill = bar->CreateChild("Fill");
  auto* slider = bar->AddComponent<engine::Slider>();
  // Over a bar 200 wide the range of 4 makes one unit 50 pixels, and whole numbers make the value
  // snap to the nearest unit.
  slider->SetRange(0, 4);
  slider->SetWholeNumbers(true);
  slider->SetFill(fill);
  std::vector<float> seen;
  auto sub = slider->OnValueChanged.Subscribe([&](float v) { seen.push_back(v); });
  engine::EventSystem events(ui);
  events.PointerDown(0, {160, 200});  // 0.3 of the way: 1.2, rounded
  events.PointerMove(0, {290, 200});  // past the drag threshold: 3.8, rounded
  events.PointerMove(0, {500, 200});  // beyond the end: held at the maximum... already 4
  events.PointerUp(0, {500, 200});
  // Four pointer calls but two events: the move beyond the end and the release leave the value at
  // 4, and an unchanged value is not reported.
  EXPECT_EQ(seen, (std::vector<float>{1, 4}));
  EXPECT_FLOAT_EQ(fill->AnchorMax().x, 1.0f);
  slider->SetValueWithoutNotify(2);
  // The fill's right anchor is the value's share of the range: 4 of 4 is 1.0 and 2 of 4 is 0.5.
  // The silent setter skips the event but still has to move the fill.
  EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.5f);
  slider->SetValue(2);  // no change, no event
  EXPECT_EQ(seen.size(), 2u);
}

TEST(InputField, TypedTextIsFilteredByItsKindAndReadAsANumber) {
  struct Case {
    engine::InputField::ContentType type;
    // Each entry is sent as one text event, so a case can mix accepted and refused pieces. A minus
    // sign is kept only at the start: "-", "4", "-" leaves "-4".
    std::vector<const char*> typed;
    std::string text;
    // Empty when the text is not a complete int. The text itself is kept even then, as with a lone
    // minus or eleven nines, which exceed a 32-bit int.
    std::optional<int> number;
  };
  using T = engine::InputField::ContentType;
  const Case cases[] = {
      {T::IntegerNumber, {"12", "a", "3"}, "123", 123},
      {T::IntegerNumber, {"-", "4", "-"}, "-4", -4},
      {T::IntegerNumber, {"-"}, "-", std::nullopt},
      {T::IntegerNumber, {"99999999999"}, "99999999999", std::nullopt},  // out of range
      {T::Standard, {"ab", "\x01", "c\xC3\xA9"}, "abc\xC3\xA9", std::nullopt},
      {T::Standard, {" 7"}, " 7", std::nullopt},
  };
  for (const Case& c : cases) {
    engine::Node node("Field");
    auto* field = node.AddComponent<engine::InputField>();
    field->SetContentType(c.type);
    // HandleSdlEvent is static and passes events to whichever field has the focus, so without this
    // the typed text would reach no field.
    field->Focus();
    // True means that the event was taken, not that the text was accepted: refused pieces such as
    // "a" in a number field return true as well.
    for (const char* t : c.typed) EXPECT_TRUE(engine::InputField::HandleSdlEvent(Typed(t)));
    EXPECT_EQ(field->Text(), c.text) << c.typed.front();
    EXPECT_EQ(field->IntValue(), c.number) << c.typed.front();
    // The focus is shared by all fields, while the node is a local of this loop. The edit is
    // therefore ended while the field still exists.
    field->EndEdit();
  }
}

TEST(InputField, BackspaceRemovesOneCharacterAndReturnEndsTheEdit) {
  engine::Node node("Field");
  auto* field = node.AddComponent<engine::InputField>();
  engine::Label label;
  field->SetTextLabel(&label);
  field->SetPlaceholder("Level id");
  field->SetCharacterLimit(3);
  // While the field is empty and not being edited, the label shows the placeholder.
  EXPECT_EQ(label.Text(), "Level id");
  std::vector<std::string> ended;
  auto sub = field->OnEndEdit.Subscribe([&](const std::string& t) { ended.push_back(t); });
  EXPECT_FALSE(engine::InputField::HandleSdlEvent(Typed("x")));  // nothing focused
  field->Focus();
  // Four characters in five bytes. The limit counts characters, so the kept text is three
  // characters but four bytes long, and no letter is split.
  engine::InputField::HandleSdlEvent(Typed("a\xC3\xA9zz"));  // cut at three characters
  EXPECT_EQ(field->Text(), "a\xC3\xA9z");
  // The bar at the end is the caret. It is added to the label only, so Text() stays free of it,
  // and it disappears again when the edit ends.
  EXPECT_EQ(label.Text(), "a\xC3\xA9z|");
  engine::InputField::HandleSdlEvent(Key(SDLK_BACKSPACE));
  engine::InputField::HandleSdlEvent(Key(SDLK_BACKSPACE));
  EXPECT_EQ(field->Text(), "a");  // the two-byte letter went whole
  EXPECT_TRUE(engine::InputField::HandleSdlEvent(Key(SDLK_RETURN)));
  // The handler gets the final text once, on Return, and not for each key.
  EXPECT_EQ(ended, std::vector<std::string>{"a"});
  EXPECT_EQ(engine::InputField::Focused(), nullptr);
  EXPECT_EQ(label.Text(), "a");
}

}  // namespace
