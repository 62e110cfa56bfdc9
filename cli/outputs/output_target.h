// SPDX-License-Identifier: MIT
// What an output path names, found before anything is written: the file a
// chain of symbolic links ends at, what kind of file that is, and how to
// tell whether two paths name the same file.
#ifndef HEATCLUST_CLI_OUTPUTS_OUTPUT_TARGET_H_
#define HEATCLUST_CLI_OUTPUTS_OUTPUT_TARGET_H_

#include <sys/types.h>

#include <string>

namespace heatclust::cli {

enum class TargetKind {
  kStandardOutput,  // the path "-"
  kNew,             // nothing there yet: created atomically
  kRegular,         // an existing regular file: replaced atomically
  kDirect,          // a character device, FIFO or socket: written as it is;
                    // also a file reached through a link the system makes
                    // up (/dev/stdout, /proc/self/fd/N), whose name is no path
};

struct Target {
  std::string path;      // as the user gave it
  std::string resolved;  // the end of its symbolic links (path itself if none)
  TargetKind kind = TargetKind::kNew;
  // Identity: device and inode of an existing file, or the canonical path
  // (real folder plus name) of one that does not exist yet.
  bool exists = false;
  bool regular = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string canonical;
  mode_t mode = 0;  // of the existing file
  uid_t owner = 0;
  gid_t group = 0;
};

// Resolves `path`; throws std::runtime_error ("cannot write PATH: ...")
// for a folder, a block device, a dangling chain of links, a missing
// folder.
Target ResolveTarget(const std::string& path);

// The identity of the input ("-" is standard input), for comparison with
// the outputs; `exists` is false when it is nothing an output could be.
Target InputIdentity(const std::string& path);

// True when both name one regular file, or one path not created yet.
bool SameFile(const Target& a, const Target& b);

// The folder that holds `path` ("." for a bare name).
std::string FolderOf(const std::string& path);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_OUTPUTS_OUTPUT_TARGET_H_
