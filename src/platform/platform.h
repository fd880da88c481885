// Our layer over the operating system: DOS-style file names and files, the
// environment, the program's path and the time of day.
#pragma once

#include "clock.h"
#include "dos_file.h"
#include "environment.h"
#include "interrupts.h"
#include "replacement_file.h"
#include "text_file.h"
