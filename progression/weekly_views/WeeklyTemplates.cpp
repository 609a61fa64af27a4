/*
 * Registers builders that turn template nodes into the weekly page, its two windows and the home
 * button. Each builder adds or receives its component, reads the JSON fields it needs, and then
 * lets WeeklyLayouts draw the tree under the node. A builder returns false to report failure, with
 * the reason left in the error string. The page is the most involved, since its fields, its
 * sliding rectangle and its canvas have to be set in order.
 */
#include "progression/weekly_views/WeeklyTemplates.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/TemplateFields.h"
#include "progression/weekly_views/ChallengePage.h"
#include "progression/weekly_views/WeeklyChallengeCongratulations.h"
#include "progression/weekly_views/WeeklyGameWinWindow.h"
#include "progression/weekly_views/WeeklyHomeButton.h"
#include "progression/weekly_views/WeeklyLayouts.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"

using engine::Node;
using engine::TemplateBuild;
using engine::TemplateFields::ReadNumber;
using json = nlohmann::json;

namespace WeeklyViews {

void RegisterTemplateComponents(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  // The builders run later and keep this pointer, so the tween manager must outlive the registry's
  // use of them.
  engine::TweenManager* t = &tweens;
  r.Register("ChallengePage", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* page = n.AddComponent<ChallengePage>(*t);
    // Parts and View are edited as copies that start from the component's defaults.
    ChallengePage::Parts p = page->GetParts();
    ASlidingPage::View v = page->GetView();
    float gradientY = p.gradientOffsetMin.y, gradientLockedY = p.gradientOffsetMinLocked.y;
    // The chain stops at the first field that fails, before anything is written back, so the page
    // never holds half of the template's numbers.
    if (!ReadNumber(j, "duration", v.duration, e) || !ReadNumber(j, "topButtonPosX", p.topButtonPosX, e) ||
        !ReadNumber(j, "calendarPosY", p.calendarPosY, e) ||
        !ReadNumber(j, "calendarPosYLocked", p.calendarPosYLocked, e) ||
        !ReadNumber(j, "bottomTransformHeight", p.bottomTransformHeight, e) ||
        !ReadNumber(j, "bottomTransformHeightLocked", p.bottomTransformHeightLocked, e) ||
        !ReadNumber(j, "gradientOffsetMinY", gradientY, e) ||
        !ReadNumber(j, "gradientOffsetMinLockedY", gradientLockedY, e))
      return false;
    p.gradientOffsetMin.y = gradientY;
    p.gradientOffsetMinLocked.y = gradientLockedY;
    page->SetParts(p);
    page->SetView(v);
    // The sliding rectangle and everything on it, drawn by code.
    Node* view = n.CreateChild("View");
    view->Stretch();
    v.fullView = view;
    v.canvas = n.GetComponent<engine::Canvas>();
    // The view is set a second time because the rectangle and canvas were not known at the first
    // call, and it must be complete before the layout is built.
    page->SetView(v);
    WeeklyLayouts::BuildChallengePage(*page, *view, b.Sprites(), *t);
    // The canvas is looked up on the same node, so the template has to list it ahead of this
    // component.
    if (!v.canvas) {
      e = "the Challenge page needs its Canvas before it";
      return false;
    }
    return true;
  });
  ShellTemplates::RegisterWindow<WeeklyGameWinWindow>(
      r, WeeklyGameWinWindow::WindowName, tweens,
      [t](WeeklyGameWinWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        // The shared fade fields are read first; if they fail, no layout is drawn.
        if (!ShellTemplates::ReadFadeFields(w, n, j, b, e)) return false;
        WeeklyLayouts::BuildWeeklyWinWindow(w, n, b.Sprites(), *t);
        return true;
      });
  ShellTemplates::RegisterWindow<WeeklyChallengeCongratulations>(
      r, WeeklyChallengeCongratulations::WindowName, tweens,
      [t](WeeklyChallengeCongratulations& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        if (!ShellTemplates::ReadFadeFields(w, n, j, b, e)) return false;
        WeeklyLayouts::BuildCongratulations(w, n, b.Sprites(), *t);
        return true;
      });
  r.Register("WeeklyHomeButton", [](Node& n, const json&, TemplateBuild& b, std::string&) {
    auto* button = n.AddComponent<WeeklyHomeButton>();
    WeeklyLayouts::BuildHomeButton(*button, n, b.Sprites());
    return true;
  });
}

}  // namespace WeeklyViews
