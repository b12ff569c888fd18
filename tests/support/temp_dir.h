#pragma once
// A temporary directory removed with everything in it when the test ends.

#include <string>

namespace v2::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Creates a subdirectory (and its parents) and returns its path.
  std::string MakeDir(const std::string& relative) const;
  // Writes a file (parents created) and returns its path.
  std::string WriteFile(const std::string& relative, const std::string& content) const;
  static std::string ReadFile(const std::string& path);

 private:
  std::string path_;
};

}  // namespace v2::test
