// The UI's cost per frame for a full board: 180 tiles (back, picture, shade, hit area), a hand
// and a HUD, drawn at 1080 x 2340 by the software renderer and, where there is one, by the
// accelerated renderer; the UI's own work (layout and raycast, no drawing) with one tile moving
// and with nothing changing (which must not allocate); a raycast over 500 nodes; the emoji atlas.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"

// Counts heap allocations so the idle frame can prove it makes none (not under the address
// sanitizer, which owns operator new itself).
static std::atomic<long long> g_allocations{0};
// The replacements pair malloc with free; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#if defined(__SANITIZE_ADDRESS__)
#define ZENDALO_COUNT_ALLOCATIONS 0
#else
// The idle benchmarks test this flag before they report. With 0 the counter never moves, and a
// difference of zero would look like proof that nothing was allocated.
#define ZENDALO_COUNT_ALLOCATIONS 1
// malloc(0) may return null, which would be taken for a failure here, so an empty request asks for
// one byte. Relaxed order is enough because the counter guards no other data.
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Reports failure by returning null, where the form above throws. The count rises before malloc
// runs, so a failed request is counted too.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
// Memory from the replaced operator new comes from malloc, so each form of delete here must hand
// it to free.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
// Called when a constructor throws during a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#endif

using namespace engine;

namespace {

constexpr int kWidth = 1080, kHeight = 2340;

// The UI is declared after the fonts, sprites and atlas it draws with, so it is destroyed before
// them. The tile pointers are only borrowed from the UI's nodes. The renderer passed in must
// outlive the board.
struct Board {
  FontLibrary fonts;
  std::unique_ptr<SpriteLibrary> sprites;
  EmojiAtlas atlas;
  std::unique_ptr<UiSystem> ui;
  std::vector<Node*> tiles;

