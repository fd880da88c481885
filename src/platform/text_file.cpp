// Buffered line reader over a DosFile or a text read once for the run.
#include "text_file.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::shared_ptr<const TextFiles::Text> TextFiles::Find(const std::string& path) const {
  auto it = texts_.find(path);
  return it == texts_.end() ? nullptr : it->second;
}

std::shared_ptr<const TextFiles::Text> TextFiles::Keep(const std::string& path, DosFile& file) {
  std::optional<int64_t> size = file.Size();
  if (!size || *size > kKeptLimit) return nullptr;
  auto text = std::make_shared<Text>();
  // Blocks as large as the file, and one more read to see its end: a file
  // that grows while it is read is still read to its end or to the limit.
  text->bytes.resize(static_cast<size_t>(*size) + 1);
  size_t got = 0;
  for (;;) {
    long n = file.ReadSome(text->bytes.data() + got, text->bytes.size() - got);
    if (n < 0) {
      text->failed = true;
      break;
    }
    got += static_cast<size_t>(n);
    if (got < text->bytes.size()) break;
    if (static_cast<int64_t>(got) > kKeptLimit) return nullptr;
    text->bytes.resize(got * 2);
  }
  text->bytes.resize(got);
  texts_.emplace(path, text);
  return text;
}

bool TextReader::Open(std::string_view dosName, TextFiles* files) {
  Close();
  if (files == nullptr) return file_.OpenRead(dosName);
  std::optional<std::string> path = ResolveExisting(dosName, files->Listings());
  if (!path) return false;
  if ((text_ = files->Find(*path)) != nullptr) return true;
  if (!file_.OpenRead(*path)) return false;
  if ((text_ = files->Keep(*path, file_)) != nullptr) file_.Close();
  else if (!file_.Seek(0)) file_.Close();
  return file_.IsOpen() || text_ != nullptr;
}

void TextReader::Close() {
  file_.Close();
  text_.reset();
  textPos_ = fill_ = pos_ = 0;
}

int TextReader::NextByte() {
  if (text_ != nullptr) {
    if (textPos_ < text_->bytes.size()) return static_cast<unsigned char>(text_->bytes[textPos_++]);
    return text_->failed ? -2 : -1;
  }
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
  if (text_ != nullptr) return ReadKeptLine(line, maxChars);
  if (!IsOpen()) return Result::Failed;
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

// ReadLine on a kept text: the line found at once, not byte by byte.
TextReader::Result TextReader::ReadKeptLine(std::string& line, size_t maxChars) {
  const std::string& bytes = text_->bytes;
  if (textPos_ >= bytes.size()) return text_->failed ? Result::Failed : Result::End;
  const size_t start = textPos_;
  const void* newline = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
  const size_t end = newline != nullptr ? static_cast<size_t>(static_cast<const char*>(newline) - bytes.data()) : bytes.size();
  textPos_ = newline != nullptr ? end + 1 : end;
  // A last line cut short by a read error is no line.
  if (newline == nullptr && text_->failed) return Result::Failed;
  const size_t length = end - start;
  line.assign(bytes, start, std::min(length, maxChars));
  // Only a line end takes its "\r" with it.
  if (newline != nullptr && length <= maxChars && !line.empty() && line.back() == '\r') line.pop_back();
  return Result::Line;
}

}  // namespace platform
