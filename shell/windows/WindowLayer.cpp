/*
 * Assembles the root canvas with its scaler, then the full-screen shadow as a child, and returns
 * plain pointers to the parts the window manager works with.
 */
#include "shell/windows/WindowLayer.h"

#include "shell/windows/WindowsManager.h"

using namespace engine;

WindowLayer BuildWindowLayer(Node& root, SpriteLibrary* sprites, int screenWidth, int screenHeight) {
  WindowLayer layer;
  layer.root = &root;
  auto* scaler = layer.root->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0);
  layer.mainCanvas = layer.root->AddComponent<Canvas>();
  layer.mainCanvas->SetSortingOrder(WindowsManager::MIN_ORDER);
  layer.mainCanvas->ApplyScreen(screenWidth, screenHeight);
  Node* shadow = layer.root->CreateChild("Shadow");
  shadow->Stretch();
  auto* canvas = shadow->AddComponent<Canvas>();
  // Sorting of its own lets the shadow move between windows by order alone, wherever its node sits
  // under the root.
  canvas->SetOverrideSorting(true);
  // The darkness at full alpha; the graphic's own alpha fades it in and out.
  shadow->AddComponent<CanvasGroup>()->SetAlpha(0.62f);
  layer.shadow =
      shadow->AddComponent<Image>(sprites ? sprites->Find("white") : nullptr, Color(0.04f, 0.06f, 0.16f, 0));
  return layer;
}
