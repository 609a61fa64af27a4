// Templates as data: instantiation, lookup by device, binding children by name, and clear errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Used by several tests, which depend on its names, sizes and paths, so a change here must be
// matched in their expected values. The button's target is "Panel/Ok" although the button sits on
// Ok itself: such paths start at the root of the template and not at the node that holds the
// component.
const char* kToast = R"({
  "name": "Toast", "stretch": true,
  "components": [ { "type": "Canvas", "sortingOrder": 3, "overrideSorting": true }, { "type": "CanvasGroup", "alpha": 0.5 } ],
  "children": [
    { "name": "Panel", "size": [600, 400], "position": [0, 20],
      "components": [ { "type": "Image", "sprite": "panel", "imageType": "sliced", "color": "#F0E0D0" } ],
      "children": [
        { "name": "Title", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [-40, 80],
          "components": [ { "type": "Label", "text": "Hello", "fontSize": 44, "alignment": "MiddleCenter" } ] },
        { "name": "Ok", "active": false, "size": [200, 90],
          "components": [ { "type": "Image" }, { "type": "Button", "target": "Panel/Ok" } ] }
      ] }
  ] })";

// Parses text that is expected to be readable, and names the source after the template with
// ".json" added. On failure the check is recorded and empty data returned, so the caller carries
// on. Mistakes in nodes or components are not found here but when the template is instantiated.
TemplateData Parse(const std::string& text, const char* name = "Toast") {
  std::string error;
  auto data = ParseTemplate(text, name, std::string(name) + ".json", error);
  EXPECT_TRUE(data) << error;
  return data ? *data : TemplateData{};
}

TEST(Template, InstantiatesTheTreeWithItsComponentsUnderTheParent) {
  UiSystem ui;
  Node* parent = ui.CreateRoot("parent");
  parent->SetSizeDelta({1080, 1920});
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  TemplateBuild build(nullptr, registry);
  std::string error;
  Node* toast = InstantiateTemplate(Parse(kToast), *parent, build, error);
  ASSERT_NE(toast, nullptr) << error;
  EXPECT_EQ(toast->Parent(), parent);
  // The template stretches, so it takes the full size of its parent.
  EXPECT_EQ(toast->RectSize(), Vector2(1080, 1920));
  ASSERT_NE(toast->GetComponent<Canvas>(), nullptr);
  EXPECT_EQ(toast->GetComponent<Canvas>()->SortingOrder(), 3);
  EXPECT_FLOAT_EQ(toast->GetComponent<CanvasGroup>()->Alpha(), 0.5f);
  Node* title = toast->Find("Panel/Title");
  ASSERT_NE(title, nullptr);
  // The anchors span the panel's width of 600 and the size adds -40, which makes 560. Both anchors
  // lie on the top edge, so there is no height to add to and 80 is the height itself.
  EXPECT_EQ(title->RectSize(), Vector2(560, 80));
  EXPECT_EQ(title->GetComponent<Label>()->Text(), "Hello");
  EXPECT_EQ(title->GetComponent<Label>()->Alignment(), TextAnchor::MiddleCenter);
  // Find also reaches inactive nodes, which lets code bind to parts that start hidden.
  Node* ok = toast->Find("Panel/Ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(ok->ActiveSelf());
  auto* button = ok->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->TargetGraphic(), ok->GetComponent<Image>());
  // Colours are written as hex pairs and read as fractions: F0 is 240, and 240 / 255 is about
  // 0.94.
  Color c = toast->Find("Panel")->GetComponent<Image>()->GetColor();
  EXPECT_NEAR(c.r, 0xF0 / 255.0f, 1e-5);
  EXPECT_EQ(toast->Find("Panel")->GetComponent<Image>()->GetType(), Image::Type::Sliced);
}

// One faulty template, with a short name for the failure output and a piece of text that the error
// message has to contain.
struct BadCase {
  const char* what;
  const char* json;
  const char* mustSay;
};

