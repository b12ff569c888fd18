#pragma once
// How the update check fetches a URL into a file. The worker asks one at a
// time, on its own thread; tests put a fake here.

#include <atomic>
#include <cstdint>
#include <string>

namespace v2 {

class UpdateTransport {
 public:
  virtual ~UpdateTransport() = default;
  // Writes the body of `url` to the host file `path` (created or emptied).
  // False on any failure: no answer, an error status, more than `maxBytes`,
  // a time-out, a refused redirect, or `abort` set (seen within a few
  // milliseconds). A redirect is refused when it leaves the host of `url`
  // or steps from https to http: a page from elsewhere could name any
  // package and checksum. `refused` then says so, for the user.
  virtual bool Fetch(const std::string& url, const std::string& path, std::uint64_t maxBytes,
                     const std::atomic<bool>& abort, std::string& refused) = 0;
};

}  // namespace v2