  explicit Board(Renderer& renderer) {
    sprites = std::make_unique<SpriteLibrary>(renderer);
    sprites->BuildStandardShapes();
    atlas.Build(renderer, fonts, EmojiAtlas::DefaultCodePoints());
    ui = std::make_unique<UiSystem>(UiResources{&fonts, sprites.get()});
    ui->SetScreenSize(kWidth, kHeight);
    Node* root = ui->CreateRoot("Game");
    root->AddComponent<CanvasScaler>()->SetReferenceResolution({1080, 1920});
    root->AddComponent<Canvas>()->ApplyScreen(kWidth, kHeight);
    Node* bg = root->CreateChild("Background");
    bg->Stretch();
    bg->AddComponent<Image>(sprites->Find("gradient"), Color(0.4f, 0.5f, 0.95f, 1));
    Node* field = root->CreateChild("Field");
    field->SetSizeDelta({1000, 1300});
    field->SetAnchoredPosition({0, 80});
    // Six floors of 30 tiles: 6 x 5 per floor, each floor shifted by a small offset.
    const auto pics = EmojiAtlas::DefaultCodePoints();
    // k runs on across the floors while i restarts on each. Picture k % 40 is therefore used again
    // from tile 40 on: of 180 tiles, the first 20 pictures get five each and the other 20 get
    // four. The default code point list must hold at least 40 entries.
    int k = 0;
    for (int floor = 0; floor < 6; ++floor) {
      Node* f = field->CreateChild("Floor");
      f->Stretch();
      // Floor 0 stays in place and floor 5 is shifted by (-30, 40), so the floors overlap without
      // hiding each other fully.
      f->SetAnchoredPosition({-6.f * floor, 8.f * floor});
      for (int i = 0; i < 30; ++i, ++k) {
        Node* t = f->CreateChild("Tile");
        t->SetSizeDelta({140, 154});
        // Column is i % 6 and row is i / 6 in whole numbers, both centred on zero: tile 0 sits at
        // (-375, -332) and tile 29 at (375, 332). Steps of 150 and 166 leave gaps of 10 and 12
        // around a 140 x 154 tile.
        t->SetAnchoredPosition({(i % 6 - 2.5f) * 150.f, (i / 6 - 2.f) * 166.f});
        t->AddComponent<Image>(sprites->Find("tile_back"));
        Node* logo = t->CreateChild("Logo");
        logo->SetSizeDelta({100, 100});
        logo->AddComponent<Image>(atlas.Find(pics[k % 40]))->SetPreserveAspect(true);
        Node* shade = t->CreateChild("Shadow");
        shade->Stretch();
        // The last floor's shade has alpha 0 but the node is still made, so all tiles have the
        // same structure.
        shade->AddComponent<Image>(sprites->Find("tile_shade"),
                                   Color(0.1f, 0.1f, 0.3f, floor < 5 ? 0.45f : 0));
        Node* hit = t->CreateChild("Collider");
        hit->Stretch();
        hit->AddComponent<HitArea>();
        // The index is floor * 30 + i, which the moving-tile benchmark relies on when it picks
        // one.
        tiles.push_back(t);
      }
    }
    Node* hand = root->CreateChild("Hand");
    hand->SetAnchors({0.5f, 0}, {0.5f, 0});
    hand->SetSizeDelta({1000, 150});
    hand->SetAnchoredPosition({0, 200});
    hand->AddComponent<Image>(sprites->Find("card"), Color(0.17f, 0.2f, 0.4f, 1))
        ->SetType(Image::Type::Sliced);
    for (int i = 0; i < 8; ++i) {
      Node* c = hand->CreateChild("Cell");
      c->SetSizeDelta({110, 110});
      // Centres run from -427 to 427 in steps of 122, which leaves 12 between cells of 110 and
      // keeps the row inside the hand's width of 1000.
      c->SetAnchoredPosition({(i - 3.5f) * 122.f, 0});
      c->AddComponent<Image>(sprites->Find("rounded"), Color(1, 1, 1, 0.12f))->SetType(Image::Type::Sliced);
    }
    Node* hud = root->CreateChild("Hud");
    hud->SetAnchors({0, 1}, {1, 1});
    hud->SetPivot({0.5f, 1});
    hud->SetSizeDelta({0, 140});
    const char* texts[] = {"1 250", "48", "Level 12", "02:15"};
    for (int i = 0; i < 4; ++i) {
      Node* p = hud->CreateChild("Pill");
      p->SetAnchors({0, 0.5f}, {0, 0.5f});
      p->SetSizeDelta({240, 84});
      // The pills stand at x = 150, 410, 670 and 930; with a width of 240 they are 20 apart.
      p->SetAnchoredPosition({150.f + i * 260.f, 0});
      p->AddComponent<Image>(sprites->Find("pill"), Color(0, 0, 0, 0.3f))->SetType(Image::Type::Sliced);
      Node* t = p->CreateChild("Text");
      t->Stretch();
      t->AddComponent<Label>(texts[i], 40)->SetAlignment(TextAnchor::MiddleCenter);
    }
    // The first full layout happens here, outside the timed loops.
    ui->Layout();
  }
};

// Declared before the board so that at exit the board is destroyed first, while its renderer still
// exists.
std::unique_ptr<Renderer> g_software;
std::unique_ptr<Board> g_board;

// Built on first use and then shared by the software benchmarks, so a change one of them makes
// stays for the next. Callers fetch it before their loop to keep the build out of the timing.
Board& SoftwareBoard() {
  if (!g_board) {
    g_software = Renderer::CreateSoftware(kWidth, kHeight);
    g_board = std::make_unique<Board>(*g_software);
  }
  return *g_board;
}

void BM_BoardFrameSoftware(benchmark::State& state) {
  Board& b = SoftwareBoard();
  for (auto _ : state) {
    b.ui->Layout();
    g_software->Clear(Color32{30, 40, 80, 255});
    b.ui->Render(*g_software);
  }
  state.counters["draw_calls"] = g_software->DrawCalls();
}
BENCHMARK(BM_BoardFrameSoftware)->Unit(benchmark::kMillisecond);

void BM_BoardFrameAccelerated(benchmark::State& state) {
  // Each exit after this call succeeds must be matched by one SDL_QuitSubSystem, including the
  // early return below.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no video driver");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth / 2, kHeight / 2, SDL_WINDOW_HIDDEN);
  // A failed window also leaves native null, so the single check below covers both failures.
  SDL_Renderer* native = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!native) {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state.SkipWithError("no accelerated renderer here");
    return;
  }
  // The hidden window is 540 x 1170, half the board's size. The logical size lets the board keep
  // drawing in 1080 x 2340 coordinates.
  SDL_RenderSetLogicalSize(native, kWidth, kHeight);
  {
    // The inner scope destroys the board and the wrapper before SDL_DestroyRenderer takes away the
    // native renderer they use.
    auto renderer = Renderer::Wrap(native, kWidth, kHeight);
    Board b(*renderer);
    for (auto _ : state) {
      b.ui->Layout();
      renderer->Clear(Color32{30, 40, 80, 255});
      b.ui->Render(*renderer);
      // SDL may batch draw commands. The flush submits them within the iteration that made them,
      // since no present call does so here.
      SDL_RenderFlush(native);
    }
  }
  SDL_DestroyRenderer(native);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BoardFrameAccelerated)->Unit(benchmark::kMillisecond);