// Each entry is well-formed JSON with an object at the top, so it passes the parser and fails only
// when the nodes are built.
const BadCase kBad[] = {
    {"unknown component", R"({"name":"W","children":[{"name":"A","components":[{"type":"Sparkle"}]}]})",
     "node 'parent/W/A': unknown component type 'Sparkle'"},
    {"reference to a missing child", R"({"name":"W","components":[{"type":"Button","target":"Nope"}]})",
     "no child 'Nope'"},
    {"wrong value type", R"({"name":"W","size":"big"})", "'size' must be [x, y]"},
    {"component without type", R"({"name":"W","components":[{"alpha":1}]})", "needs a \"type\""},
    {"bad colour", R"({"name":"W","components":[{"type":"Image","color":"#12"}]})",
     "'color' is not a colour"},
    {"children not a list", R"({"name":"W","children":{}})", "'children' must be a list"},
};

TEST(Template, BadTemplatesGiveAClearErrorAndLeaveNothingBehind) {
  UiSystem ui;
  Node* parent = ui.CreateRoot("parent");
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  for (const BadCase& c : kBad) {
    // Build state and error text are made anew for each case, so a message from one cannot satisfy
    // the check of the next.
    TemplateBuild build(nullptr, registry);
    std::string error;
    Node* made = InstantiateTemplate(Parse(c.json, "W"), *parent, build, error);
    EXPECT_EQ(made, nullptr) << c.what;
    // Compares a part of the message only, so the wording around it may change without breaking
    // the test.
    EXPECT_NE(error.find(c.mustSay), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("W.json"), std::string::npos) << "the message names the file: " << error;
    // In the first case the fault lies in a child, at a point where the outer node has already
    // been read. Even then the parent must end up with no children, without waiting for the end of
    // the frame.
    EXPECT_EQ(parent->ChildCount(), 0u) << c.what;
  }
}

TEST(Template, UnreadableFilesAreErrorsNotCrashes) {
  std::string error;
  EXPECT_FALSE(ParseTemplate("{ not json", "X", "X.json", error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos);
  // Valid JSON, but a list at the top: a template has to be an object.
  EXPECT_FALSE(ParseTemplate("[1,2]", "X", "X.json", error));
  EXPECT_FALSE(LoadTemplateFile("/nonexistent/none.json", "none", error));
  EXPECT_NE(error.find("no such template"), std::string::npos);
}

TEST(Template, BindingNamesTheMissingChildAndTheMissingComponent) {
  UiSystem ui;
  Node* parent = ui.CreateRoot("parent");
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  TemplateBuild build(nullptr, registry);
  std::string error;
  Node* toast = InstantiateTemplate(Parse(kToast), *parent, build, error);
  ASSERT_NE(toast, nullptr);
  // The binder looks up children from the instantiated root. A failed lookup returns null and adds
  // an error, so one pass can report all the gaps and the caller checks Ok() once at the end.
  TemplateBinder bind(*toast, "Toast");
  Label* title = bind.Get<Label>("Panel/Title");
  EXPECT_NE(title, nullptr);
  EXPECT_TRUE(bind.Ok());
  EXPECT_EQ(bind.Get<Label>("Panel/Subtitle"), nullptr);
  // Here the child exists but holds no Button, which is reported with a different message from a
  // missing child.
  EXPECT_EQ(bind.Get<Button>("Panel/Title"), nullptr);
  EXPECT_FALSE(bind.Ok());
  ASSERT_EQ(bind.Errors().size(), 2u);
  // The name given to the binder starts the message, and errors keep the order of the lookups.
  EXPECT_EQ(bind.Errors()[0], "Toast: no child 'Panel/Subtitle'");
  EXPECT_NE(bind.Errors()[1].find("'Panel/Title' has no"), std::string::npos);
}

TEST(Template, GameComponentsCanBeRegistered) {
  struct Flags : Component {
    bool useShadow = false;
  };
  UiSystem ui;
  Node* parent = ui.CreateRoot("parent");
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  // The name is what templates write as "type". The callback gets the node and the component's
  // JSON, adds the component and returns true for success. A key that is left out falls back to
  // the default given to value().
  registry.Register("Flags", [](Node& n, const nlohmann::json& j, TemplateBuild&, std::string&) {
    n.AddComponent<Flags>()->useShadow = j.value("useShadow", false);
    return true;
  });
  TemplateBuild build(nullptr, registry);
  std::string error;
  Node* w = InstantiateTemplate(
      Parse(R"({"name":"W","components":[{"type":"Flags","useShadow":true}]})", "W"), *parent, build, error);
  ASSERT_NE(w, nullptr) << error;
  EXPECT_TRUE(w->GetComponent<Flags>()->useShadow);
}

TEST(Template, AspectFitterAndSlicedMultiplierComeFromData) {
  UiSystem ui;
  Node* parent = ui.CreateRoot("parent");
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  TemplateBuild build(nullptr, registry);
  std::string error;
  Node* w = InstantiateTemplate(Parse(R"({"name":"W","components":[
      {"type":"AspectRatioFitter","mode":"envelopeParent","aspectRatio":1.5},
      {"type":"Image","imageType":"sliced","pixelsPerUnitMultiplier":2.5}]})",
                                      "W"),
                                *parent, build, error);
  ASSERT_NE(w, nullptr) << error;
  EXPECT_EQ(w->GetComponent<AspectRatioFitter>()->GetMode(), AspectRatioFitter::Mode::EnvelopeParent);
  EXPECT_FLOAT_EQ(w->GetComponent<AspectRatioFitter>()->AspectRatio(), 1.5f);
  EXPECT_FLOAT_EQ(w->GetComponent<Image>()->PixelsPerUnitMultiplier(), 2.5f);
  // Uses the same build and parent after a success, so it also shows that an earlier good template
  // does not hide the error of a later one.
  EXPECT_EQ(InstantiateTemplate(
                Parse(R"({"name":"W","components":[{"type":"AspectRatioFitter","mode":"stretch"}]})", "W"),
                *parent, build, error),
            nullptr);
  EXPECT_NE(error.find("unknown mode 'stretch'"), std::string::npos) << error;
}

