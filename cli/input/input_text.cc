// SPDX-License-Identifier: MIT
#include "cli/input/input_text.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "cli/base/input_error.h"
#include "cli/base/printable.h"
#include "cli/input/input_file.h"

namespace heatclust::cli {
namespace {

// Loads a whole input into one string and, when it starts with gzip's magic bytes, replaces that
// string with its decompressed form. ReadInputText opens the input, ReadAll drains the descriptor
// and Gunzip inflates the result. Both loops work alike: they extend the string by one chunk, cut
// it back to what arrived, and ask a LineCap whether the line in progress has grown too long to go
// on.
constexpr std::size_t kChunk = std::size_t{1} << 16;

// Grows `text` as data arrives and tells when to stop: once the line being
// written (no line break in it) is longer than any line accepted, the rest
// cannot be read anyway.
class LineCap {
 public:
  // Call after bytes [from, text.size()) were appended.
  bool Exceeded(const std::string& text, std::size_t from) {
    // Only the new bytes are searched; without a break among them, line_start_ keeps its earlier
    // value and the line goes on growing across chunks.
    const void* at = memrchr(text.data() + from, '\n', text.size() - from);
    if (at != nullptr)
      line_start_ = static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) + 1;
    return text.size() - line_start_ > kLongestLine + 1;
  }

 private:
  std::size_t line_start_ = 0;
};

std::string ReadAll(int descriptor, const std::string& name) {
  std::string text;
  struct stat status {};
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    // The spare chunk leaves room for the last resize, made before the read that reports the end.
    // The size is only a hint: the loop reads until end of input whatever it says.
    text.reserve(std::min<std::size_t>(static_cast<std::size_t>(status.st_size) + kChunk,
                                       kLargestDecompressed));
  }
  LineCap cap;
  for (;;) {
    const std::size_t from = text.size();
    text.resize(from + kChunk);
    const ssize_t got = read(descriptor, text.data() + from, kChunk);
    if (got < 0) {
      // Drops the unfilled chunk before the retry, which would otherwise append after a block of
      // zero bytes.
      text.resize(from);
      if (errno == EINTR) continue;
      throw InputError("cannot read " + Printable(name) + ": " + std::strerror(errno));
    }
    text.resize(from + static_cast<std::size_t>(got));
    if (got == 0) return text;
    // Compressed data has no lines: its cap applies once decompressed.
    if (!IsGzip(text) && cap.Exceeded(text, from)) return text;
  }
}

[[noreturn]] void Corrupt(const std::string& name, const char* why) {
  throw InputError(Printable(name) + ": corrupt gzip data (" + why + ")");
}

}  // namespace

bool IsGzip(std::string_view bytes) {
  // The casts matter where char is signed: 0x8b would then be negative and never compare equal.
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

std::string Gunzip(std::string_view compressed, const std::string& name,
                   std::size_t largest_decompressed) {
  z_stream stream{};
  // 16 + MAX_WBITS: gzip's header and trailer, checked.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  // Declared once the setup has succeeded, so zlib's state is released on each return and each
  // throw below.
  struct End {
    z_stream* stream;
    ~End() { (void)inflateEnd(stream); }
  } end{&stream};
  std::string text;
  LineCap cap;
  std::size_t left = compressed.size();
  const auto* next = reinterpret_cast<const Bytef*>(compressed.data());
  for (;;) {
    // zlib counts input in uInt, which may be narrower than size_t, so larger data is handed over
    // in slices.
    const uInt take =
        static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
    stream.next_in = const_cast<Bytef*>(next);
    stream.avail_in = take;
    const std::size_t from = text.size();
    text.resize(from + kChunk);
    // Set anew each round because the resize may have moved the string.
    stream.next_out = reinterpret_cast<Bytef*>(text.data() + from);
    stream.avail_out = static_cast<uInt>(kChunk);
    const int status = inflate(&stream, Z_NO_FLUSH);
    text.resize(from + (kChunk - stream.avail_out));
    const std::size_t used = take - stream.avail_in;
    next += used;
    left -= used;
    // Checked after every chunk, so the text exceeds the limit by at most one chunk before this
    // throws.
    if (text.size() > largest_decompressed) {
      throw InputError(Printable(name) + ": decompresses to more than " +
                       std::to_string(largest_decompressed) +
                       " bytes, the most read from compressed input: decompress it first "
                       "(gunzip) to read it");
    }
    if (cap.Exceeded(text, from)) return text;
    if (status == Z_STREAM_END) {
      if (left == 0) return text;
      // Members joined one after another (cat a.gz b.gz) are one stream.
      if (!IsGzip(std::string_view(reinterpret_cast<const char*>(next), left))) {
        Corrupt(name, "data after the end of the compressed stream");
      }
      // Restarts zlib for the next member while `text` and `cap` carry on, so both limits apply to
      // the joined output.
      if (inflateReset(&stream) != Z_OK) Corrupt(name, "cannot restart");
      continue;
    }
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_STREAM_ERROR) {
      Corrupt(name, stream.msg != nullptr ? stream.msg : "invalid data");
    }
    // Z_OK or Z_BUF_ERROR: no progress with the input used up is a cut stream.
    if (left == 0 && stream.avail_out != 0) Corrupt(name, "truncated");
  }
}

InputText ReadInputText(const std::string& path, std::size_t largest_decompressed) {
  const InputFile input(path);
  InputText read;
  read.name = input.name();
  read.text = ReadAll(input.descriptor(), read.name);
  if (IsGzip(read.text)) {
    // The output is built in a separate string, so compressed and decompressed data are both in
    // memory until this assignment.
    read.text = Gunzip(read.text, read.name, largest_decompressed);
    read.compressed = true;
  }
  return read;
}

}  // namespace heatclust::cli
