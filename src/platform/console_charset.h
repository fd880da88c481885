// The PC character set (code page 437) as Unicode, for showing screens.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The Unicode look-alike of a PC character; 0 and 32 are blanks.
char32_t PcCharToUnicode(uint8_t c);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform
