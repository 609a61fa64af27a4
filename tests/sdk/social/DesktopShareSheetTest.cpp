// The desktop share sheet and share-link dialog: what each button answers and copies, the note
// that says so, one overlay at a time, the platform's pointer events, and a sheet gone while open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Node.h"
#include "engine/ui/UiSystem.h"
#include "sdk/social/DesktopShareSheet.h"

namespace {

using sdk::DesktopShareSheet;

// Drives a sheet with a manual clock and a recording clipboard, so the tests decide when time
// passes and whether a copy succeeds. Tests call Make first, since the sheet does not exist until
// then.
class DesktopShareSheetTest : public ::testing::Test {
 protected:
  void Make(bool failButton = false, bool clipboardWorks = true) {
    DesktopShareSheet::Options options;
    options.failButton = failButton;
    // The text is recorded before the outcome is returned, so a refused copy still counts as an
    // attempt; the cases with a refusing clipboard expect one entry here.
    options.copy = [this, clipboardWorks](const std::string& text) {
      copies.push_back(text);
      return clipboardWorks;
    };
    ui.SetScreenSize(1080, 1920);
    // Calling Make again builds the new sheet before the assignment destroys the old one, so for a
    // moment both exist on the same loop and UI.
    sheet = std::make_unique<DesktopShareSheet>(loop, ui, options);
    loop.RunFrame();
  }
  void Run(double seconds) {
    // Ten additions of 0.1 give slightly less than 1.0, so a plain comparison would run an
    // eleventh frame. The small margin keeps Run(1.0) at ten frames and Run(0.6) at six.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      clock.Advance(0.1);
      loop.RunFrame();
    }
  }
  // Nodes count y upwards and pointer positions count it downwards, so y is taken from the screen
  // height: on this 1920 high screen a node centre at y 500 is tapped at 1420.
  engine::Vector2 ScreenCentre(const engine::Node& n) {
    const engine::Vector2 w = n.TransformPoint(n.GetRect().center());
    return {w.x, static_cast<float>(ui.ScreenHeight()) - w.y};
  }
  void Tap(engine::Node* button) {
    // A fatal assertion leaves this helper but not the test that called it, so the test goes on
    // with its own expectations after a missing button.
    ASSERT_NE(button, nullptr);
    sheet->TapAt(ScreenCentre(*button));
  }
  // Builds a left button release without a press before it; the sheet is expected to act on the
  // release alone.
  static SDL_Event MouseUp(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }

  engine::ManualClockSource clock{50.0};
  engine::FrameLoop loop{clock};
  engine::UiSystem ui;
  std::vector<std::string> copies;
  // Declared last so that it is destroyed first: the sheet was built on the loop and the UI and
  // must not outlive them.
  std::unique_ptr<DesktopShareSheet> sheet;
};

const sdk::ShareSheetContent Invite{"Come and play with me: https://links.zendalo.example/invite?invitedby=u1",
                                    "Zendalo", "text/html", "Select sharing app"};

TEST_F(DesktopShareSheetTest, ShareCopiesTheWholeTextAnswersTrueAndSaysSoForAMoment) {
  Make();
  sdk::ShareSheetContent content = Invite;
  content.text += std::string(2000, 'x');  // longer than the sheet shows
  std::vector<bool> answers;
  sheet->Share(content, [&](bool shared) { answers.push_back(shared); });
  ASSERT_TRUE(sheet->IsOpen());
  // What is displayed is shortened, but the clipboard gets the full text. The copies are therefore
  // compared with content.text and not with ShownText.
  EXPECT_LT(sheet->ShownText().size(), content.text.size());
  EXPECT_EQ(sheet->ShownText().substr(0, 30), content.text.substr(0, 30));

  Tap(sheet->ShareButton());
  // No frame runs between the tap and this check, so the answer has to come from inside the tap.
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(copies, std::vector<std::string>{content.text});
  EXPECT_FALSE(sheet->IsOpen());
  EXPECT_EQ(sheet->NoteText(), DesktopShareSheet::CopiedNote);
  // The note is still up after 1.0 second and gone after 1.6 in all, so its duration may change
  // within that span without breaking the test.
  Run(1.0);
  EXPECT_TRUE(sheet->IsNoteShown());
  Run(0.6);
  EXPECT_FALSE(sheet->IsNoteShown());
}

