#pragma once
// The game mode of the binary (what ./play runs): a small temporary composition of what exists,
// in start-up order, that opens straight into the first built-in level and plays on through the
// built-in levels with the level controller's stand-in. Replaced by the shell's composition root.
namespace game {

// `zendalo [--device=phone|tablet|<file>] [--data-dir=<folder>] [--frames=<n>] [--level=<n>]
// [--stars-type=0|1|2|128]` (the last plays every level in that star mode).
int RunGame(int argc, char** argv);

}  // namespace game
