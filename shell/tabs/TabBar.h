#pragma once
// The six tabs of the main menu's bar, in bar order.
enum class TabBar : int { Chests = 0, Cards = 1, Home = 2, Levels = 3, Achievements = 4, Challenge = 5 };
