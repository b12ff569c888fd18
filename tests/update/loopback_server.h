#pragma once
// A small HTTP/1.0 server on 127.0.0.1 for the update check's tests: one
// thread, one connection at a time, answers from a table of paths.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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
    bool slow;             // one byte a second
  };

  LoopbackServer() {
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
    thread_.join();
    ::close(listener_);
  }

  std::string Url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Set(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(answer);
  }
  // Whether a slow answer has begun.
  bool SlowStarted() const { return slowStarted_.load(); }

 private:
  static bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }

  void Serve() {
    while (!stop_) {
      if (!Readable(listener_, 20)) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Handle(client);
      ::close(client);
    }
  }

  void Handle(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && Readable(client, 2000)) {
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
    std::string head = "HTTP/1.0 " + std::to_string(answer.status) + " X\r\nContent-Length: " +
                       std::to_string(answer.body.size()) + "\r\n";
    if (!answer.location.empty()) head += "Location: " + answer.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!Send(client, head)) return;
    if (!answer.slow) {
      Send(client, answer.body);
      return;
    }
    slowStarted_ = true;
    for (const char c : answer.body) {
      if (!Send(client, std::string(1, c))) return;
      for (int i = 0; i < 50 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (stop_) return;
    }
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
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> slowStarted_{false};
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::thread thread_;
};

}  // namespace v2::test
