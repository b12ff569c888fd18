#pragma once
// The network side of the Internet test: it opens the test's URL requests
// and tells the test what becomes of each one. The test's state machine
// knows nothing of how the requests are made: the window uses Qt's network
// stack, tests a fake.

#include <functional>
#include <string>

namespace v2 {

class InternetProbe {
 public:
  // What a request reports, with the system's status codes of old.
  enum Note {
    kConnected = 21,  // connected to the server
    kResponse = 41,   // a response arrived
    kCreated = 60,    // the request exists
    kComplete = 100,  // the request ended, whatever its outcome
  };
  using Sink = std::function<void(int note, int index)>;

  virtual ~InternetProbe() = default;

  // Where the notes go; set once by the test before its first Open.
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  // Readies the probe for a round of requests; false when it cannot work now.
  virtual bool Open() = 0;
  // Starts a request for url, always bypassing caches. Notes carry index.
  virtual void Request(int index, const std::string& url) = 0;
  // Ends every request at once; no note arrives for them afterwards.
  virtual void Close() = 0;

 protected:
  void Notify(int note, int index) const {
    if (sink_) sink_(note, index);
  }

 private:
  Sink sink_;
};

}  // namespace v2
