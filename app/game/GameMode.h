#pragma once
// The game mode of the binary (what ./play runs): a small temporary composition of what exists,
// in start-up order, that opens straight into the first built-in level and plays on through the
// built-in levels with the level controller's stand-in. Replaced by the shell's composition root.
namespace game {

// `zendalo [--device=phone|tablet|<file>] [--data-dir=<folder>] [--frames=<n>] [--level=<n>]
// [--stars-type=0|1|2|128] [--screenshot=<png>] [--notification-tap=<id>]` (--stars-type plays every level in that star
// mode; --screenshot captures the screen after --frames frames, 120 by default, and quits;
// --notification-tap opens the game from that scheduled notification).
int RunGame(int argc, char** argv);

// `zendalo --list-notifications [--data-dir=<folder>]`: the notifications the game has scheduled
// (the desktop's schedule file), by time, with their ids for --notification-tap=<id>.
int ListNotifications(int argc, char** argv);

}  // namespace game
