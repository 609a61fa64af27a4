/*
 * Builds the three star panels from templates, wires their named children into the view and
 * controller components, and picks the pool of flying stars. Build runs in a fixed order: check
 * the places, add the sprites, create all three panels, bind each one, choose the pool, then hide
 * everything. A failure on the way destroys the panels made so far and returns null with the
 * message. Afterwards Activate and SetOnTop work on the panel roots, which the screen's tree owns,
 * so both ask the lifetime handles before touching a root.
 */
#include "puzzle/stars/StarsHud.h"

#include <random>

#include "engine/ui/Graphic.h"
#include "puzzle/stars/StarSprites.h"

using namespace engine;

namespace {

// Returns null with `error` filled when the template isn't found; otherwise the result is whatever
// InstantiateTemplate gives, so callers check for null.
Node* Instantiate(TemplateLibrary& templates, SpriteLibrary& sprites, const ComponentRegistry& registry,
                  const std::string& name, Node& parent, bool tablet, std::string& error) {
  const TemplateData* data = templates.Find(name, tablet, &error);
  if (!data) return nullptr;
  TemplateBuild build(&sprites, registry);
  return InstantiateTemplate(*data, parent, build, error);
}

// Serves both the stand-alone counter and the one nested in the timer panel. The prefix is empty
// or ends in a slash: "Stars/" finds the label at "Stars/Count", and with the slash cut off names
// the node that holds the canvas, the group and the new StarsView. An empty prefix means the root
// itself.
StarsView* BindCounter(Node& root, const std::string& name, TweenManager& tweens, TemplateBinder& bind,
                       const std::string& prefix) {
  StarsView::Parts p;
  p.starCountText = bind.Get<Label>(prefix + "Count");
  p.starIcon = bind.Child(prefix + "Icon");
  p.canvas = bind.Get<Canvas>(prefix.empty() ? "" : prefix.substr(0, prefix.size() - 1));
  p.tempStarsContainer = bind.Child(prefix + "FlyingStars");
  p.startPoint = bind.Child(prefix + "StartPoint");
  p.canvasGroup = bind.Get<CanvasGroup>(prefix.empty() ? "" : prefix.substr(0, prefix.size() - 1));
  // One check covers all the lookups above, and it must come before the Find below, whose result
  // is dereferenced.
  if (!bind.Ok()) return nullptr;
  Node& at = prefix.empty() ? root : *root.Find(prefix.substr(0, prefix.size() - 1));
  (void)name;
  return at.AddComponent<StarsView>(tweens, p);
}

// Uniform in [-1, 1] for the flights' arcs.
std::function<float()> ArcRandom() {
  // The generator is shared because std::function copies its target: copies of the returned
  // function draw from one sequence instead of each repeating the same numbers.
  auto gen = std::make_shared<std::mt19937>(std::random_device{}());
  return [gen] { return std::uniform_real_distribution<float>(-1, 1)(*gen); };
}

}  // namespace

// The gold sprite must already be in the library, so StarSprites::AddTo has to run first, as Build
// does.
StarElement* StarsHud::BuildStarTemplate(Node& parent, TweenManager& tweens, SpriteLibrary& sprites) {
  StarElement* star = StarElement::Build(parent, tweens, sprites.Find(StarSprites::Gold), {84, 84});
  star->GetNode().SetActive(false);
  star->SetRandom(ArcRandom());
  return star;
}

StarsHud::~StarsHud() {
  // The pool gives its stars back to nothing: the nodes belong to the screen's tree.
  _pool.reset();
}

