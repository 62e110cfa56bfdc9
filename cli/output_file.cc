// SPDX-License-Identifier: MIT
#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "cli/input_error.h"
#include "cli/printable.h"
#include "cli/temporary_names.h"

namespace heatclust::cli {

struct Outputs::Output {
  Target target;
  std::ostringstream buffer;
  int descriptor = -1;  // the temporary of a file output
  bool unnamed = false;
  std::string temporary;  // its name, once it has one
  int slot = -1;          // while that name must be removed on a signal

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

std::string TemporaryPattern(const std::string& resolved) {
  const auto slash = resolved.find_last_of('/');
  const std::string base = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
  return FolderOf(resolved) + "/." + base + ".";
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
  if (descriptor < 0) throw CannotWrite(output.target.path);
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
      throw CannotWrite(output.target.path);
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

}  // namespace

Outputs::Outputs() = default;
Outputs::~Outputs() = default;

int Outputs::Add(const std::string& path) {
  outputs_.push_back(std::make_unique<Output>());
  outputs_.back()->target.path = path;
  return static_cast<int>(outputs_.size()) - 1;
}

void Outputs::Prepare(const std::vector<std::string>& inputs) {
  for (auto& output : outputs_) output->target = ResolveTarget(output->target.path);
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
  for (auto& output : outputs_) {
    if (!output->staged()) continue;
    if (std::rename(output->temporary.c_str(), output->target.resolved.c_str()) != 0) {
      throw CannotWrite(output->target.path);
    }
    ForgetTemporary(output->slot);
    output->slot = -1;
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
