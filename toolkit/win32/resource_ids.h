// Numbers of the resources stored in the executable, shared by zoddle.rc and pictures.cpp. AppIcon has
// the lowest number, so it is also the icon the file shows.
#pragma once

#define ZODDLE_APP_ICON 101
#define ZODDLE_CORNER_ICON 102
#define ZODDLE_PRIZE_ICON_YELLOW 103
#define ZODDLE_PRIZE_ICON_GREEN 104
#define ZODDLE_PRIZE_ICON_ORANGE 105
#define ZODDLE_PORTRAIT 201
