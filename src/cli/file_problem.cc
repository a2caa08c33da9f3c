// The whole-file read of the files named on the command line.
#include "cli/file_problem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cvsim {

std::optional<FileProblem> read_text_file(const std::string& path, long max_bytes,
                                          const std::string& kind, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    return file_problem(path, std::string("cannot open: ") + std::strerror(errno), exit_io_error);
  }
  struct stat st {};
  std::optional<FileProblem> problem;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    problem = file_problem(path, "is a folder, not " + kind, exit_io_error);
  } else if (st.st_size > max_bytes) {
    problem = file_problem(
        path, "is " + std::to_string(st.st_size) + " bytes long, too long to be " + kind,
        exit_data_error);
  } else {
    text.clear();
    char buf[1 << 14];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        problem =
            file_problem(path, std::string("cannot read: ") + std::strerror(errno), exit_io_error);
        break;
      }
      text.append(buf, std::size_t(n));
    }
  }
  ::close(fd);
  return problem;
}

}  // namespace cvsim
