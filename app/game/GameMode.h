#pragma once
// The game mode of the binary (what ./play runs): a small temporary composition of what exists,
// in start-up order, that opens straight into the first built-in level and plays on through the
// built-in levels with the level controller's stand-in. Replaced by the shell's composition root.
namespace game {

// `zendalo [--device=phone|tablet|<file>] [--data-dir=<folder>] [--frames=<n>] [--level=<n>]
// [--stars-type=0|1|2|128] [--screenshot=<png>]` (--stars-type plays every level in that star
// mode; --screenshot captures the screen after --frames frames, 120 by default, and quits).
int RunGame(int argc, char** argv);

}  // namespace game
