#pragma once
// The shell's screen components as template component types, so window and page templates place
// them ("type" and the fields below; a path is relative to the template's root node):
//   BouncingAnimation {"transform"}, FadeBlinkingAnimation {"graphic"}, ShineView {"canvasGroup",
//   "rays": [paths]}, TweenInfiniteRotate, DisableComponents {"onAwake", "onStart", "destroy",
//   "components": [{"path", "type"}]}, PlatformImageChanger {"gpSprite", "gpImageType",
//   "iosSprite", "iosImageType", "image"}, TestScript {"child", "parent"},
//   ScreenWidthControlScale {"lookAt"}, RectScalerByParent {"target", "multiplier"},
//   TabSystemClickable and TabSystemClickableLocks {"tabs": [paths], "awakeIndex"},
//   TabPage {"colorGraphic", "icon", "activeIcon", "deactiveIcon", "badge", "page"},
//   the float aspect kinds {"values": [[aspect, value], ...]}, the two-value kinds
//   {"values": [[aspect, x, y], ...]}, AspectDependentLayoutElement {"minWidth", "minHeight",
//   "preferredWidth", "preferredHeight", "minSizes", "preferredSizes"}, SafeAreaHeight and
//   SafeAreaOffset {"isTop", "root"}, SafeAreaResizer {"useMax", "root"}, BannerAreaHeight,
//   BannerAreaOffset and BannerAreaResizer {"root"}, CanvasListener,
//   LoadingAnimation {"leafs": [paths], "waitTime"}, and the windows of WindowTemplates.h.
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"

namespace ShellTemplates {

// The effects and the tab pages animate with `tweens`, which must outlive what is built.
void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
// The main menu's parts (part of Register): TabSystem {"tabsPanel", "tabs": [six paths]},
// MenuTab {"key", "offButton", "textGraphic", "backRect", "activeBackRect", "canvasGroup", "badge",
// "iconRect", "page"}, HomePage {"canvas", "fullView", "duration", "playButton", "subtitle",
// "progressText", "progressImage", "playIcon", "playBounce", "shopBounce"}, TitlePage {"canvas",
// "fullView", "duration", "screen"}, MenuViewAnimator {"duration", "topButtonPosX", "bottomPanel",
// "settingsButton"}, HUDController (the theme's picture and decorations). A page's and the menu's canvas is the one on
// their node unless a path names another.
void RegisterMenu(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

}  // namespace ShellTemplates
