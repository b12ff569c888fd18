#pragma once
// The Internet test's requests through Qt's network stack: a HEAD request
// per URL, past every cache, reported as connected when the request went
// out, as answered when a response arrived, and as complete when it ends.

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <array>

#include "monitor/internet_probe.h"

class QNetworkReply;

namespace v2 {

class QtInternetProbe final : public QObject, public InternetProbe {
  Q_OBJECT

 public:
  // A request that has not ended after this long ends as unanswered (within
  // the shortest test interval, so one test never overlaps the next).
  static constexpr int kTimeoutMs = 25000;

  explicit QtInternetProbe(QObject* parent = nullptr);
  ~QtInternetProbe() override;

  bool Open() override { return true; }
  void Request(int index, const std::string& url) override;
  void Close() override;

 private:
  QNetworkAccessManager manager_;
  std::array<QPointer<QNetworkReply>, 5> replies_;
};

}  // namespace v2
