#pragma once
// SHA-256 digests as 64 lower-case hex digits (OpenSSL's EVP interface).

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace v2 {

std::string Sha256Hex(std::string_view data);

// The digest of a file's contents (host path); nothing when it cannot be
// read, or once `abort` is set.
std::optional<std::string> Sha256OfFile(const std::string& hostPath, const std::atomic<bool>* abort = nullptr);

// Whether a file's digest is `expected` (64 lower-case hex digits); false
// when either is missing.
bool FileMatchesSha256(const std::string& hostPath, const std::string& expected,
                       const std::atomic<bool>* abort = nullptr);

}  // namespace v2
