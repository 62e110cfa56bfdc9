// SPDX-License-Identifier: MIT
// An input named on the command line, open for reading: a file, or
// standard input for "-".
#ifndef HEATCLUST_CLI_INPUT_INPUT_FILE_H_
#define HEATCLUST_CLI_INPUT_INPUT_FILE_H_

#include <string>

namespace heatclust::cli {

class InputFile {
 public:
  // Throws InputError when `path` cannot be opened or is a directory.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int descriptor() const { return descriptor_; }
  // How messages refer to it: the path, or <stdin>.
  const std::string& name() const { return name_; }

 private:
  int descriptor_;
  std::string name_;
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_INPUT_FILE_H_
