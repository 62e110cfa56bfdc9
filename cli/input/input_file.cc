// SPDX-License-Identifier: MIT
#include "cli/input/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/base/input_error.h"
#include "cli/base/printable.h"

namespace heatclust::cli {

// Opens the named path, or borrows standard input for "-", and holds the descriptor until the
// destructor closes it; standard input is left open.
InputFile::InputFile(const std::string& path) : descriptor_(STDIN_FILENO), name_("<stdin>") {
  if (path == "-") return;
  name_ = path;
  descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) {
    throw InputError("cannot open " + Printable(path) + ": " + std::strerror(errno));
  }
  // Opening a directory read-only succeeds, so it is detected here; a throwing constructor skips
  // the destructor, hence the explicit close.
  struct stat status {};
  if (fstat(descriptor_, &status) == 0 && S_ISDIR(status.st_mode)) {
    (void)close(descriptor_);
    throw InputError("cannot read " + Printable(path) + ": it is a directory");
  }
}

InputFile::~InputFile() {
  if (descriptor_ != STDIN_FILENO) (void)close(descriptor_);
}

}  // namespace heatclust::cli
