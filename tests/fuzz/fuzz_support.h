// What both fuzz targets share: a work folder made once, the deck written into it per input,
// and the units pointed at files of that folder.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace cvsim::fuzz {

// The work folder, removed when the fuzzer exits (libFuzzer ends with exit()).
inline char work_folder[] = "/tmp/cvsim-fuzz-XXXXXX";

// Makes a temporary folder and makes it current; the process keeps it for all its inputs.
inline void enter_work_folder() {
  if (::mkdtemp(work_folder) == nullptr || ::chdir(work_folder) != 0) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(work_folder, ignored);
  });
}

// Writes `size` bytes into a file of the work folder, replacing what it held.
inline void write_file(const char* name, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  while (size > 0) {
    const ssize_t k = ::write(fd, data, size);
    if (k <= 0) std::abort();
    data += k;
    size -= static_cast<std::size_t>(k);
  }
  ::close(fd);
}

inline void write_file(const char* name, const char* text) {
  write_file(name, reinterpret_cast<const std::uint8_t*>(text), std::strlen(text));
}

// A descriptor opened once for the whole process.
inline int open_once(const char* name, int flags) {
  const int fd = ::open(name, flags | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  return fd;
}

}  // namespace cvsim::fuzz
