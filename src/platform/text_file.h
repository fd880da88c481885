// Text files read line by line, with "\n" or "\r\n" line ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dos_file.h"

namespace platform {

class TextReader {
 public:
  enum class Result { Line, End, Failed };

  // Opens an existing regular file; a directory is not a text file.
  bool Open(std::string_view dosName);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  // Reads the next line without its line end. Only the first maxChars
  // characters are kept; the rest of a longer line is skipped. A last line
  // without a line end still counts.
  Result ReadLine(std::string& line, size_t maxChars);

 private:
  // Next byte, or -1 at the end, or -2 on a read error.
  int NextByte();

  DosFile file_;
  char buffer_[8192];
  size_t fill_ = 0;
  size_t pos_ = 0;
};

}  // namespace platform
