// SPDX-License-Identifier: MIT
// The outputs of one run, written all or none. Each is held in memory
// until every one is complete; then files are written to temporaries
// beside their destinations and renamed into place together, while
// character devices, FIFOs, sockets and standard output are written as
// they are. A failed or interrupted run leaves no file behind and every
// earlier file as it was: the files replaced are kept under hidden names
// until every output is in place, and put back if one cannot be.
#ifndef HEATCLUST_CLI_OUTPUTS_OUTPUT_FILE_H_
#define HEATCLUST_CLI_OUTPUTS_OUTPUT_FILE_H_

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/outputs/output_target.h"

namespace heatclust::cli {

class Outputs {
 public:
  Outputs();
  ~Outputs();
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;

  // Adds an output ("-" is standard output); returns its number.
  int Add(const std::string& path);

  // Before the inputs are read: finds what each path names, refuses
  // (InputError) an output that is one of the files read or the same file
  // as another output, and creates the temporaries (std::runtime_error if
  // it cannot).
  void Prepare(const std::vector<std::string>& inputs);

  std::ostream& stream(int output);

  // Writes every output and puts the files in place; std::runtime_error
  // if any cannot be written, in which case no file is put in place.
  void Commit();

  // The paths written to files (not standard output), in order.
  std::vector<std::string> Written() const;

  struct Output;  // one output, defined with the code that writes it

 private:
  void KeepOld(Output& output);
  void RestoreAll();

  std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_OUTPUTS_OUTPUT_FILE_H_
