/*
 * Sends each Internet test request as a HEAD request in one of five reply slots and reports its
 * stages through Notify with the slot index. Request fills a slot, the reply's finished handler
 * empties it and schedules the reply's deletion, and Close aborts whatever is still open. The
 * slots are QPointers, so one whose reply was deleted reads as null.
 */
#include "shell/qt_internet_probe.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace v2 {

QtInternetProbe::QtInternetProbe(QObject* parent) : QObject(parent) {}

QtInternetProbe::~QtInternetProbe() { Close(); }

void QtInternetProbe::Request(int index, const std::string& url) {
  // An index outside the five slots is dropped without any notification.
  if (index < 0 || index >= static_cast<int>(replies_.size())) return;
  QNetworkRequest request(QUrl(QString::fromStdString(url)));
  // These attributes and headers keep Qt's cache and any cache on the way from answering instead
  // of the host.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setRawHeader("Pragma", "no-cache");
  request.setRawHeader("Cache-Control", "no-cache");
  request.setHeader(QNetworkRequest::UserAgentHeader, "Internet Up Test");
  // A redirect is an answer too: the first response ends the request.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(kTimeoutMs);

  Notify(kCreated, index);
  // kCreated is reported before the request is issued, kConnected once it was sent, kResponse when
  // headers arrive.
  QNetworkReply* reply = manager_.head(request);
  replies_[index] = reply;
  connect(reply, &QNetworkReply::requestSent, this, [this, index] { Notify(kConnected, index); });
  connect(reply, &QNetworkReply::metaDataChanged, this, [this, index] { Notify(kResponse, index); });
  connect(reply, &QNetworkReply::finished, this, [this, index, reply] {
    // The slot is emptied before kComplete, so Close no longer touches a reply that has finished.
    replies_[index] = nullptr;
    reply->deleteLater();
    Notify(kComplete, index);
  });
}

void QtInternetProbe::Close() {
  for (QPointer<QNetworkReply>& reply : replies_) {
    if (reply.isNull()) continue;
    // Silenced first: an aborted request must not report into the next test.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    reply = nullptr;
  }
}

}  // namespace v2