std::unique_ptr<StarsHud> StarsHud::Build(const Places& places, TweenManager& tweens,
                                          TemplateLibrary& templates, SpriteLibrary& sprites, bool tablet,
                                          std::string* error) {
  std::string e;
  // Takes the panels made so far, at most two; the failures after the third was made destroy
  // `line` themselves first. It reads `e` by reference, so the message must be set before the
  // call.
  auto fail = [&](Node* made1, Node* made2) -> std::unique_ptr<StarsHud> {
    if (made1) made1->Destroy();
    if (made2) made2->Destroy();
    if (error) *error = e;
    return nullptr;
  };
  // A pool parent is needed only when the scene brings no pool of its own.
  if (!places.counter || !places.timeLine || !places.timer || (!places.pool && !places.stars)) {
    e = "StarsHud: a place for every panel and the star pool is needed";
    return fail(nullptr, nullptr);
  }
  // Comes before the panels because the sparkle and the gold star are looked up by name further
  // down.
  StarSprites::AddTo(sprites);
  const ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<StarsHud> hud(new StarsHud());
  hud->_tweens = &tweens;

  Node* counter = Instantiate(templates, sprites, registry, "StarsCounter", *places.counter, tablet, e);
  if (!counter) return fail(nullptr, nullptr);
  Node* timer = Instantiate(templates, sprites, registry, "StarsTimerPanel", *places.timer, tablet, e);
  if (!timer) return fail(counter, nullptr);
  Node* line = Instantiate(templates, sprites, registry, "TimeLine", *places.timeLine, tablet, e);
  if (!line) return fail(counter, timer);

  {
    TemplateBinder bind(*counter, "StarsCounter");
    hud->_counter = BindCounter(*counter, "StarsCounter", tweens, bind, "");
    if (!hud->_counter) {
      e = bind.Error();
      line->Destroy();
      return fail(counter, timer);
    }
  }
  {
    TemplateBinder bind(*timer, "StarsTimerPanel");
    StarsView* stars = BindCounter(*timer, "StarsTimerPanel", tweens, bind, "Stars/");
    StarsWithTimerController::Parts p;
    p.multiplierText = bind.Get<Label>("Multiplier/Badge/Text");
    p.multiplierContainer = bind.Get<CanvasGroup>("Multiplier");
    p.multiplierProgress = bind.Child("Multiplier/Track/Progress");
    p.starsView = stars;
    p.timerStarStart = bind.Child("Timer/StarStart");
    p.timerStarEnd = bind.Child("Stars/Icon");
    p.timerGroup = bind.Get<CanvasGroup>("Timer");
    p.timerBackground = bind.Get<Image>("Timer/Background");
    p.timerText = bind.Get<Label>("Timer/Text");
    // The parts are used only past this check; the next line already dereferences the progress
    // bar.
    if (!bind.Ok() || !stars) {
      e = bind.Error();
      line->Destroy();
      return fail(counter, timer);
    }
    // The template's own bar width is kept as the full width, since the running multiplier shrinks
    // the bar to 0 and has to restore it.
    p.multiplierWidth = p.multiplierProgress->SizeDelta().x;
    // Warm yellow and red that read well on the dark pill.
    p.timerColorMedium = {1, 0.85f, 0.25f, 1};
    p.timerColorHard = {1, 0.32f, 0.26f, 1};
    p.timerBgColorTween = {1, 0.2f, 0.15f, 1};
    hud->_timer = timer->AddComponent<StarsWithTimerController>(tweens, p);
  }
  {
    TemplateBinder bind(*line, "TimeLine");
    TimeLineController::Parts p;
    p.orangeLine1 = bind.Child("Track/Segment1/Fill");
    p.orangeLine2 = bind.Child("Track/Segment2/Fill");
    p.point3 = bind.Get<CanvasGroup>("Track/Point3/On");
    p.point2 = bind.Get<CanvasGroup>("Track/Point2/On");
    p.leftPoint = bind.Child("Track/Point2");
    p.rightPoint = bind.Child("Track/Point3");
    Node* particles = bind.Child("Track/Particles");
    p.tempStarsContainer = bind.Child("FlyingStars");
    for (const char* dot : {"Track/Dot0", "Track/Dot1", "Track/Dot2"}) p.dots.push_back(bind.Child(dot));
    if (!bind.Ok()) {
      e = bind.Error();
      line->Destroy();
      return fail(counter, timer);
    }
    // Added only after the bind check, as `particles` may be null before it.
    p.particles = particles->AddComponent<StarBurst>(tweens, sprites.Find(StarSprites::Sparkle));
    const Sprite* gold = sprites.Find(StarSprites::Gold);
    // Makes a fresh node for each call, apart from the pool. It holds the bare sprite pointer, so
    // the sprite has to outlive the time line's use of this function.
    p.starTemplate = [gold](Node& parent) {
      Node* n = parent.CreateChild("FlyingStar");
      n->SetSizeDelta({96, 96});
      Image* img = n->AddComponent<Image>(gold);
      img->SetPreserveAspect(true);
      img->SetRaycastTarget(false);
      return n;
    };
    hud->_timeLine = line->AddComponent<TimeLineController>(tweens, p);
    hud->_timeLine->SetRandom(ArcRandom());
  }

  // The scene's pool is only borrowed: _pool stays null, and the destructor then has nothing to
  // release.
  if (places.stars) {
    hud->_stars = places.stars;
  } else {
    hud->_pool = std::make_unique<StarElement::StarPool>(*BuildStarTemplate(*places.pool, tweens, sprites));
    hud->_stars = hud->_pool.get();
  }

  hud->_counterRoot = counter;
  hud->_timerRoot = timer;
  hud->_timeLineRoot = line;
  // The order counter, timer, time line is relied on by index in Activate and SetOnTop.
  hud->_alive[0] = counter->Handle();
  hud->_alive[1] = timer->Handle();
  hud->_alive[2] = line->Handle();
  hud->Activate(Panel::None);
  return hud;
}

void StarsHud::Activate(Panel panel) {
  _active = panel;
  if (_alive[0].IsAlive()) _counterRoot->SetActive(panel == Panel::Counter);
  if (_alive[1].IsAlive()) _timerRoot->SetActive(panel == Panel::Timer);
  if (_alive[2].IsAlive()) _timeLineRoot->SetActive(panel == Panel::TimeLine);
}

// Applies to all three roots, shown or not, so a later Activate needs no second call. Going back
// sets the order to 0 whatever was passed.
void StarsHud::SetOnTop(bool onTop, int sortingOrder) {
  for (int i = 0; i < 3; ++i) {
    if (!_alive[i].IsAlive()) continue;
    Node* root = i == 0 ? _counterRoot : i == 1 ? _timerRoot : _timeLineRoot;
    if (Canvas* c = root->GetComponent<Canvas>()) {
      c->SetOverrideSorting(onTop);
      c->SetSortingOrder(onTop ? sortingOrder : 0);
    }
    // On top they also stay in sight when the level's panels have faded out around them.
    CanvasGroup* group = root->GetComponent<CanvasGroup>();
    // A group is added only when going on top; it stays afterwards and merely stops ignoring its
    // parents.
    if (!group && onTop) group = root->AddComponent<CanvasGroup>();
    if (group) group->SetIgnoreParentGroups(onTop);
  }
}
