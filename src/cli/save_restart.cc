// Saving the restart file: the target checked before the run, the file written beside it and
// moved into place in one step, never over a file without --overwrite.
#include "cli/save_restart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cvsim {

namespace {

// The folder a path names its file in.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

FileProblem exists_problem(const std::string& path) {
  return file_problem(path, "exists, and a restart file is not written over it without --overwrite",
                      exit_io_error);
}

// Writes all of `text` to `fd` and makes it durable; false with errno set on failure.
bool write_durably(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    text.remove_prefix(std::size_t(n));
  }
  return ::fsync(fd) == 0;
}

// Moves the finished temporary file onto `path`. Without `overwrite` a hard link does it, which
// fails rather than replace a file that is there; where the file system has no hard links, the
// file is looked for first.
std::optional<FileProblem> move_into_place(const std::string& temp, const std::string& path,
                                           bool overwrite) {
  if (!overwrite) {
    if (::link(temp.c_str(), path.c_str()) == 0) {
      ::unlink(temp.c_str());
      return std::nullopt;
    }
    if (errno == EEXIST) return exists_problem(path);
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV) {
      return file_problem(path, std::string("cannot write: ") + std::strerror(errno),
                          exit_io_error);
    }
    if (::access(path.c_str(), F_OK) == 0) return exists_problem(path);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    return file_problem(path, std::string("cannot write: ") + std::strerror(errno), exit_io_error);
  }
  return std::nullopt;
}

}  // namespace

std::optional<FileProblem> check_save_target(const std::string& path, bool overwrite) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      return file_problem(path, "is a folder; name a file to save the run in", exit_io_error);
    if (!overwrite) return exists_problem(path);
  }
  const std::string folder = folder_of(path);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return file_problem(path,
                        "cannot be written in folder '" + folder + "': " + std::strerror(errno),
                        exit_io_error);
  }
  return std::nullopt;
}

std::optional<FileProblem> save_restart(const std::string& path, const RestartInfo& position,
                                        bool overwrite) {
  if (auto p = check_save_target(path, overwrite)) return p;
  const std::string text = restart_text(position);
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0)
    return file_problem(path, std::string("cannot write: ") + std::strerror(errno), exit_io_error);
  // mkstemp makes the file private; the restart file gets the modes of any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  const bool written = write_durably(fd, text);
  const int saved_errno = errno;
  const bool closed = ::close(fd) == 0;
  std::optional<FileProblem> problem;
  if (!written || !closed) {
    problem = file_problem(
        path, std::string("cannot write: ") + std::strerror(written ? errno : saved_errno),
        exit_io_error);
  } else {
    problem = move_into_place(temp, path, overwrite);
  }
  if (problem) ::unlink(temp.c_str());
  return problem;
}

}  // namespace cvsim
