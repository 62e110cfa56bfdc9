// SPDX-License-Identifier: MIT
#include "cli/input/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "cli/base/input_error.h"
#include "cli/base/printable.h"

namespace heatclust::cli {
namespace {

// Cuts a descriptor's byte stream into numbered lines through one growing buffer. The bytes from
// start_ up to end_ are those read but not yet handed out; Next searches them for a line break and
// calls Fill for more when there is none. The length limit is tested before each Fill, which is
// what bounds the buffer's growth.
constexpr std::size_t kChunk = std::size_t{1} << 16;

}  // namespace

LineReader::LineReader(int descriptor, std::string name)
    : descriptor_(descriptor), name_(std::move(name)), buffer_(kChunk) {}

// Reads more input after what is buffered; false at the end of the input.
bool LineReader::Fill() {
  // Once the end was seen, the descriptor is not read again.
  if (at_end_) return false;
  if (start_ > 0) {  // keep the partial line at the front
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  // The buffer starts at kChunk and only grows, so one doubling always leaves at least kChunk
  // bytes free.
  if (buffer_.size() - end_ < kChunk) buffer_.resize(buffer_.size() * 2);
  for (;;) {
    const ssize_t got = read(descriptor_, buffer_.data() + end_, buffer_.size() - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      at_end_ = true;
      return false;
    }
    if (errno != EINTR) {
      throw InputError("cannot read " + Printable(name_) + ": " + std::strerror(errno));
    }
  }
}

bool LineReader::Next(std::string& line) {
  std::size_t scanned = start_;  // no line break before this offset
  const char* newline = nullptr;
  for (;;) {
    newline = static_cast<const char*>(std::memchr(buffer_.data() + scanned, '\n', end_ - scanned));
    const std::size_t stop =
        newline != nullptr ? static_cast<std::size_t>(newline - buffer_.data()) : end_;
    if (stop - start_ > kLongestLine) {
      throw InputError(Printable(name_) + ":" + std::to_string(line_number_ + 1) +
                       ": a line longer than " + std::to_string(kLongestLine) +
                       " bytes, the longest accepted");
    }
    if (newline != nullptr) break;
    // Kept as a length, not an offset, so that it still holds after Fill shifts the data.
    const std::size_t seen = end_ - start_;
    if (!Fill()) break;
    scanned = start_ + seen;  // Fill may have moved the line to the front
  }
  // Text after the last break still counts as a line: "a\nb" gives two lines, "a\n" only one.
  if (newline == nullptr && start_ == end_) return false;
  const std::size_t stop =
      newline != nullptr ? static_cast<std::size_t>(newline - buffer_.data()) : end_;
  line.assign(buffer_.data() + start_, stop - start_);
  start_ = newline != nullptr ? stop + 1 : end_;
  if (line_number_ == std::numeric_limits<int>::max()) {
    throw InputError(Printable(name_) + ": too many lines");
  }
  ++line_number_;
  if (line_number_ == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  // Removed after the length test, so a CR counts towards the limit.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace heatclust::cli
