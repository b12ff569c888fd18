// Deterministic test trees for the benchmarks: the same arguments always give
// the same names, sizes, contents and modification times.
//
//   bench_treegen tree <dir> <directories> <files>   a tree (dir must not exist)
//   bench_treegen small <dir> <directories> <files>  the same with files under 2 KiB,
//                                                    for listing and comparing at scale
//   bench_treegen file <path> <bytes>                one file of that size

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// A small fixed-seed generator, so trees do not depend on the library's.
class Lcg {
 public:
  explicit Lcg(std::uint64_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

 private:
  std::uint64_t state_;
};

// Pseudo-random bytes, so no file system can compress or dedupe the trees.
std::vector<char> RandomBlock(Lcg& rng) {
  std::vector<char> block(1 << 20);
  for (std::size_t i = 0; i < block.size(); i += 4) {
    const std::uint32_t v = rng.Next();
    std::memcpy(&block[i], &v, 4);
  }
  return block;
}

bool WriteContent(const std::string& path, std::uint64_t size, std::vector<char>& block) {
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::uint64_t left = size;
  while (left > 0) {
    const std::size_t n = left < block.size() ? static_cast<std::size_t>(left) : block.size();
    if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) {
      ::close(fd);
      return false;
    }
    left -= n;
    block[left % block.size()] ^= 0x5a;  // no two blocks alike
  }
  return ::close(fd) == 0;
}

void SetTime(const std::string& path, std::uint32_t offset) {
  const time_t base = 1600000000;  // 2020-09-13
  const struct timeval times[2] = {{base + offset, 0}, {base + offset, 0}};
  ::utimes(path.c_str(), times);
}

// Size mix: most files small, some medium, a few large.
std::uint64_t FileSize(Lcg& rng, bool smallOnly) {
  const std::uint32_t pick = rng.Below(100);
  if (pick < 80 || smallOnly) return rng.Below(2048);
  if (pick < 98) return 2048 + rng.Below(30 * 1024);
  return 32 * 1024 + rng.Below(224 * 1024);
}

std::string FileName(Lcg& rng, int index) {
  static const char* const kStems[] = {"report", "Photo",      "notes",  "Invoice 2024",
                                       "data",   "README",     "letter", "Quarterly Summary",
                                       "img",    "backup copy"};
  static const char* const kExts[] = {".txt", ".jpg", ".DOC", ".pdf", "", ".tar.gz", ".html", ".c"};
  return std::string(kStems[rng.Below(10)]) + "_" + std::to_string(index) + kExts[rng.Below(8)];
}

int MakeTree(const std::string& root, int directories, int files, bool smallOnly) {
  Lcg rng(0x5eed);
  std::vector<char> block = RandomBlock(rng);
  std::vector<std::string> dirs = {root};
  if (::mkdir(root.c_str(), 0755) != 0) {
    std::fprintf(stderr, "cannot create %s: %s\n", root.c_str(), std::strerror(errno));
    return 1;
  }
  for (int i = 1; i < directories; ++i) {
    const std::string& parent = dirs[rng.Below(static_cast<std::uint32_t>(dirs.size()))];
    std::string dir = parent + "/Dir " + std::to_string(i);
    if (::mkdir(dir.c_str(), 0755) != 0) return 1;
    dirs.push_back(std::move(dir));
  }
  std::uint64_t bytes = 0;
  for (int i = 0; i < files; ++i) {
    const std::string path = dirs[rng.Below(static_cast<std::uint32_t>(dirs.size()))] + "/" + FileName(rng, i);
    const std::uint64_t size = FileSize(rng, smallOnly);
    block[static_cast<std::size_t>(i) % block.size()] ^= 0x33;  // each file its own bytes
    if (!WriteContent(path, size, block)) {
      std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
    SetTime(path, rng.Below(100000000));
    bytes += size;
  }
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) SetTime(*it, rng.Below(100000000));
  std::printf("%d directories, %d files, %llu bytes\n", directories, files, static_cast<unsigned long long>(bytes));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool small = argc == 5 && std::strcmp(argv[1], "small") == 0;
  if (argc == 5 && (small || std::strcmp(argv[1], "tree") == 0))
    return MakeTree(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), small);
  if (argc == 4 && std::strcmp(argv[1], "file") == 0) {
    Lcg rng(0xb16);
    std::vector<char> block = RandomBlock(rng);
    return WriteContent(argv[2], std::strtoull(argv[3], nullptr, 10), block) ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: bench_treegen tree|small <dir> <directories> <files>\n"
               "       bench_treegen file <path> <bytes>\n");
  return 2;
}
