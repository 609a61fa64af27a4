/*
 * Builds the node trees of the progress bar and the week calendar, and holds the helpers for
 * nodes, pictures, labels and colours that the other weekly builders also use. A builder places a
 * node with Child or Centred, adds its picture or label to it, and stores the pointer in the view
 * it was given, so that the view can change the parts later. Pictures and labels are made deaf to
 * taps; in the calendar, separate hit areas take them instead. The width comes in as an argument
 * and is not read from the root, so the caller has to pass a value that matches the root's size.
 */
#include "progression/weekly_views/WeeklyLayouts.h"

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "progression/weekly_views/CalendarView.h"
#include "progression/weekly_views/ProgressView.h"

using namespace engine;

namespace WeeklyLayouts {

// Dividing by a float keeps the fraction: 169 becomes about 0.66, where integer division would
// turn each channel under 255 into 0.
Color Rgb(int r, int g, int b, int a) { return Color(r / 255.f, g / 255.f, b / 255.f, a / 255.f); }

// The size counts from the anchors. With both anchors on one point it is the plain size; with
// spread anchors it is added to the span between them, so -90 in a 900 wide parent gives 810, and
// {0, 0} fills the span exactly. The position moves the pivot away from the anchors, with y
// growing upwards.
Node* Child(Node& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
            Vector2 size, Vector2 pivot) {
  Node* n = parent.CreateChild(name);
  n->SetAnchors(anchorMin, anchorMax);
  n->SetPivot(pivot);
  n->SetAnchoredPosition(position);
  n->SetSizeDelta(size);
  return n;
}

Node* Centred(Node& parent, const std::string& name, Vector2 position, Vector2 size) {
  return Child(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

// The name must not be null even when there is no library, because the prefix test below reads it
// in both cases.
Image* AddImage(Node& node, const SpriteLibrary* sprites, const char* sprite, Color color, bool sliced) {
  auto* image = node.AddComponent<Image>(sprites ? sprites->Find(sprite) : nullptr, color);
  if (sliced) image->SetType(Image::Type::Sliced);
  // rfind from position 0 can match only at the start, so this is a prefix test. Emoji pictures
  // keep their proportions; the standard shapes may stretch to their node.
  if (std::string_view(sprite).rfind("emoji:", 0) == 0) image->SetPreserveAspect(true);
  // Decoration must not catch a tap meant for the button beneath it. A picture that should be
  // tappable has to switch this on again.
  image->SetRaycastTarget(false);
  return image;
}

Label* AddLabel(Node& node, const std::string& text, float size, Color color, bool bold) {
  auto* label = node.AddComponent<Label>(text, size, color);
  label->SetAlignment(TextAnchor::MiddleCenter);
  label->SetBold(bold);
  label->SetRaycastTarget(false);
  return label;
}

namespace {

const Color kOrange = Rgb(255, 169, 0);
const Color kLine = Rgb(222, 226, 236);
const Color kGrey = Rgb(177, 182, 197);

// A line segment between two anchors of the bar, stretched over its height.
Node* Segment(Node& bar, const std::string& name, float from, float to, Color color) {
  Node* n = Child(bar, name, {from, 0.5f}, {to, 0.5f}, {0, 0}, {0, 14});
  AddImage(*n, nullptr, "white", color);
  return n;
}

}  // namespace

void BuildProgressView(ProgressView& view, Node& root, const SpriteLibrary* sprites, float width) {
  Node* group = Child(root, "ProgressGroup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {width, 150});
  view.ProgressGroupRect = group;
  view.ProgressCanvasGroup = group->AddComponent<CanvasGroup>();
  // The bar is inset by 45 on each side, so at a width of 900 it is 810 long and the 64 wide
  // circles centred on its ends stay inside the group.
  Node* bar = Child(*group, "Bar", {0, 0.5f}, {1, 0.5f}, {0, -20}, {-90, 60});
  // The left half: base line from the fill point to the middle, highlight from the start to it.
  Node* leftHalf = Child(*bar, "LeftHalf", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
  // Each half has its own anchor range from 0 to 1, so a fill point within a half can be used
  // directly as an anchor.
  Node* rightHalf = Child(*bar, "RightHalf", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0});
  auto half = [&](Node& h, Node*& line, Node*& high, Node*& position, const std::string& side) {
    line = Segment(h, side + "Line", 0, 1, kLine);
    // Both anchors start at 0, so the highlight has no width until its right anchor is moved.
    high = Segment(h, side + "LineHigh", 0, 0, kOrange);
    // Segment passes no library, so its images begin without a sprite; the real one is put in here
    // when a library exists.
    if (sprites) line->GetComponent<Image>()->SetSprite(sprites->Find("white"));
    if (sprites) high->GetComponent<Image>()->SetSprite(sprites->Find("white"));
    // A tiny node without a picture that marks a place on the half, starting at its left end.
    position = Child(h, side + "ValuePosition", {0, 0.5f}, {0, 0.5f}, {0, 0}, {1, 1});
  };
  half(*leftHalf, view.LeftLine, view.LeftLineHigh, view.LeftValuePosition, "Left");
  half(*rightHalf, view.RightLine, view.RightLineHigh, view.RightValuePosition, "Right");
  // The pointers to the view's own members let one loop build the three circles and store each
  // result in the right member.
  struct CircleParts {
    Graphic** plain;
    Graphic** high;
    Graphic** icon;
    float x;
    const char* name;
    const char* cup;
  };
  const CircleParts circles[] = {
      {&view.LeftCircle, &view.LeftCircleHigh, &view.LeftIcon, 0, "LeftCircle", "emoji:2B50"},
      {&view.MiddleCircle, &view.MiddleCircleHigh, &view.MiddleIcon, 0.5f, "MiddleCircle", "emoji:1F3C6"},
      {&view.RightCircle, &view.RightCircleHigh, &view.RightIcon, 1, "RightCircle", "emoji:1F3C6"},
  };
  for (const CircleParts& c : circles) {
    Node* at = Child(*bar, c.name, {c.x, 0.5f}, {c.x, 0.5f}, {0, 0}, {64, 64});
    *c.plain = AddImage(*at, sprites, "circle", kLine);
    // The highlighted circle is a child of the plain one with the same size, so it covers it fully
    // while shown.
    Node* high = Centred(*at, std::string(c.name) + "High", {0, 0}, {64, 64});
    *c.high = AddImage(*high, sprites, "circle", kOrange);
    Node* icon = Centred(*at, std::string(c.name) + "Icon", {0, 0}, {40, 40});
    Image* iconImage = AddImage(*icon, sprites, c.cup, Color::White());
    if (c.x > 0) *c.icon = iconImage;  // the first cup's icon always shows
  }
  // The pill's x of 45 equals the bar's inset, which puts it right above the first circle. Its
  // centre is 62 above the bar's (42 against -20).
  Node* value = Child(*group, "Value", {0, 0.5f}, {0, 0.5f}, {45, 42}, {96, 52});
  view.Value = value;
  AddImage(*value, sprites, "pill", kOrange, true);
  Node* text = Child(*value, "Count", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  view.ValueText = AddLabel(*text, "", 32, Color::White(), true);
}

void BuildCalendarView(CalendarView& view, Node& root, const SpriteLibrary* sprites, float width) {
  static const char* kWeekdays[7] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  Node* month = Child(root, "Month", {0, 1}, {1, 1}, {0, 0}, {0, 60}, {0.5f, 1});
  view.MonthText = AddLabel(*month, "", 40, Rgb(111, 115, 130), true);
  const float column = width / 7.0f;
  // A mark is 16 narrower than its column and at most 110. At a width of 980 a column is 140 and
  // the cap applies; below 882 the marks begin to shrink.
  const float mark = std::min(column - 16, 110.0f);
  for (int k = 0; k < 7; ++k) {
    CalendarView::Day& day = view.Week[k];
    // Columns are placed by their centres: 70, 210 and so on up to 910 for a width of 980. The
    // height adds three marks with their gaps of 14 to the 170 above them, which makes 542.
    Node* col = Child(root, "Day" + std::to_string(k), {0, 1}, {0, 1},
                      {column * (k + 0.5f), -70}, {column - 8, 170 + 3 * (mark + 14)}, {0.5f, 1});
    // The pictures ignore taps, so the button needs this area to be hit anywhere in the column.
    // The level marks have smaller areas of their own inside it.
    auto* hit = col->AddComponent<HitArea>();
    day.Button = col->AddComponent<Button>();
    day.Button->SetTargetGraphic(hit);
    Node* header = Child(*col, "Header", {0, 1}, {1, 1}, {0, 0}, {0, 150}, {0.5f, 1});
    day.HeaderBackground = AddImage(*header, sprites, "card", kOrange, true);
    Node* week = Child(*header, "Weekday", {0, 1}, {1, 1}, {0, -8}, {0, 50}, {0.5f, 1});
    day.HeaderWeekText = AddLabel(*week, kWeekdays[k], 30, CalendarView::NORMAL_COLOR_DAY_OF_WEEK, true);
    Node* number = Child(*header, "Number", {0, 0}, {1, 0}, {0, 14}, {0, 70}, {0.5f, 0});
    day.HeaderText = AddLabel(*number, "", 48, CalendarView::NORMAL_COLOR_DAY, true);
    Node* check = Centred(*number, "Check", {0, 0}, {56, 56});
    day.Check = AddImage(*check, sprites, "check", Color::White());
    for (int l = 0; l < 3; ++l) {
      CalendarView::Level& level = day.Levels[l];
      // The marks hang below the header: with marks of 110 their tops are at -170, -294 and -418.
      Node* at = Child(*col, "Level" + std::to_string(l), {0.5f, 1}, {0.5f, 1},
                       {0, -170 - l * (mark + 14)}, {mark, mark}, {0.5f, 1});
      auto* levelHit = at->AddComponent<HitArea>();
      level.Button = at->AddComponent<Button>();
      level.Button->SetTargetGraphic(levelHit);
      // The pictures of a level are stacked on the same centre and all start active, so which of
      // them shows is settled after the build.
      auto picture = [&](const char* name, const char* sprite, Color color, float size) {
        Node* p = Centred(*at, name, {0, 0}, {size, size});
        AddImage(*p, sprites, sprite, color);
        return p;
      };
      // The two looks of the selectable pictures: a plain one (child 0), a locked one (child 1).
      auto looks = [&](Node& p, Color plain) {
        // The order of creation matters, since the looks are told apart by child index. A node
        // added to the picture before these two would shift both.
        Node* look = Centred(p, "Plain", {0, 0}, {mark * 0.5f, mark * 0.5f});
        AddImage(*look, sprites, "emoji:2B50", plain);
        Node* locked = Centred(p, "Locked", {0, 0}, {mark * 0.5f, mark * 0.5f});
        AddImage(*locked, sprites, "emoji:1F512", Color::White());
        locked->SetActive(false);
      };
      level.Highlighted = picture("Highlighted", "circle", kOrange, mark);
      looks(*level.Highlighted, Color::White());
      level.Normal = picture("Normal", "ring", kOrange, mark);
      looks(*level.Normal, Rgb(255, 255, 255, 140));
      level.Empty = picture("Empty", "circle", kLine, mark * 0.4f);
      level.Completed = picture("Completed", "emoji:2B50", Color::White(), mark * 0.6f);
      // The star count hangs from the mark's lower edge and starts hidden.
      Node* stars = Child(*at, "Stars", {0, 0}, {1, 0}, {0, -4}, {0, 30}, {0.5f, 1});
      level.StarCount = AddLabel(*stars, "0", 24, kGrey);
      stars->SetActive(false);
    }
  }
}

}  // namespace WeeklyLayouts
