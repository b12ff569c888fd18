/*
 * Implements the update transport over libcurl's multi interface. Fetch follows redirects itself:
 * it calls FetchOne once per hop and checks each new address with RedirectRefusal before going on.
 * FetchOne streams the body through the Write callback into an AppendFile under a byte cap. It
 * polls the multi handle in short steps so the shared abort flag ends a transfer promptly.
 */
#include "update/curl_transport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/text.h"
#include "platform/text_file.h"
#include "update/update_page.h"

namespace v2 {

namespace {

struct Sink {
  AppendFile* file = nullptr;
  std::uint64_t written = 0;
  std::uint64_t maxBytes = 0;
};

// Returning fewer bytes than offered makes libcurl stop with a write error, so both the size cap
// and a failed file write fail the request.
std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  if (sink.written + bytes > sink.maxBytes) return 0;  // a short count fails the transfer
  if (sink.file->Write(std::string_view(data, bytes)) != 0) return 0;
  sink.written += bytes;
  return bytes;
}

// A host as a message shows it: anything but printable ASCII as "?".
std::string Shown(std::string_view host) {
  std::string out;
  for (const char c : host) out.push_back(c > 0x20 && c < 0x7f ? c : '?');
  return out;
}

struct EasyCleanup {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiCleanup {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

}  // namespace

CurlTransport::CurlTransport(std::chrono::seconds total) : total_(total) {
  // Not thread-safe on every build of the library: done before any check runs.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool CurlTransport::Fetch(const std::string& url, const std::string& path, std::uint64_t maxBytes,
                          const std::atomic<bool>& abort, std::string& refused) {
  std::string current = url;
  for (long redirects = 0;; ++redirects) {
    std::string next;
    if (!FetchOne(current, path, maxBytes, abort, next)) return false;
    if (next.empty()) return true;
    // At most five redirects are followed. A redirect answer met with redirects at 5 fails, and
    // `refused` is left as it was.
    if (redirects >= kMaxRedirects) return false;
    // Each hop is checked against the first URL's host, not only the previous one, so a chain of
    // redirects cannot drift to another site.
    refused = RedirectRefusal(url, current, next);
    if (!refused.empty()) return false;
    current = std::move(next);
  }
}

std::string CurlTransport::RedirectRefusal(const std::string& site, const std::string& from, const std::string& to) {
  const std::string host = UrlHost(to);
  if (StartsWithNoCase(from, "https://") && !StartsWithNoCase(to, "https://"))
    return "Update check refused a redirect from https to http on " + Shown(host);
  // Hosts are compared without case. When the target has no http(s) host, its first 80 characters
  // are shown instead.
  if (host.empty() || !EqualsNoCase(host, UrlHost(site)))
    return "Update check refused a redirect from " + Shown(UrlHost(site)) +
           " to another site: " + Shown(host.empty() ? to.substr(0, 80) : host);
  return {};
}

bool CurlTransport::FetchOne(const std::string& url, const std::string& path, std::uint64_t maxBytes,
                             const std::atomic<bool>& abort, std::string& redirect) {
  redirect.clear();
  AppendFile file;
  if (file.Open(path, true, 0644) != 0) return false;
  std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiCleanup> multi(curl_multi_init());
  if (!easy || !multi) return false;

  Sink sink{&file, 0, maxBytes};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed by Fetch, which looks at each before it goes.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // HTTP answers of 400 and above fail the transfer instead of writing an error page into the
  // file.
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);  // an abort never waits for a slow name lookup
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(kConnectTimeout.count()));
  curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(total_.count()));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kStallTime.count()));
  // Rejects a body whose announced length is too large before it arrives. The Sink cap covers
  // answers that announce no length.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Vellory2 update check");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);
  if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) return false;

  bool ok = false;
  // running starts at 1 so the loop is entered. When it drops to 0, the one message read tells
  // whether the transfer ended with CURLE_OK.
  for (int running = 1; running > 0;) {
    if (abort.load()) break;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
    if (running == 0) {
      int queued = 0;
      const CURLMsg* message = curl_multi_info_read(multi.get(), &queued);
      ok = message != nullptr && message->msg == CURLMSG_DONE && message->data.result == CURLE_OK;
      break;
    }
    // Waits at most kAbortPoll for activity, so the abort flag is looked at every 10 ms even on an
    // idle connection.
    if (curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(kAbortPoll.count()), nullptr) != CURLM_OK) break;
  }
  long status = 0;
  const char* location = nullptr;
  // A redirect address is taken only from a successful 3xx answer that carries one. Any other
  // success leaves `redirect` empty, and Fetch treats that as the final answer.
  if (ok && curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 300 && status < 400 &&
      curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr)
    redirect = location;
  curl_multi_remove_handle(multi.get(), e);
  // Close runs first, so the file is closed even when the transfer failed.
  ok = file.Close() == 0 && ok;
  return ok;
}

}  // namespace v2
