#pragma once
// A small HTTP/1.0 server on 127.0.0.1 for the update check's tests: one
// thread, one connection at a time, answers from a table of paths. It waits
// on its sockets and a wake-up pipe, never on a clock, but for the pace of a
// slow answer.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace v2::test {

class LoopbackServer {
 public:
  struct Answer {
    Answer(std::string body = {}, int status = 200, std::string location = {}, bool slow = false)
        : body(std::move(body)), status(status), location(std::move(location)), slow(slow) {}
    std::string body;
    int status;
    std::string location;  // for a redirect
    bool slow;             // ten bytes a second, until the client leaves
  };
  // How a slow answer ended.
  enum class SlowEnd { kNotYet, kWhole, kClientLeft, kStopped };

  LoopbackServer() {
    if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(listener_, 8);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    [[maybe_unused]] const ssize_t woken = ::write(wake_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }

  std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void Set(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(answer);
  }
  // Waits until a slow answer has begun; false when none began within `limit`.
  bool AwaitSlowStart(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return slowChanged_.wait_for(lock, limit, [this] { return slowStarted_; });
  }
  // Waits until the slow answer has ended, and says how.
  SlowEnd AwaitSlowEnd() {
    std::unique_lock<std::mutex> lock(mutex_);
    slowChanged_.wait(lock, [this] { return slowEnd_ != SlowEnd::kNotYet; });
    return slowEnd_;
  }

 private:
  // Waits for `events` on fd, or the wake-up, for at most `ms` (-1: no limit);
  // true when fd has them.
  bool Ready(int fd, short events, int ms) const {
    pollfd p[2] = {{fd, events, 0}, {wake_[0], POLLIN, 0}};
    return ::poll(p, 2, ms) > 0 && p[0].revents != 0 && !stop_;
  }

  void Serve() {
    while (!stop_) {
      if (!Ready(listener_, POLLIN, -1)) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Handle(client);
      ::close(client);
    }
  }

  void Handle(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && Ready(client, POLLIN, -1)) {
      const ssize_t n = ::read(client, buffer, sizeof buffer);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Answer answer;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto found = answers_.find(path);
      answer = found != answers_.end() ? found->second : Answer{"not here", 404};
    }
    std::string head = "HTTP/1.0 " + std::to_string(answer.status) +
                       " X\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\n";
    if (!answer.location.empty()) head += "Location: " + answer.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!Send(client, head)) return;
    if (!answer.slow) {
      Send(client, answer.body);
      return;
    }
    SetSlow(SlowEnd::kNotYet);
    SlowEnd end = SlowEnd::kWhole;
    for (const char c : answer.body) {
      // Paced so that the client never finds it stalled; a client that
      // hangs up ends the wait at once.
      if (!Send(client, std::string(1, c)) || Ready(client, POLLRDHUP, 100)) {
        end = stop_ ? SlowEnd::kStopped : SlowEnd::kClientLeft;
        break;
      }
      if (stop_) {
        end = SlowEnd::kStopped;
        break;
      }
    }
    SetSlow(end);
  }

  // A slow answer has begun, or ended as `end` says.
  void SetSlow(SlowEnd end) {
    std::lock_guard<std::mutex> lock(mutex_);
    slowStarted_ = true;
    slowEnd_ = end;
    slowChanged_.notify_all();
  }

  static bool Send(int client, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::send(client, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  int listener_ = -1;
  int wake_[2] = {-1, -1};  // written once, to end every wait of the server
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable slowChanged_;
  bool slowStarted_ = false;
  SlowEnd slowEnd_ = SlowEnd::kNotYet;
  std::map<std::string, Answer> answers_;
  std::thread thread_;
};

}  // namespace v2::test
