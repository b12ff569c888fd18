/*
 * Computes SHA-256 through one OpenSSL digest context and turns the result into lower-case hex.
 * The input is either a buffer or a file read in 64 KiB blocks.
 */
#include "update/sha256.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

#include "platform/text_file.h"

namespace v2 {

namespace {

class Digest {
 public:
  Digest() : context_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    ok_ = context_ != nullptr && EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) == 1;
  }
  // Once any step fails, ok_ stays false, so Hex gives nothing instead of a partial digest.
  void Add(const void* data, std::size_t size) { ok_ = ok_ && EVP_DigestUpdate(context_.get(), data, size) == 1; }
  std::optional<std::string> Hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
    unsigned size = 0;
    if (!ok_ || EVP_DigestFinal_ex(context_.get(), value.data(), &size) != 1) return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < size; ++i) {
      // Each byte gives two digits, high nibble first.
      hex.push_back(kDigits[value[i] >> 4]);
      hex.push_back(kDigits[value[i] & 15]);
    }
    return hex;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
  bool ok_ = false;
};

}  // namespace

std::string Sha256Hex(std::string_view data) {
  Digest digest;
  digest.Add(data.data(), data.size());
  return digest.Hex().value_or(std::string());
}

std::optional<std::string> Sha256OfFile(const std::string& hostPath, const std::atomic<bool>* abort) {
  FileReader file;
  if (file.Open(hostPath) != 0) return std::nullopt;
  Digest digest;
  std::array<char, 1 << 16> buffer{};
  // got starts at 1 so the loop is entered. The loop ends when a read returns no bytes, and abort
  // is checked before each block.
  for (std::size_t got = 1; got != 0;) {
    if (abort != nullptr && abort->load()) return std::nullopt;
    if (file.Read(buffer.data(), buffer.size(), got) != 0) return std::nullopt;
    digest.Add(buffer.data(), got);
  }
  return digest.Hex();
}

bool FileMatchesSha256(const std::string& hostPath, const std::string& expected, const std::atomic<bool>* abort) {
  // A checksum of the wrong length is rejected before the file is read. The comparison is exact,
  // so upper-case hex never matches.
  if (expected.size() != 64) return false;
  const std::optional<std::string> actual = Sha256OfFile(hostPath, abort);
  return actual && *actual == expected;
}

}  // namespace v2