TEST_F(DesktopShareSheetTest, EachButtonOfTheSheetAnswersAsThePlatformWould) {
  struct Case {
    const char* name;
    bool clipboardWorks;
    bool pressShare;  // else Cancel
    bool answer;
    size_t copies;
    const char* note;  // empty: no note
  };
  // A refused clipboard answers false just as Cancel does; the attempted copy and the note are
  // what tell the two apart.
  const Case cases[] = {
      {"shared", true, true, true, 1, DesktopShareSheet::CopiedNote},
      {"clipboard refused", false, true, false, 1, DesktopShareSheet::NotCopiedNote},
      {"cancelled", true, false, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    copies.clear();
    // A new sheet for each case keeps the note of the case before from showing up in the cancelled
    // one, which expects none.
    Make(false, c.clipboardWorks);
    std::vector<bool> answers;
    sheet->Share(Invite, [&](bool shared) { answers.push_back(shared); });
    EXPECT_EQ(sheet->FailButton(), nullptr);  // the sheet has no failure button
    Tap(c.pressShare ? sheet->ShareButton() : sheet->CancelButton());
    EXPECT_EQ(answers, std::vector<bool>{c.answer});
    EXPECT_EQ(copies.size(), c.copies);
    EXPECT_EQ(sheet->NoteText(), c.note);
    EXPECT_FALSE(sheet->IsOpen());
  }
}

TEST_F(DesktopShareSheetTest, TheLinkDialogAnswersSuccessCancelOrFailure) {
  struct Case {
    const char* name;
    bool clipboardWorks;
    int button;  // 0 Share, 1 Cancel, 2 Fail
    bool posted;
    bool cancelled;
    std::string error;
  };
  // The caller tells the outcomes apart by three fields: a post id for success, the cancelled
  // flag, or an error text. A refused clipboard is an error here and not a cancellation.
  const Case cases[] = {
      {"shared", true, 0, true, false, ""},
      {"clipboard refused", false, 0, false, false, DesktopShareSheet::NotCopiedNote},
      {"cancelled", true, 1, false, true, ""},
      {"failed", true, 2, false, false, DesktopShareSheet::FailError},
  };
  // The escaped slash must be shown and copied as it is; decoding it would turn one path segment
  // into two.
  const std::string url = "https://share.zendalo.example/share/card/c%2F1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    copies.clear();
    Make(true, c.clipboardWorks);
    std::vector<sdk::ShareLinkResult> results;
    sheet->ShareLink({url, "", "", ""}, [&](const sdk::ShareLinkResult& r) { results.push_back(r); });
    EXPECT_EQ(sheet->ShownText(), url);
    Tap(c.button == 0 ? sheet->ShareButton() : c.button == 1 ? sheet->CancelButton() : sheet->FailButton());
    ASSERT_EQ(results.size(), 1u);
    // The id just has to be present when the link was shared, and its value is left open.
    EXPECT_EQ(!results[0].postId.empty(), c.posted);
    EXPECT_EQ(results[0].cancelled, c.cancelled);
    EXPECT_EQ(results[0].error, c.error);
    EXPECT_EQ(copies, c.button == 0 ? std::vector<std::string>{url} : std::vector<std::string>{});
  }
}

TEST_F(DesktopShareSheetTest, OneOverlayAtATimeASecondRequestIsAnsweredOnTheNextFrame) {
  Make(true);
  std::vector<std::string> events;
  sheet->Share(Invite, [&](bool shared) { events.push_back(shared ? "first shared" : "first not shared"); });
  // The first request keeps the overlay. The two that follow are neither queued for later nor
  // allowed to replace it: they are answered as refused, in the order they were made.
  sheet->Share(Invite, [&](bool shared) { events.push_back(shared ? "second shared" : "second not shared"); });
  sheet->ShareLink({"https://x.example/a", "", "", ""},
                   [&](const sdk::ShareLinkResult& r) { events.push_back("link: " + r.error); });
  EXPECT_TRUE(events.empty());  // nothing answers inside the call
  loop.RunFrame();
  EXPECT_EQ(events, (std::vector<std::string>{"second not shared",
                                               std::string("link: ") + DesktopShareSheet::BusyError}));
  ASSERT_TRUE(sheet->IsOpen());
  Tap(sheet->ShareButton());
  EXPECT_EQ(events.back(), "first shared");
  // The refused requests must not touch the clipboard, so the one copy is that of the first.
  EXPECT_EQ(copies, std::vector<std::string>{Invite.text});
}

