#pragma once
// Fetching over HTTP(S) with libcurl: a plain thread needs no event loop, and
// the multi interface lets the transfer look at the abort flag every 10 ms.
// Redirects are followed up to kMaxRedirects, only on the host first asked
// and never from https to http; every request has a connect and a total
// time-out and is given up when it stalls.

#include <chrono>
#include <string>

#include "update/update_transport.h"

namespace v2 {

class CurlTransport : public UpdateTransport {
 public:
  static constexpr long kMaxRedirects = 5;
  static constexpr std::chrono::seconds kConnectTimeout{20};
  static constexpr std::chrono::seconds kStallTime{60};  // less than 1 byte a second for this long
  static constexpr std::chrono::milliseconds kAbortPoll{10};

  // `total` bounds each request from start to end.
  explicit CurlTransport(std::chrono::seconds total = std::chrono::minutes(30));

  bool Fetch(const std::string& url, const std::string& path, std::uint64_t maxBytes, const std::atomic<bool>& abort,
             std::string& refused) override;

  // Why a redirect from `from` to `to`, met while fetching from `site`, is
  // not followed; empty when it may be.
  static std::string RedirectRefusal(const std::string& site, const std::string& from, const std::string& to);

 private:
  // One request, no redirect followed: true when it succeeded; `redirect`
  // gets the address a redirect answer names (empty for any other answer).
  bool FetchOne(const std::string& url, const std::string& path, std::uint64_t maxBytes, const std::atomic<bool>& abort,
                std::string& redirect);

  std::chrono::seconds total_;
};

}  // namespace v2
