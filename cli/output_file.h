// Output written to a temporary file beside its destination and renamed
// into place only when everything succeeded, so that a failed run leaves
// no partial file behind.
#ifndef HEATCLUST_CLI_OUTPUT_FILE_H_
#define HEATCLUST_CLI_OUTPUT_FILE_H_

#include <fstream>
#include <string>

namespace heatclust::cli {

class OutputFile {
 public:
  // Creates the temporary file; throws std::runtime_error if it cannot.
  // The path "-" writes to standard output instead.
  explicit OutputFile(std::string path);
  ~OutputFile();  // removes the temporary file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& stream();
  // Flushes and closes the temporary file; throws std::runtime_error on a
  // write error.
  void Finish();
  // Renames the finished temporary file to the destination.
  void Commit();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string temporary_;
  std::ofstream file_;
  bool committed_ = false;
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_OUTPUT_FILE_H_