TEST_F(DesktopShareSheetTest, ThePlatformsPointerEventsAreTheSheetsWhileItIsOpen) {
  Make();
  std::optional<bool> answer;
  const SDL_Event outside = MouseUp(5, 5);
  EXPECT_FALSE(sheet->HandleSdlEvent(outside));  // closed: the game's
  sheet->Share(Invite, [&](bool shared) { answer = shared; });
  EXPECT_TRUE(sheet->HandleSdlEvent(outside));  // taken, but no button there
  EXPECT_TRUE(sheet->IsOpen());
  EXPECT_FALSE(answer.has_value());
  // The position is cut down to whole pixels, which moves it by less than one pixel and keeps it
  // inside the button.
  const engine::Vector2 c = ScreenCentre(*sheet->CancelButton());
  EXPECT_TRUE(sheet->HandleSdlEvent(MouseUp(static_cast<int>(c.x), static_cast<int>(c.y))));
  EXPECT_EQ(answer, std::optional<bool>(false));
  EXPECT_FALSE(sheet->HandleSdlEvent(outside));  // the note takes no input
}

TEST_F(DesktopShareSheetTest, ASheetGoneWhileOpenAnswersNobody) {
  Make();
  int answers = 0;
  sheet->Share(Invite, [&](bool) { ++answers; });
  sheet->Share(Invite, [&](bool) { ++answers; });  // the busy answer waits for a frame
  // Two answers are outstanding at this point, one waiting for a button and one for the next
  // frame. Destroying the sheet has to drop both, or the frame below would call into an object
  // that is gone.
  sheet.reset();
  loop.RunFrame();
  ui.EndFrame();
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(ui.RootCount(), 0u);
}

TEST_F(DesktopShareSheetTest, TheSheetDimsTheGameAndShowsItsPanelAndButtons) {
  for (const auto& [name, w, h] : {std::tuple{"phone", 1080, 2340}, std::tuple{"tablet", 1600, 2560}}) {
    SCOPED_TRACE(name);
    auto renderer = engine::Renderer::CreateSoftware(w, h);
    ASSERT_NE(renderer, nullptr);
    engine::FontLibrary fonts;
    engine::SpriteLibrary sprites(*renderer);
    sprites.BuildStandardShapes();
    // The fixture's UI has no fonts or sprites, so this test builds one that can really draw.
    engine::UiSystem screen(engine::UiResources{&fonts, &sprites});
    screen.SetScreenSize(w, h);
    // The options are filled by position, the copy function first and the failure button second,
    // so reordering those fields would break this line.
    DesktopShareSheet shown(loop, screen, DesktopShareSheet::Options{[](const std::string&) { return true; }, true});
    shown.ShareLink({"https://share.zendalo.example/share/prize", "", "", ""}, [](const sdk::ShareLinkResult&) {});
    // Update and Layout have to run before drawing and before the button centres are read, because
    // both depend on the placed nodes.
    screen.Update(0);
    screen.Layout();
    renderer->Clear(engine::Color32{0x6E, 0x9C, 0xE8, 0xFF});
    screen.Render(*renderer);
    const engine::Color32 corner = renderer->ReadPixel(10, 10);
    // The background sums to 110 + 156 + 232 = 498, so the corner has to come out below 348 to
    // count as dimmed.
    EXPECT_LT(corner.r + corner.g + corner.b, 0x6E + 0x9C + 0xE8 - 150) << "the game behind is dimmed";
    const auto centre = [&](engine::Node* n) {
      const engine::Vector2 c = n->TransformPoint(n->GetRect().center());
      return engine::Vector2{c.x, static_cast<float>(h) - c.y};
    };
    const engine::Vector2 share = centre(shown.ShareButton());
    // The sample lies 80 pixels left of the centre and 20 below it, so the button must be more
    // than 160 pixels wide for it to hit. Comparing green with red leaves room for changes of
    // shade.
    const engine::Color32 green = renderer->ReadPixel(static_cast<int>(share.x) - 80, static_cast<int>(share.y) + 20);
    EXPECT_GT(green.g, green.r + 60) << "the green share button";
    const engine::Vector2 fail = centre(shown.FailButton());
    const engine::Color32 red = renderer->ReadPixel(static_cast<int>(fail.x) - 80, static_cast<int>(fail.y) + 20);
    EXPECT_GT(red.r, red.g + 60) << "the red failure button";
    EXPECT_LT(share.x, w / 2.0f);
    EXPECT_GT(fail.x, w / 2.0f);
    // The pictures go to the folder named by the variable, or to /tmp without it. A folder that
    // cannot be written to fails the test.
    const char* dir = std::getenv("ZENDALO_TEST_DATA_DIR");
    EXPECT_TRUE(renderer->SaveScreenshot(std::string(dir ? dir : "/tmp") + "/share_sheet_" + name + ".png"));
  }
}

}  // namespace
