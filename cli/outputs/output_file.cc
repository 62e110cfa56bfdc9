// SPDX-License-Identifier: MIT
#include "cli/outputs/output_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "cli/base/input_error.h"
#include "cli/base/printable.h"
#include "cli/outputs/temporary_names.h"

namespace heatclust::cli {

struct Outputs::Output {
  Target target;
  std::ostringstream buffer;
  int descriptor = -1;  // the temporary of a file output
  bool unnamed = false;
  std::string temporary;      // its name, once it has one
  int slot = -1;              // while that name must be removed on a signal
  std::string kept;           // the file it replaces, kept under this name until
                              // every output is in place
  bool kept_by_link = false;  // else renamed aside: its name is empty meanwhile
  bool placed = false;

  ~Output() {
    if (descriptor >= 0) (void)close(descriptor);
    if (slot >= 0) {
      (void)unlink(temporary.c_str());
      ForgetTemporary(slot);
    }
  }
  bool staged() const {
    return target.kind == TargetKind::kNew || target.kind == TargetKind::kRegular;
  }
};

namespace {

std::runtime_error CannotWrite(const std::string& path) {
  return std::runtime_error("cannot write " + Printable(path) + ": " + std::strerror(errno));
}

// A diagnostic switch, and the behaviour on systems whose file systems have
// no unnamed files: named temporaries, removed on signals.
bool NamedTemporariesOnly() {
  const char* value = std::getenv("HEATCLUST_NAMED_TEMPORARIES");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// The room a hidden name's suffix (".XXXXXX", ".PID.N", ".old.PID.N") may
// take after its prefix.
constexpr std::size_t kSuffixRoom = 32;

// The start of a hidden name beside `resolved`: "." and the file's own name,
// shortened (at a character boundary) so that the whole name fits the
// system's limit on one name (NAME_MAX) even for a name near that limit.
std::string TemporaryPattern(const std::string& resolved) {
  const auto slash = resolved.find_last_of('/');
  std::string base = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
  const std::size_t room = NAME_MAX - 2 - kSuffixRoom;
  if (base.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return FolderOf(resolved) + "/." + base + ".";
}

// A temporary that cannot be made beside its destination: when the folder
// is what refuses, the message names the folder, since the file itself may
// well be writable.
std::runtime_error CannotCreateIn(const std::string& path, const std::string& folder) {
  if (errno == EACCES || errno == EPERM || errno == EROFS) {
    return std::runtime_error("cannot write " + Printable(path) + ": no new file can be made in " +
                              "its folder " + Printable(folder) + " (" + std::strerror(errno) +
                              "); outputs are written beside their destination and renamed " +
                              "into place");
  }
  return CannotWrite(path);
}

void WriteAll(int descriptor, const std::string& text, const std::string& path) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = write(descriptor, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw CannotWrite(path);
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

// A socket cannot be opened as a file; a stream connection writes to it.
int ConnectSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return -1;
  if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    (void)close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

void WriteDirect(const Outputs::Output& output) {
  const Target& target = output.target;
  if (target.kind == TargetKind::kStandardOutput) {
    WriteAll(STDOUT_FILENO, output.buffer.str(), "standard output");
    return;
  }
  // A regular file met here is reached through a made-up link such as
  // /dev/stdout: written from its start, as a shell's '>' would.
  const int truncate = target.regular ? O_TRUNC : 0;
  int descriptor = open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | truncate);
  if (descriptor < 0 && errno == ENXIO) descriptor = ConnectSocket(target.path);
  if (descriptor < 0) throw CannotWrite(target.path);
  try {
    WriteAll(descriptor, output.buffer.str(), target.path);
  } catch (...) {
    (void)close(descriptor);
    throw;
  }
  if (close(descriptor) != 0) throw CannotWrite(target.path);
}

void OpenNamedTemporary(Outputs::Output& output) {
  std::string name = TemporaryPattern(output.target.resolved) + "XXXXXX";
  const SignalsHeld held;  // the name is recorded before a signal can strike
  const int descriptor = mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) throw CannotCreateIn(output.target.path, FolderOf(output.target.resolved));
  output.descriptor = descriptor;
  output.temporary = name;
  output.slot = RememberTemporary(name);
  // mkstemp makes the file private; a new output gets the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  (void)fchmod(descriptor, 0666 & ~mask);
}

void OpenTemporary(Outputs::Output& output) {
  const std::string folder = FolderOf(output.target.resolved);
  if (!NamedTemporariesOnly()) {
    output.descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (output.descriptor >= 0) {
      output.unnamed = true;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      throw CannotCreateIn(output.target.path, folder);
    }
  }
  if (output.descriptor < 0) OpenNamedTemporary(output);
  const Target& target = output.target;
  if (target.kind == TargetKind::kRegular) {
    // The replacement keeps the permissions (and, for root, the owner) of
    // the file it replaces; set-id bits have no business on a picture.
    (void)fchmod(output.descriptor, target.mode & 0777);
    if (geteuid() == 0) (void)fchown(output.descriptor, target.owner, target.group);
  }
}

// Gives an unnamed temporary a name beside its destination, for the rename.
void LinkUnnamed(Outputs::Output& output) {
  const std::string proc = "/proc/self/fd/" + std::to_string(output.descriptor);
  const std::string pattern = TemporaryPattern(output.target.resolved) + std::to_string(getpid());
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = pattern + "." + std::to_string(attempt);
    int linked = linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT) {  // no /proc: the privileged way
      linked = linkat(output.descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    }
    if (linked == 0) {
      output.temporary = name;
      output.slot = RememberTemporary(name);
      return;
    }
    if (errno != EEXIST) break;
  }
  throw CannotWrite(output.target.path);
}

// What the system would refuse at the rename, found before anything is
// read or written: in a sticky folder (/tmp, a shared folder) only the
// file's owner, the folder's owner or root may replace a file.
void CheckReplaceable(const Target& target) {
  if (target.kind != TargetKind::kRegular) return;
  const std::string folder = FolderOf(target.resolved);
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0 || (status.st_mode & S_ISVTX) == 0) return;
  const uid_t user = geteuid();
  if (user == 0 || user == target.owner || user == status.st_uid) return;
  throw std::runtime_error("cannot write " + Printable(target.path) + ": " + std::strerror(EPERM) +
                           " (its folder " + Printable(folder) +
                           " is sticky and the file belongs to another user, so it cannot be "
                           "replaced)");
}

}  // namespace