TEST(Template, PoolsHandOutCopiesOfATemplate) {
  UiSystem ui;
  Node* parent = ui.CreateRoot("parent");
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  // Data and registry are declared before the pool and therefore outlive it; the pool builds its
  // copies from them.
  const TemplateData data = Parse(kToast);
  std::string error;
  NodePool pool(TemplateCopies(data, nullptr, registry, &error));
  Node* a = pool.Spawn(*parent);
  Node* b = pool.Spawn(*parent);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Nothing has been given back in between, so the second Spawn must build another copy and not
  // hand out the first again.
  EXPECT_NE(a, b);
  EXPECT_NE(a->Find("Panel/Title"), nullptr);
  EXPECT_NE(b->Find("Panel/Ok")->GetComponent<Button>(), nullptr);
  const TemplateData bad = Parse(R"({"name":"W","components":[{"type":"Nope"}]})", "W");
  NodePool broken(TemplateCopies(bad, nullptr, registry, &error));
  // A template that cannot be built makes Spawn return null, so callers have to check the result.
  // The reason is written to the string whose address was given to TemplateCopies, which must
  // still exist by then.
  EXPECT_EQ(broken.Spawn(*parent), nullptr);
  EXPECT_NE(error.find("unknown component type 'Nope'"), std::string::npos);
}

TEST(TemplateLibrary, TabletLooksInTabletThenPhoneThenShared) {
  const auto dir = std::filesystem::temp_directory_path() / "zendalo_template_lookup";
  // Clears what an interrupted run may have left, since a stale C.json or B.json would change the
  // outcome of the lookups.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "Windows/Tablet");
  std::filesystem::create_directories(dir / "Windows/Phone");
  auto write = [&](const std::string& rel, const std::string& name) {
    // The stream is a temporary, so the file is closed and written out at the end of the
    // statement, before the library reads it.
    std::ofstream(dir / rel) << R"({"name":")" << name << R"("})";
  };
  write("Windows/Tablet/A.json", "tabletA");
  write("Windows/Phone/A.json", "phoneA");
  write("Windows/A.json", "sharedA");
  write("Windows/B.json", "sharedB");
  TemplateLibrary lib(dir.string());
  // A exists in all three folders with a different name in each, so the name found tells which
  // file was chosen. The flag selects the tablet order.
  EXPECT_EQ(lib.Find("A", true)->root["name"], "tabletA");
  EXPECT_EQ(lib.Find("A", false)->root["name"], "phoneA");
  // B has no device version, so the search runs through to the shared folder.
  EXPECT_EQ(lib.Find("B", true)->root["name"], "sharedB");
  std::string error;
  // The error pointer is optional, as the calls above show. When one is given, a failed lookup
  // returns null and names the template asked for.
  EXPECT_EQ(lib.Find("C", true, &error), nullptr);
  EXPECT_EQ(error, "no template 'C'");
  std::filesystem::remove_all(dir);
}

}  // namespace
