// SPDX-License-Identifier: MIT
#include "cli/outputs/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "cli/base/printable.h"

namespace heatclust::cli {
namespace {

// As the kernel allows when it follows links itself.
constexpr int kMostLinks = 40;

std::runtime_error CannotWrite(const std::string& path, const std::string& why) {
  return std::runtime_error("cannot write " + Printable(path) + ": " + why);
}

// Returns an empty string both when readlink fails and when the text fills the whole buffer, since
// readlink cuts long text silently; FollowLinks turns either into an error.
std::string ReadLink(const std::string& link) {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
  if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The canonical spelling of a path not created yet: its folder resolved by
// the system, then its own name.
std::string CanonicalNewPath(const Target& target) {
  const std::string folder = FolderOf(target.resolved);
  std::unique_ptr<char, decltype(&std::free)> real(realpath(folder.c_str(), nullptr), &std::free);
  if (!real) {
    throw CannotWrite(target.path, "folder " + Printable(folder) + ": " + std::strerror(errno));
  }
  // The same folder reached by two spellings gives one string here, so "x" and "./x" compare equal
  // in SameFile.
  return std::string(real.get()) + "/" + BaseName(target.resolved);
}

// Setting `exists` makes SameFile compare device and inode instead of canonical paths.
void Identify(Target& target, const struct stat& status) {
  target.exists = true;
  target.regular = S_ISREG(status.st_mode);
  target.device = status.st_dev;
  target.inode = status.st_ino;
  target.mode = status.st_mode;
  target.owner = status.st_uid;
  target.group = status.st_gid;
}

TargetKind KindOf(const Target& target, const struct stat& status) {
  if (S_ISREG(status.st_mode)) return TargetKind::kRegular;
  if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
    return TargetKind::kDirect;
  }
  if (S_ISDIR(status.st_mode)) throw CannotWrite(target.path, "it is a folder");
  throw CannotWrite(target.path, "it is a block device or other special file");
}

// Follows the chain of symbolic links from target.path by their text, to
// the path a replacement must be renamed to (or created at).
void FollowLinks(Target& target) {
  // A failed lstat also ends the loop quietly: for a dangling link, `resolved` is then the path to
  // create. Forty links are followed; a forty-first throws.
  for (int links = 0;; ++links) {
    struct stat status {};
    if (lstat(target.resolved.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return;
    if (links == kMostLinks) throw CannotWrite(target.path, "too many levels of symbolic links");
    const std::string link = ReadLink(target.resolved);
    if (link.empty()) throw CannotWrite(target.path, "unreadable symbolic link");
    // A relative link counts from the folder holding the link, not the working directory: "/a/b"
    // pointing to "c" becomes "/a/c".
    target.resolved = link[0] == '/' ? link : FolderOf(target.resolved) + "/" + link;
  }
}

}  // namespace

// Works on the text alone: "a/b" gives "a", "/x" gives "/", "x" gives ".".
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Target ResolveTarget(const std::string& path) {
  Target target;
  target.path = path;
  target.resolved = path;
  if (path == "-") {
    target.kind = TargetKind::kStandardOutput;
    struct stat status {};
    // Recorded so that Prepare can notice standard output redirected into a regular file that is
    // also an input or another output.
    if (fstat(STDOUT_FILENO, &status) == 0) Identify(target, status);
    return target;
  }
  struct stat status {};
  // stat follows links, so ENOENT covers a dangling link and a missing folder too; the latter is
  // refused when CanonicalNewPath calls realpath.
  if (stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) throw CannotWrite(path, std::strerror(errno));
    // Nothing there, or a link to nothing: the file is created at the end
    // of the links.
    FollowLinks(target);
    if (target.resolved.back() == '/') throw CannotWrite(path, "no such folder");
    target.kind = TargetKind::kNew;
    target.canonical = CanonicalNewPath(target);
    return target;
  }
  Identify(target, status);
  target.kind = KindOf(target, status);
  if (target.kind != TargetKind::kRegular) return target;
  FollowLinks(target);
  struct stat end {};
  // Renaming onto a path that is not the file stat found would replace the wrong thing or nothing.
  // `regular` stays true in this case, which makes WriteDirect truncate the file when opening it.
  if (lstat(target.resolved.c_str(), &end) != 0 || end.st_dev != status.st_dev ||
      end.st_ino != status.st_ino) {
    target.kind = TargetKind::kDirect;  // the links' text does not lead to the file
  }
  return target;
}

// An input that cannot be examined raises no error here: `exists` stays false and `canonical`
// empty, so SameFile matches it with nothing.
Target InputIdentity(const std::string& path) {
  Target input;
  input.path = path;
  struct stat status {};
  const int found = path == "-" ? fstat(STDIN_FILENO, &status) : stat(path.c_str(), &status);
  if (found == 0) Identify(input, status);
  return input;
}

bool SameFile(const Target& a, const Target& b) {
  if (a.exists && b.exists) {
    // Requiring regular files lets two outputs both name /dev/null. If just one side exists, the
    // line below yields false.
    return a.regular && b.regular && a.device == b.device && a.inode == b.inode;
  }
  return !a.exists && !b.exists && !a.canonical.empty() && a.canonical == b.canonical;
}

}  // namespace heatclust::cli