Outputs::Outputs() = default;
Outputs::~Outputs() = default;

int Outputs::Add(const std::string& path) {
  outputs_.push_back(std::make_unique<Output>());
  outputs_.back()->target.path = path;
  return static_cast<int>(outputs_.size()) - 1;
}

void Outputs::Prepare(const std::vector<std::string>& inputs) {
  for (auto& output : outputs_) {
    output->target = ResolveTarget(output->target.path);
    CheckReplaceable(output->target);
  }
  std::vector<Target> sources;
  for (const auto& input : inputs) sources.push_back(InputIdentity(input));
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    const Target& target = outputs_[i]->target;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      if (SameFile(target, sources[k])) {
        throw InputError("the output " + Printable(target.path) + " is the input file " +
                         Printable(inputs[k]) + "; writing it would destroy the input");
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (SameFile(target, outputs_[j]->target)) {
        throw InputError("the outputs " + Printable(outputs_[j]->target.path) + " and " +
                         Printable(target.path) +
                         " are the same file; one would overwrite the other");
      }
    }
  }
  for (auto& output : outputs_) {
    if (output->staged()) OpenTemporary(*output);
  }
}

std::ostream& Outputs::stream(int output) {
  return outputs_[static_cast<std::size_t>(output)]->buffer;
}

void Outputs::Commit() {
  for (auto& output : outputs_) {
    if (!output->staged()) continue;
    WriteAll(output->descriptor, output->buffer.str(), output->target.path);
    if (fsync(output->descriptor) != 0 && errno != EINVAL) throw CannotWrite(output->target.path);
  }
  for (auto& output : outputs_) {
    if (!output->staged()) WriteDirect(*output);
  }
  const SignalsHeld held;  // the renames below all happen, or none
  for (auto& output : outputs_) {
    if (output->staged() && output->unnamed) LinkUnnamed(*output);
  }
  try {
    for (auto& output : outputs_) {
      if (output->staged() && output->target.kind == TargetKind::kRegular) KeepOld(*output);
    }
    for (auto& output : outputs_) {
      if (!output->staged()) continue;
      if (std::rename(output->temporary.c_str(), output->target.resolved.c_str()) != 0) {
        throw CannotWrite(output->target.path);
      }
      output->placed = true;
      ForgetTemporary(output->slot);
      output->slot = -1;
    }
  } catch (...) {
    const int error = errno;
    RestoreAll();
    errno = error;
    throw;
  }
  for (auto& output : outputs_) {
    if (!output->kept.empty()) (void)unlink(output->kept.c_str());
    output->kept.clear();
  }
}

// Keeps the file an output replaces under a hidden name beside it: a second
// link where the system allows one (the file stays in place meanwhile),
// else renamed aside, which also proves before the first output is put in
// place that the file's name may be changed at all (a sticky folder refuses
// that for another user's file).
void Outputs::KeepOld(Output& output) {
  const std::string pattern =
      TemporaryPattern(output.target.resolved) + "old." + std::to_string(getpid()) + ".";
  const char* old = output.target.resolved.c_str();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = pattern + std::to_string(attempt);
    if (link(old, name.c_str()) == 0) {
      output.kept = name;
      output.kept_by_link = true;
      return;
    }
    if (errno == EEXIST) continue;
    // No second link (another user's file under protected links, a file
    // system without links): move it aside, unless something is there.
    struct stat status {};
    if (lstat(name.c_str(), &status) == 0) continue;
    if (std::rename(old, name.c_str()) == 0) {
      output.kept = name;
      output.kept_by_link = false;
      return;
    }
    break;
  }
  throw CannotWrite(output.target.path);
}

// Undoes what Commit did: every output put in place gives its place back
// to the file it replaced (or to nothing), and files moved aside return.
void Outputs::RestoreAll() {
  for (auto it = outputs_.rbegin(); it != outputs_.rend(); ++it) {
    Output& output = **it;
    const char* place = output.target.resolved.c_str();
    if (output.placed) {
      if (!output.kept.empty()) {
        (void)std::rename(output.kept.c_str(), place);
      } else {
        (void)unlink(place);
      }
      output.placed = false;
    } else if (!output.kept.empty()) {
      if (output.kept_by_link) {
        (void)unlink(output.kept.c_str());
      } else {
        (void)std::rename(output.kept.c_str(), place);
      }
    }
    output.kept.clear();
  }
}

std::vector<std::string> Outputs::Written() const {
  std::vector<std::string> paths;
  for (const auto& output : outputs_) {
    if (output->target.kind != TargetKind::kStandardOutput) paths.push_back(output->target.path);
  }
  return paths;
}

}  // namespace heatclust::cli
