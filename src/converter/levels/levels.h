// What a level needs in its target game, judged from its records alone: the
// target's WAD image and graphics set (wad_image.h, graphics_set.h), the
// per-level check of names and numbers the target lacks (target_check.h)
// and the safety net that replaces them (safety_net.h), the boss gates
// (boss_gates.h), the key doors (key_doors.h) and the monsters made to fit
// their rooms (fit_monsters.h), the player spots moved off vertexes
// (vertex_spots.h), and what happens to a level WAD's own resources in the
// target (resource_plan.h, texture_table.h). Each takes level records or a WAD image and
// gives a report; none opens the run's files or writes one: the engine
// turns the reports into patches and printed lines.
#pragma once

#include "boss_gates.h"
#include "fit_monsters.h"
#include "graphics_set.h"
#include "key_doors.h"
#include "resource_plan.h"
#include "safety_net.h"
#include "target_check.h"
#include "texture_table.h"
#include "vertex_spots.h"
#include "wad_image.h"