// The UI's own work in a frame where one tile is moving: layout plus a raycast, no drawing.
void BM_UiFrameWorkOneTileMoving(benchmark::State& state) {
  Board& b = SoftwareBoard();
  // Tile 17 is on floor 0, column 5, row 2, so it starts at (375, 0) and the loop moves it along
  // its own row.
  Node* moving = b.tiles[17];
  float x = 0;
  for (auto _ : state) {
    // A new x each time makes the position really change, so layout has work to do in each
    // iteration.
    x += 1;
    moving->SetAnchoredPosition({x, 0});
    b.ui->Layout();
    benchmark::DoNotOptimize(b.ui->Raycast({540, 1200}));
  }
}
BENCHMARK(BM_UiFrameWorkOneTileMoving)->Unit(benchmark::kMicrosecond);

// Nothing changes: layout has nothing to do, a raycast answers, and nothing is allocated.
void BM_UiFrameWorkIdle(benchmark::State& state) {
  Board& b = SoftwareBoard();
  // One layout and one raycast run before the count is read, so that work or buffers needed only
  // the first time do not count against the idle frames.
  b.ui->Layout();
  b.ui->Raycast({540, 1200});
  const long long before = g_allocations.load();
  for (auto _ : state) {
    b.ui->Update(0.016f);
    b.ui->Layout();
    benchmark::DoNotOptimize(b.ui->Raycast({540, 1200}));
  }
  const long long allocs = g_allocations.load() - before;
  if (!ZENDALO_COUNT_ALLOCATIONS) return;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  // The test uses the total, not the average: one allocation in 1000 frames shows as 0.001 per
  // frame and still fails.
  if (allocs != 0) state.SkipWithError("an idle frame allocated");
}
BENCHMARK(BM_UiFrameWorkIdle)->Unit(benchmark::kMicrosecond);

// A whole idle frame, drawing included: our own code allocates nothing (SDL's own buffers are not
// counted; they do not go through operator new).
void BM_IdleFrameWithDrawing(benchmark::State& state) {
  Board& b = SoftwareBoard();
  // The first drawing may do work that later frames reuse, so it runs before the counter is read.
  b.ui->Layout();
  b.ui->Render(*g_software);
  const long long before = g_allocations.load();
  for (auto _ : state) {
    b.ui->Update(0.016f);
    b.ui->Layout();
    b.ui->Render(*g_software);
    // Ending the frame is inside the counted span, so it must not allocate either.
    b.ui->EndFrame();
  }
  const long long allocs = g_allocations.load() - before;
  if (!ZENDALO_COUNT_ALLOCATIONS) return;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  if (allocs != 0) state.SkipWithError("an idle frame allocated");
}
BENCHMARK(BM_IdleFrameWithDrawing)->Unit(benchmark::kMillisecond)->Iterations(5);

