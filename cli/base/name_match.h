// SPDX-License-Identifier: MIT
// Names a user gives for rows or columns (chosen labels, annotation files)
// matched against the matrix's labels.
#ifndef HEATCLUST_CLI_BASE_NAME_MATCH_H_
#define HEATCLUST_CLI_BASE_NAME_MATCH_H_

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace heatclust::cli {

class LabelIndex {
 public:
  explicit LabelIndex(const std::vector<std::string>& labels);
  // The 0-based positions carrying `name` (several when labels repeat);
  // empty when none does.
  const std::vector<int>& Find(const std::string& name) const;

 private:
  std::unordered_map<std::string, std::vector<int>> positions_;
};

// The tool's rule for names that match nothing: a note naming them (up to
// ten, then how many more) when some of the `given` names matched, an
// InputError when none did. Returns "" when every name matched. `source`
// says where the names came from, `what` is "rows" or "columns".
std::string CheckUnknownNames(const std::vector<std::string>& unknown, std::size_t given,
                              const std::string& source, const std::string& what);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_BASE_NAME_MATCH_H_
