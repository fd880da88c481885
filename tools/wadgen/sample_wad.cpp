// The project's sample WAD: two small DOOM levels and their music.
#include "level_builder.h"

namespace wadgen {
namespace {

// Specials of DOOM (and DOOM II).
constexpr uint16_t kDoorRaise = 1;       // DR door open, wait, close
constexpr uint16_t kExitSwitch = 11;     // S1 exit level
constexpr uint16_t kLiftSwitch = 62;     // SR lower lift, wait, raise
constexpr uint16_t kLightBlinkHalf = 2;  // sector: blinks every 0.5 s
constexpr uint16_t kDamage10 = 5;        // sector: 10 % damage
constexpr uint16_t kLightGlow = 8;       // sector: oscillating light
constexpr uint16_t kSecret = 9;          // sector: secret

Room DoorRoom() {
  Room r;
  r.width = 16;
  r.ceilingHeight = 0;  // closed
  r.wall = "DOORTRAK";
  r.floor = "FLAT20";
  r.ceiling = "FLAT20";
  return r;
}

LevelPlan FirstLevel() {
  LevelPlan p;
  p.style = LevelStyle{"STARTAN3", "FLOOR4_8", "CEIL3_5", 160};
  Room start;
  Room hall{384, 0, 160, "FLOOR0_1", "", "BROWN1", 192, kLightGlow, 0};
  Room lift{128, 64, 192, "STEP1", "", "SUPPORT2", 176, 0, 1};
  Room end{256, 64, 192, "", "TLITE6_4", "GRAY1", 200, kSecret, 0};
  p.rooms = {start, DoorRoom(), hall, lift, end};
  p.openings = {Opening{kDoorRaise, 0, true, "DOOR3", ""}, Opening{kDoorRaise, 0, false, "DOOR3", ""},
                Opening{kLiftSwitch, 1, true, "", "PLAT1"}, Opening{}};
  p.endWall = "SW1COMP";
  p.endWallSpecial = kExitSwitch;
  const int hallX = RoomLeft(p, 2), endX = RoomLeft(p, 4);
  auto at = [](int x, int y, uint16_t type, uint16_t angle = 0, uint16_t flags = 7) {
    return Thing{static_cast<int16_t>(x), static_cast<int16_t>(y), angle, type, flags};
  };
  p.things = {at(64, 128, 1),
              at(hallX + 64, 200, 2011),             // stimpack
              at(hallX + 128, 128, 2001),            // shotgun
              at(hallX + 96, 60, 2048),              // box of bullets
              at(hallX + 300, 200, 2035),            // barrel
              at(hallX + 260, 64, 3004, 180),        // zombieman
              at(endX + 128, 128, 3001, 180, 7 | 8), // imp, ambush
              at(endX + 180, 60, 2012)};             // medikit
  return p;
}

LevelPlan SecondLevel() {
  LevelPlan p;
  p.style = LevelStyle{"STONE2", "FLAT1", "CEIL5_1", 176};
  Room start;
  Room pool{256, -8, 128, "NUKAGE1", "", "", 144, kDamage10, 0};
  Room end{320, 0, 144, "", "", "", 208, kLightBlinkHalf, 0};
  p.rooms = {start, pool, DoorRoom(), end};
  p.openings = {Opening{}, Opening{kDoorRaise, 0, true, "BIGDOOR1", ""},
                Opening{kDoorRaise, 0, false, "BIGDOOR1", ""}};
  p.endWall = "SW1GRAY";
  p.endWallSpecial = kExitSwitch;
  const int poolX = RoomLeft(p, 1), endX = RoomLeft(p, 3);
  auto at = [](int x, int y, uint16_t type, uint16_t angle = 0) {
    return Thing{static_cast<int16_t>(x), static_cast<int16_t>(y), angle, type, 7};
  };
  p.things = {at(64, 128, 1),
              at(100, 200, 2008),             // shells
              at(poolX + 160, 128, 9, 180),   // shotgun guy
              at(endX + 80, 128, 2007),       // clip
              at(endX + 200, 64, 3004, 180),  // zombieman
              at(endX + 240, 200, 2012)};     // medikit
  return p;
}

}  // namespace

Bytes BuildSampleWad() {
  WadBuilder wad;
  AddLevel(wad, "E1M1", FirstLevel());
  AddLevel(wad, "E1M2", SecondLevel());
  wad.Add("D_E1M1", MinimalMus());
  wad.Add("D_E1M2", MinimalMus());
  return wad.Build();
}

}  // namespace wadgen
