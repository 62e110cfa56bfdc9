#include "cli/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace heatclust::cli {
namespace {

std::runtime_error WriteError(const std::string& path) {
  return std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_ == "-") return;
  const auto slash = path_.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  std::string pattern = directory + "." + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) throw WriteError(path_);
  // mkstemp makes the file private; the result gets the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  close(descriptor);
  temporary_ = name.data();
  file_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!file_) {
    (void)std::remove(temporary_.c_str());
    throw WriteError(path_);
  }
}

OutputFile::~OutputFile() {
  if (!temporary_.empty() && !committed_) {
    file_.close();
    (void)std::remove(temporary_.c_str());
  }
}

std::ostream& OutputFile::stream() { return path_ == "-" ? std::cout : file_; }

void OutputFile::Finish() {
  if (path_ == "-") {
    std::cout.flush();
    if (!std::cout) throw WriteError("standard output");
    return;
  }
  file_.close();
  if (!file_) throw WriteError(path_);
}

void OutputFile::Commit() {
  if (path_ == "-") return;
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) throw WriteError(path_);
  committed_ = true;
}

}  // namespace heatclust::cli
