// Buffered line reader over a DosFile.
#include "text_file.h"

namespace platform {

bool TextReader::Open(std::string_view dosName) {
  fill_ = pos_ = 0;
  return file_.OpenRead(dosName);
}

void TextReader::Close() {
  file_.Close();
  fill_ = pos_ = 0;
}

int TextReader::NextByte() {
  if (pos_ == fill_) {
    long n = file_.ReadSome(buffer_, sizeof buffer_);
    if (n < 0) return -2;
    if (n == 0) return -1;
    fill_ = static_cast<size_t>(n);
    pos_ = 0;
  }
  return static_cast<unsigned char>(buffer_[pos_++]);
}

TextReader::Result TextReader::ReadLine(std::string& line, size_t maxChars) {
  line.clear();
  if (!file_.IsOpen()) return Result::Failed;
  size_t length = 0;  // characters of the line, kept or not
  bool any = false;
  for (;;) {
    int c = NextByte();
    if (c == -2) return Result::Failed;
    if (c == -1) return any ? Result::Line : Result::End;
    any = true;
    if (c == '\n') break;
    if (length < maxChars) line.push_back(static_cast<char>(c));
    ++length;
  }
  if (!line.empty() && line.back() == '\r' && length <= maxChars) line.pop_back();
  return Result::Line;
}

}  // namespace platform
