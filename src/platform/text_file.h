// Text files read line by line, with "\n" or "\r\n" line ends.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "directory_listings.h"
#include "dos_file.h"

namespace platform {

// Text files read whole, once per run, and kept by native path for the
// readers that open them again. Owned by the run.
class TextFiles {
 public:
  // A text kept is at most this large: response files are a few dozen KiB,
  // and a larger file is read from the disk each time instead of filling
  // the memory.
  static constexpr int64_t kKeptLimit = 1 << 20;

  struct Text {
    std::string bytes;
    bool failed = false;  // a read error; the bytes before it are kept
  };

  explicit TextFiles(DirectoryListings* listings = nullptr) : listings_(listings) {}

  DirectoryListings* Listings() const { return listings_; }
  // The text kept for a native path, or null.
  std::shared_ptr<const Text> Find(const std::string& path) const;
  // Reads the file open at a native path and keeps its text; null when the
  // file is larger than the limit.
  std::shared_ptr<const Text> Keep(const std::string& path, DosFile& file);

 private:
  DirectoryListings* listings_;
  std::map<std::string, std::shared_ptr<const Text>, std::less<>> texts_;
};

class TextReader {
 public:
  enum class Result { Line, End, Failed };

  // Opens an existing regular file; a directory is not a text file. With
  // files, a file opened before is not read again.
  bool Open(std::string_view dosName, TextFiles* files = nullptr);
  void Close();
  bool IsOpen() const { return text_ != nullptr || file_.IsOpen(); }

  // Reads the next line without its line end. Only the first maxChars
  // characters are kept; the rest of a longer line is skipped. A last line
  // without a line end still counts.
  Result ReadLine(std::string& line, size_t maxChars);

 private:
  Result ReadKeptLine(std::string& line, size_t maxChars);
  // Next byte, or -1 at the end, or -2 on a read error.
  int NextByte();

  std::shared_ptr<const TextFiles::Text> text_;  // a kept text, read from textPos_
  size_t textPos_ = 0;
  DosFile file_;  // otherwise the file, read through buffer_
  char buffer_[8192];
  size_t fill_ = 0;
  size_t pos_ = 0;
};

}  // namespace platform