// Drawing a frame again with nothing changed does not lay out text again.
void BM_IdleRedrawKeepsTextLayouts(benchmark::State& state) {
  Board& b = SoftwareBoard();
  std::vector<Label*> labels;
  b.ui->Root(0)->GetComponentsInChildren(labels);
  // Draws once so that text laid out on first drawing is already counted in the first sum.
  b.ui->Render(*g_software);
  int before = 0;
  // LayoutCount is a running total that other benchmarks on the shared board may have raised, so
  // only the difference between the two sums means something.
  for (Label* l : labels) before += l->LayoutCount();
  for (auto _ : state) b.ui->Render(*g_software);
  int after = 0;
  for (Label* l : labels) after += l->LayoutCount();
  state.counters["text_layouts"] = after - before;
  if (after != before) state.SkipWithError("text was laid out again");
}
BENCHMARK(BM_IdleRedrawKeepsTextLayouts)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Raycast500Nodes(benchmark::State& state) {
  UiSystem ui;
  ui.SetScreenSize(1080, 1920);
  Node* root = ui.CreateRoot("root");
  root->AddComponent<Canvas>()->ApplyScreen(1080, 1920);
  // The fixed seed gives the same rectangles and query points on each run with the same standard
  // library.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(0, 1000), size(20, 200);
  for (int g = 0; g < 50; ++g) {
    Node* group = root->CreateChild("group");
    group->Stretch();
    for (int i = 0; i < 9; ++i) {
      Node* n = group->CreateChild("n");
      n->SetAnchors({0, 0}, {0, 0});
      // The factor 1.8 stretches the range 0 to 1000 to 0 to 1800, so positions spread over most
      // of the 1080 x 1920 screen.
      n->SetAnchoredPosition({pos(rng), pos(rng) * 1.8f});
      n->SetSizeDelta({size(rng), size(rng)});
      n->AddComponent<Image>();
    }
  }
  ui.Layout();
  std::vector<Vector2> points;
  // The points are drawn beforehand so that random numbers are not part of the timing.
  for (int i = 0; i < 256; ++i) points.push_back({pos(rng), pos(rng) * 1.8f});
  size_t i = 0;
  // With 256 points, i & 255 wraps the index without a division: 255 is followed by 0.
  for (auto _ : state) benchmark::DoNotOptimize(ui.Raycast(points[i++ & 255]));
  // One root, 50 groups and 50 * 9 images make 501; this constant must follow any change to the
  // loops above.
  state.counters["nodes"] = 501;
}
BENCHMARK(BM_Raycast500Nodes)->Unit(benchmark::kMicrosecond);

void BM_EmojiAtlasBuild(benchmark::State& state) {
  auto renderer = Renderer::CreateSoftware(64, 64);
  FontLibrary fonts;
  // Without an emoji font there would be no pictures to measure, so the benchmark is skipped.
  if (!fonts.HasEmoji()) {
    state.SkipWithError("no emoji font");
    return;
  }
  const auto cps = EmojiAtlas::DefaultCodePoints();
  int placed = 0;
  for (auto _ : state) {
    // A new atlas each time makes every iteration a full build, with its destruction timed as
    // well. The font library is shared, so opening the fonts is not.
    EmojiAtlas atlas;
    placed = atlas.Build(*renderer, fonts, cps);
  }
  // Holds the result of the last build, as each iteration overwrites it.
  state.counters["pictures"] = placed;
}
BENCHMARK(BM_EmojiAtlasBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
