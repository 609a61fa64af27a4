#pragma once
// The automatic tile-pack switch ("setting_auto_switch", on by default): while it is on, levels
// from the remote "autoswitch_lvl" on start with another pack; turning it off returns to the
// default pack (the remote "tiles_theme") at once and re-skins a board in play.
class ScriptableCellPack;
class FieldRenderer;

class CellsRendererSwitcher {
 public:
  static constexpr const char* ACTIVE_KEY = "setting_auto_switch";

  explicit CellsRendererSwitcher(ScriptableCellPack& cellPack) : _cellPack(cellPack) {}
  ~CellsRendererSwitcher();
  CellsRendererSwitcher(const CellsRendererSwitcher&) = delete;
  CellsRendererSwitcher& operator=(const CellsRendererSwitcher&) = delete;

  // The first switcher that initialises is the one the setting reaches.
  void Initialize();
  static bool IsActive();
  // Off: stored, then the default pack on the board in play.
  static void SetIsActive(bool active);
  // The default pack stored and drawn on every tile of the attached board.
  void ChangeToDefault();
  // The board of the level in play (none between levels).
  void InitializeFieldRenderer(FieldRenderer* fieldRenderer) { _fieldRenderer = fieldRenderer; }
  FieldRenderer* AttachedRenderer() const { return _fieldRenderer; }

 private:
  ScriptableCellPack& _cellPack;
  FieldRenderer* _fieldRenderer = nullptr;
  static inline CellsRendererSwitcher* _instance = nullptr;
};
