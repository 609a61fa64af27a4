/*
 * Builds the challenge page, the two weekly windows, the home button and the spinner that the page
 * and the win window share. The page, the win window and the home button are filled by copying
 * their current Parts, building nodes into the copy and handing it back with SetParts at the end,
 * so values already set in the Parts survive and can steer the layout. The congratulations window
 * starts from fresh Parts and also gets some labels written straight to its members. Prices are
 * read while building, so they have to be set before the builder runs.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "puzzle/stars/StarBurst.h"
#include "progression/weekly_views/CalendarView.h"
#include "progression/weekly_views/ChallengePage.h"
#include "progression/weekly_views/ProgressView.h"
#include "progression/weekly_views/WeeklyChallengeCongratulations.h"
#include "progression/weekly_views/WeeklyGameWinWindow.h"
#include "progression/weekly_views/WeeklyHomeButton.h"
#include "progression/weekly_views/WeeklyLayouts.h"
#include "shell/kit/LoadingAnimation.h"

using namespace engine;

namespace WeeklyLayouts {

namespace {

const Color kOrange = Rgb(255, 169, 0);
const Color kInk = Rgb(74, 78, 94);
const Color kPale = Rgb(244, 246, 251);

// Without a library this gives a null sprite, so the trees can still be built.
const Sprite* Find(const SpriteLibrary* sprites, const char* name) { return sprites ? sprites->Find(name) : nullptr; }

// The buttons' pictures are nine-sliced: stretched whole, their round corners would turn oval.
Button* AddButton(Node& node, const SpriteLibrary* sprites, const char* sprite, Color color) {
  Image* image = AddImage(node, sprites, sprite, color, true);
  // AddImage has just switched this off; without it the button's own picture would let taps
  // through.
  image->SetRaycastTarget(true);
  auto* button = node.AddComponent<Button>();
  button->SetTargetGraphic(image);
  return button;
}

// Hangs a node from the middle of its parent's top edge. y is the distance to the node's own top
// edge, negative downwards: -420 with a height of 90 covers 420 to 510 below the edge.
Node* Top(Node& parent, const std::string& name, float y, Vector2 size, float x = 0) {
  return Child(parent, name, {0.5f, 1}, {0.5f, 1}, {x, y}, size, {0.5f, 1});
}

}  // namespace

LoadingAnimation* BuildSpinner(Node& parent, const SpriteLibrary* sprites, TweenManager& tweens, float size) {
  Node* root = Centred(parent, "Spinner", {0, 0}, {size, size});
  auto* spinner = root->AddComponent<LoadingAnimation>(tweens);
  std::vector<Node*> leafs;
  for (int i = 0; i < 8; ++i) {
    // The step is an eighth of a turn in radians. With sine for x and cosine for y, leaf 0 is at
    // the top and the others follow clockwise, leaf 2 being at the right.
    const float a = static_cast<float>(i) * 0.785398f;
    // At a size of 90 the dots are 18 wide on a radius of 34.2, so they reach 43.2 from the centre
    // and stay inside the square.
    Node* leaf = Centred(*root, "Leaf" + std::to_string(i), {std::sin(a) * size * 0.38f, std::cos(a) * size * 0.38f},
                         {size * 0.2f, size * 0.2f});
    AddImage(*leaf, sprites, "circle", Color::White());
    Node* lit = Centred(*leaf, "Lit", {0, 0}, {size * 0.2f, size * 0.2f});
    AddImage(*lit, sprites, "circle", kOrange);
    // The animation gets only the orange dots, in clockwise order. The white ones below them are
    // not handed over, so they remain as the background.
    leafs.push_back(lit);
  }
  spinner->SetLeafs(std::move(leafs));
  root->SetActive(false);
  return spinner;
}

void BuildChallengePage(ChallengePage& page, Node& view, const SpriteLibrary* sprites, TweenManager& tweens) {
  // Starting from the page's own Parts keeps the layout values that are read below, such as
  // gradientOffsetMin, bottomTransformHeight and calendarPosY.
  ChallengePage::Parts p = page.GetParts();
  p.cupEmpty = Find(sprites, "ring");
  p.cupBronze = Find(sprites, "emoji:1F3C6");
  p.cupSilver = Find(sprites, "emoji:1F3C6");
  p.cupGold = Find(sprites, "emoji:1F3C6");
  p.iconFlag = Find(sprites, "emoji:25B6");
  p.iconAds = Find(sprites, "emoji:1F3AC");

  // The header's colour behind the title and the bar.
  Node* gradient = Child(view, "Gradient", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // The node fills the view, so this offset alone decides where its lower left corner ends; the
  // upper right one stays on the view's corner.
  gradient->SetOffsetMin(p.gradientOffsetMin);
  gradient->SetOffsetMax({0, 0});
  AddImage(*gradient, sprites, "gradient", Rgb(255, 190, 60, 235), true);
  p.gradient = gradient;

  // The row sits below the menu's coin counter, which stays up over the page.
  Node* title = Child(view, "Title", {0, 1}, {1, 1}, {0, 0}, {0, 400}, {0.5f, 1});
  p.titleGroup = title->AddComponent<CanvasGroup>();
  Node* back = Child(*title, "Back", {0, 1}, {0, 1}, {80, -255}, {96, 96});
  p.backButton = AddButton(*back, sprites, "arrow_left", Color::White());
  Node* titleText = Top(*title, "Text", -210, {700, 90});
  p.title = AddLabel(*titleText, "", 64, Color::White(), true);
  Node* cupFrame = Child(*title, "CupFrame", {1, 1}, {1, 1}, {-110, -255}, {150, 150});
  p.cupFrame = cupFrame;
  p.cupFrameGroup = cupFrame->AddComponent<CanvasGroup>();
  AddImage(*cupFrame, sprites, "circle", Rgb(255, 255, 255, 90));
  Node* cupIcon = Centred(*cupFrame, "CupIcon", {0, 0}, {110, 110});
  p.cupIcon = AddImage(*cupIcon, sprites, "ring", Color::White());
  // AddImage sets this only for emoji names and this image begins as a ring, so it is set by hand
  // for the cup pictures that may replace it.
  p.cupIcon->SetPreserveAspect(true);
  Node* cupText = Child(*cupFrame, "CupText", {0.5f, 0}, {0.5f, 0}, {0, -24}, {260, 44});
  p.cupTextObject = cupText;
  p.cupText = AddLabel(*cupText, "", 34, Color::White(), true);

  // The block starts 305 below the top, inside the 400 high title node, so the two overlap on
  // purpose of their sizes and must be moved together.
  Node* resizable = Child(view, "Resizable", {0, 1}, {1, 1}, {0, -305}, {0, 330}, {0.5f, 1});
  p.resizableGroup = resizable->AddComponent<CanvasGroup>();
  Node* lastWeek = Top(*resizable, "LastWeek", -10, {700, 50});
  p.lastWeekObject = lastWeek;
  // The row of 700 is split by anchors: 560 for the text and 140 for the stars.
  Node* subtitle = Child(*lastWeek, "Subtitle", {0, 0}, {0.8f, 1}, {0, 0}, {0, 0});
  p.subtitle = AddLabel(*subtitle, "", 34, Color::White());
  Node* lastStars = Child(*lastWeek, "Stars", {0.8f, 0}, {1, 1}, {0, 0}, {0, 0});
  p.lastWeekStars = AddLabel(*lastStars, "", 38, Color::White(), true);
  Node* progress = Top(*resizable, "Progress", -70, {900, 170});
  p.progressObjects = progress;
  p.progressView = progress->AddComponent<ProgressView>();
  // The builder does not measure its root, so this 900 has to stay equal to the width of the
  // Progress node above.
  BuildProgressView(*p.progressView, *progress, sprites, 900);

  // The card under the calendar (its height follows the layout), and what only the open layout has.
  Node* card = Child(view, "Card", {0, 0}, {1, 0}, {0, 0}, {0, p.bottomTransformHeight}, {0.5f, 0});
  AddImage(*card, sprites, "card", kPale, true);
  p.bottomLayout = card;
  // A sibling of the card and not its child, so its canvas group can fade the time and the play
  // button while the card stays.
  Node* bottom = Child(view, "Bottom", {0, 0}, {1, 0}, {0, 0}, {0, 420}, {0.5f, 0});
  p.bottomGroup = bottom->AddComponent<CanvasGroup>();

  // The rectangle is anchored to the bottom but hangs from its top edge, so that edge lies
  // calendarPosY below the top of the card. The 980 here and in the builder call must match.
  Node* calendar = Child(view, "CalendarRect", {0.5f, 0}, {0.5f, 0},
                         {0, p.bottomTransformHeight - p.calendarPosY}, {980, 640}, {0.5f, 1});
  p.calendarRect = calendar;
  p.calendarGroup = calendar->AddComponent<CanvasGroup>();
  p.calendar = calendar->AddComponent<CalendarView>();
  BuildCalendarView(*p.calendar, *calendar, sprites, 980);

  Node* lastTime = Child(*bottom, "LastTime", {0, 0}, {1, 0}, {0, 300}, {0, 60});
  p.lastTime = AddLabel(*lastTime, "", 38, kInk);

  Node* buttonObject = Child(*bottom, "Play", {0.5f, 0}, {0.5f, 0}, {0, 150}, {640, 160});
  p.buttonObject = buttonObject;
  p.playButton = AddButton(*buttonObject, sprites, "button", kOrange);
  // In the 640 wide button the label is 440 wide and shifted left by 40, so it runs from 60 to 500
  // and clears the main icon, which begins at 505.
  Node* label = Child(*buttonObject, "Label", {0, 0}, {1, 1}, {-40, 4}, {-200, 0});
  p.playLabel = AddLabel(*label, "", 52, Color::White(), true);
  // The icon at the button's right: the play or video picture, or the coins it costs.
  Node* mainIcon = Child(*buttonObject, "MainIcon", {1, 0.5f}, {1, 0.5f}, {-90, 0}, {90, 90});
  p.mainIcon = mainIcon;
  p.playIcon = AddImage(*mainIcon, sprites, "emoji:25B6", Color::White());
  Node* ticket = Child(*buttonObject, "TicketIcon", {1, 0.5f}, {1, 0.5f}, {-100, 0}, {150, 70});
  Node* coin = Child(*ticket, "Coin", {0, 0.5f}, {0, 0.5f}, {30, 0}, {56, 56});
  AddImage(*coin, sprites, "emoji:1FA99", Color::White());
  Node* price = Child(*ticket, "Price", {0.4f, 0}, {1, 1}, {0, 0}, {0, 0});
  // No pointer to this label is kept, so the text stays at the price the page had during the
  // build. Wrapping is off to hold it on one line.
  AddLabel(*price, std::to_string(page.Price()), 40, Color::White(), true)->SetWrap(false);
  // The price shares the right end of the button with the main icon, so it starts hidden.
  ticket->SetActive(false);
  p.ticketIcon = ticket;
  p.spinner = BuildSpinner(*buttonObject, sprites, tweens, 90);
  // BuildSpinner centres its node; moving the anchors and the position puts it exactly over the
  // main icon, which has the same size of 90.
  p.spinner->GetNode().SetAnchors({1, 0.5f}, {1, 0.5f});
  p.spinner->GetNode().SetAnchoredPosition({-90, 0});

  // The closed layout: the week's cup and the countdown to the next week.
  Node* closed = Child(view, "Completed", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  p.completedObject = closed;
  Node* closedCup = Top(*closed, "Cup", -300, {240, 240});
  AddImage(*closedCup, sprites, "circle", Rgb(255, 255, 255, 90));
  Node* closedCupIcon = Centred(*closedCup, "Icon", {0, 0}, {180, 180});
  p.completedCupIcon = AddImage(*closedCupIcon, sprites, "ring", Color::White());
  p.completedCupIcon->SetPreserveAspect(true);
  Node* closedCupText = Top(*closed, "CupText", -560, {700, 60});
  p.completedCupText = AddLabel(*closedCupText, "", 44, Color::White(), true);
  // The title, the message and the button are stacked from the bottom edge: the button covers 30
  // to 140, the message 147 to 203 and the title 205 to 275. Making one taller means moving its
  // neighbours.
  Node* closedTitle = Child(*closed, "Title", {0, 0}, {1, 0}, {0, 240}, {-80, 70});
  p.completedTitle = AddLabel(*closedTitle, "", 44, kInk, true);
  p.completedTitle->SetRichText(true);
  Node* closedMessage = Child(*closed, "Message", {0, 0}, {1, 0}, {0, 175}, {-160, 56});
  p.completedMessage = AddLabel(*closedMessage, "", 34, Rgb(130, 135, 150));
  p.completedMessage->SetWrap(true);
  Node* done = Child(*closed, "Done", {0.5f, 0}, {0.5f, 0}, {0, 85}, {400, 110});
  p.doneButton = AddButton(*done, sprites, "button", kOrange);
  Node* doneLabel = Child(*done, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddLabel(*doneLabel, "OK", 46, Color::White(), true);
  closed->SetActive(false);
  // The page receives the new references only here, so a part filled in after this call would not
  // reach it.
  page.SetParts(p);
}

void BuildWeeklyWinWindow(WeeklyGameWinWindow& window, Node& root, const SpriteLibrary* sprites, TweenManager& tweens) {
  WeeklyGameWinWindow::Parts p = window.GetParts();
  p.buttonPlaySprite = Find(sprites, "emoji:25B6");
  p.buttonAdsSprite = Find(sprites, "emoji:1F3AC");
  Node* panel = Centred(root, "Panel", {0, 40}, {900, 1100});
  AddImage(*panel, sprites, "panel", Color::White(), true);
  Node* top = Child(*panel, "TopPanel", {0, 1}, {1, 1}, {0, 0}, {0, 140}, {0.5f, 1});
  p.topPanelGroup = top->AddComponent<CanvasGroup>();
  Node* home = Child(*top, "Home", {0, 0.5f}, {0, 0.5f}, {90, 0}, {100, 100});
  p.homeButton = AddButton(*home, sprites, "circle", kOrange);
  Node* homeIcon = Centred(*home, "Icon", {0, 0}, {60, 60});
  AddImage(*homeIcon, sprites, "emoji:1F3E0", Color::White());
  Node* settings = Child(*top, "Settings", {1, 0.5f}, {1, 0.5f}, {-90, 0}, {100, 100});
  p.settingsButton = AddButton(*settings, sprites, "circle", kOrange);
  Node* gear = Centred(*settings, "Icon", {0, 0}, {60, 60});
  AddImage(*gear, sprites, "emoji:2699", Color::White());

  Node* fireworks = Top(*panel, "Fireworks", -330, {10, 10});
  // The burst sits on a tiny node because only its place matters here, and the node is hidden
  // until it is needed.
  p.fireworks = fireworks->AddComponent<StarBurst>(tweens, Find(sprites, "emoji:2B50"), 24);
  fireworks->SetActive(false);
  Node* stars = Top(*panel, "Stars", -170, {600, 200});
  p.starsGroup = stars->AddComponent<CanvasGroup>();
  Image** starSlots[3] = {&p.star1, &p.star2, &p.star3};
  for (int i = 0; i < 3; ++i) {
    // The middle star is larger and higher. The side stars end 115 from the centre and the middle
    // one reaches 95, which leaves a gap of 20.
    Node* star = Centred(*stars, "Star" + std::to_string(i + 1), {(i - 1) * 190.0f, i == 1 ? 20.0f : -10.0f},
                         {i == 1 ? 190.0f : 150.0f, i == 1 ? 190.0f : 150.0f});
    *starSlots[i] = AddImage(*star, sprites, "emoji:2B50", Color::White());
  }
  Node* title = Top(*panel, "Title", -420, {800, 90});
  p.title = AddLabel(*title, "Well done!", 64, kInk, true);

  Node* description = Top(*panel, "Description", -540, {820, 260});
  p.descriptionGroup = description->AddComponent<CanvasGroup>();
  Node* text = Top(*description, "Text", 0, {800, 70});
  p.description = AddLabel(*text, "", 40, kInk);
  Node* bar = Top(*description, "Bar", -110, {640, 44});
  AddImage(*bar, sprites, "pill", Rgb(222, 226, 236), true);
  Node* fill = Child(*bar, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  p.levelsLeftAmount = AddImage(*fill, sprites, "white", kOrange);
  // A filled image is drawn up to its fill amount, so progress can be shown without changing the
  // node's width.
  p.levelsLeftAmount->SetType(Image::Type::Filled);
  p.levelsLeftAmount->SetFillMethod(Image::FillMethod::Horizontal);
  // The centre of the check is 30 past the bar's right end, so it overlaps the end by 10.
  Node* check = Child(*bar, "Check", {1, 0.5f}, {1, 0.5f}, {30, 0}, {80, 80});
  p.levelsLeftCheck = AddImage(*check, sprites, "check", Color::White());

  Node* buttons = Child(*panel, "Buttons", {0.5f, 0}, {0.5f, 0}, {0, 130}, {640, 160});
  p.buttonsGroup = buttons->AddComponent<CanvasGroup>();
  // The button is on the same node as the canvas group, so its icons, label, price and spinner
  // fade together with it.
  p.newGameButton = AddButton(*buttons, sprites, "button", kOrange);
  Node* icon = Child(*buttons, "Icon", {0, 0.5f}, {0, 0.5f}, {90, 0}, {80, 80});
  p.buttonIcon = AddImage(*icon, sprites, "emoji:25B6", Color::White());
  Node* label = Child(*buttons, "Label", {0, 0}, {1, 1}, {30, 0}, {-160, 0});
  p.buttonTitle = AddLabel(*label, "", 48, Color::White(), true);
  // The ad icon, the price and the spinner take the same right end of the button, so showing two
  // of them at once makes them overlap. Of the three, only the spinner is hidden here.
  Node* ad = Child(*buttons, "AdIcon", {1, 0.5f}, {1, 0.5f}, {-70, 0}, {70, 70});
  AddImage(*ad, sprites, "emoji:1F3AC", Color::White());
  p.adIcon = ad;
  // Wide enough for the price in one line beside its coin, as on the page's button.
  Node* ticket = Child(*buttons, "TicketIcon", {1, 0.5f}, {1, 0.5f}, {-100, 0}, {150, 70});
  p.ticketsGroup = ticket->AddComponent<CanvasGroup>();
  Node* coin = Child(*ticket, "Coin", {0, 0.5f}, {0, 0.5f}, {30, 0}, {56, 56});
  AddImage(*coin, sprites, "emoji:1FA99", Color::White());
  Node* price = Child(*ticket, "Price", {0.4f, 0}, {1, 1}, {0, 0}, {0, 0});
  AddLabel(*price, std::to_string(window.Price()), 36, Color::White(), true)->SetWrap(false);
  p.ticketIcon = ticket;
  p.rewardWaitAnimation = BuildSpinner(*buttons, sprites, tweens, 90);
  p.rewardWaitAnimation->GetNode().SetAnchors({1, 0.5f}, {1, 0.5f});
  p.rewardWaitAnimation->GetNode().SetAnchoredPosition({-75, 0});
  window.SetParts(p);
  // SetParts was given a copy, so p still holds the home button.
  window.SetBackButton(p.homeButton);
}

void BuildCongratulations(WeeklyChallengeCongratulations& window, Node& root, const SpriteLibrary* sprites,
                          TweenManager& tweens) {
  // Fresh Parts, not a copy of the window's: whatever was set there before is replaced.
  WeeklyChallengeCongratulations::Parts p;
  Node* panel = Centred(root, "Panel", {0, 40}, {880, 1040});
  AddImage(*panel, sprites, "panel", Color::White(), true);
  Node* title = Top(*panel, "Title", -50, {800, 90});
  window.title = AddLabel(*title, "", 56, kInk, true);
  // The frame: pairs of lights down both sides of the cup.
  const int pairs = 5;
  for (int i = 0; i < pairs; ++i) {
    // The rows run from the top down at 150, 80, 10, -60 and -130. Both lists grow in the same
    // pass, so the same index in each means the two lights of one row.
    const float y = 150 - i * 70.0f;
    Node* left = Centred(*panel, "FrameLeft" + std::to_string(i), {-230, y}, {34, 34});
    p.leftFrameParts.push_back(AddImage(*left, sprites, "emoji:2B50", Color::White()));
    Node* right = Centred(*panel, "FrameRight" + std::to_string(i), {230, y}, {34, 34});
    p.rightFrameParts.push_back(AddImage(*right, sprites, "emoji:2B50", Color::White()));
  }
  Node* cup = Centred(*panel, "Cup", {0, 0}, {330, 330});
  p.cupImage = AddImage(*cup, sprites, "circle", Rgb(255, 233, 180));
  Node* cupIcon = Centred(*cup, "Icon", {0, 0}, {240, 240});
  window.cupIcon = AddImage(*cupIcon, sprites, "ring", Color::White());
  window.cupIcon->SetPreserveAspect(true);
  Node* particles = Centred(*panel, "Particles", {0, 0}, {10, 10});
  p.particles = particles->AddComponent<StarBurst>(tweens, Find(sprites, "emoji:2B50"), 24);
  // Below the cup, which ends at -165, the name covers -200 to -280, the subtitle -285 to -355,
  // and the button begins at -360. A longer subtitle has little room to grow.
  Node* name = Centred(*panel, "CupName", {0, -240}, {800, 80});
  window.cupName = AddLabel(*name, "", 60, kOrange, true);
  Node* subtitle = Centred(*panel, "Subtitle", {0, -320}, {780, 70});
  window.subtitle = AddLabel(*subtitle, "", 38, kInk);
  window.subtitle->SetWrap(true);
  Node* ok = Child(*panel, "Ok", {0.5f, 0}, {0.5f, 0}, {0, 100}, {420, 120});
  Button* okButton = AddButton(*ok, sprites, "button", kOrange);
  Node* okLabel = Child(*ok, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddLabel(*okLabel, "OK", 46, Color::White(), true);
  window.SetParts(std::move(p));
  // The local pointer is used because p has been moved from by now.
  window.SetBackButton(okButton);
}

void BuildHomeButton(WeeklyHomeButton& button, Node& root, const SpriteLibrary* sprites) {
  WeeklyHomeButton::Parts p = button.GetParts();
  // The root itself becomes the button, and since the children ignore taps, a tap anywhere on the
  // card reaches it.
  p.button = AddButton(root, sprites, "card", Color::White());
  Node* iconAt = Child(root, "Icon", {0, 0.5f}, {0, 0.5f}, {80, 0}, {100, 100});
  AddImage(*iconAt, sprites, "emoji:1F4C5", Color::White());
  p.icon = iconAt;
  Node* done = Child(root, "Done", {0, 0.5f}, {0, 0.5f}, {80, 0}, {100, 100});
  AddImage(*done, sprites, "emoji:1F3C6", Color::White());
  // It lies exactly over the calendar icon and starts hidden, ready to take its place.
  p.transactionIcon = done;
  done->SetActive(false);
  Node* date = Child(root, "Date", {0, 1}, {1, 1}, {70, -14}, {-200, 50}, {0.5f, 1});
  p.date = AddLabel(*date, "", 36, kInk, true);
  p.date->SetAlignment(TextAnchor::MiddleLeft);
  // The bar runs from 150 to 110 short of the right edge, whatever the root's width. The count
  // begins right there, being 100 wide and centred 60 from the edge.
  Node* bar = Child(root, "Bar", {0, 0.5f}, {1, 0.5f}, {20, -6}, {-260, 26});
  AddImage(*bar, sprites, "pill", Rgb(222, 226, 236), true);
  Node* fill = Child(*bar, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  p.progress = AddImage(*fill, sprites, "white", kOrange);
  p.progress->SetType(Image::Type::Filled);
  p.progress->SetFillMethod(Image::FillMethod::Horizontal);
  Node* levels = Child(root, "Levels", {1, 0.5f}, {1, 0.5f}, {-60, -6}, {100, 50});
  p.levels = AddLabel(*levels, "0/3", 34, kInk, true);
  Node* check = Child(root, "Check", {1, 0.5f}, {1, 0.5f}, {-60, 40}, {44, 44});
  // The tint comes from the copied Parts, so colours set on the button before the build are kept.
  p.check = AddImage(*check, sprites, "check", p.simple);
  // The label's left edge is at 200 for any width and its middle 36 above the bottom, level with
  // the icon that ends at 168.
  Node* left = Child(root, "Left", {0, 0}, {1, 0}, {90, 14}, {-220, 44}, {0.5f, 0});
  p.left = AddLabel(*left, "", 28, Rgb(130, 135, 150));
  p.left->SetAlignment(TextAnchor::MiddleLeft);
  Node* leftIcon = Child(root, "LeftIcon", {0, 0}, {0, 0}, {150, 36}, {36, 36});
  p.leftIcon = AddImage(*leftIcon, sprites, "emoji:2B50", Color::White());
  // Both pictures are looked up once and stored, so switching the icon later needs no library.
  p.leftSprite = Find(sprites, "emoji:2B50");
  p.leftSpriteDone = Find(sprites, "check");
  button.SetParts(p);
}

}  // namespace WeeklyLayouts
