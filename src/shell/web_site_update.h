#pragma once
// The window's side of the update check: starts it once, turns the View web
// site item and button into the install command when a verified package is
// offered (on the window's thread: the check only queues the change), and
// carries out the web-site command.

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "update/curl_transport.h"
#include "update/update_check.h"

class QAction;

namespace v2 {

class WebSiteUpdate : public QObject {
  Q_OBJECT

 public:
  // The menu item and the toolbar button that carry the command (either may be null).
  struct Items {
    QAction* menuItem = nullptr;
    QAction* button = nullptr;
  };

  WebSiteUpdate(Reporter& reporter, std::string programDirectory, std::function<Items()> items);
  ~WebSiteUpdate() override;  // aborts the check and waits for it

  void Start();
  // Program exit: the check stops at once.
  void Abort() { check_.Abort(); }
  bool Running() const { return check_.Running(); }
  const UpdateCheck& Check() const { return check_; }
  // Once the check has ended: why it refused a redirect, the first time it
  // is asked; empty otherwise.
  std::string TakeRefusal();

  // The web-site command. Opens with xdg-open unless a test sets another opener.
  void Command();
  void SetOpener(UpdateCheck::Opener open) { open_ = std::move(open); }

 private:
  void ShowOffer(const QString& menuText);
  // Text, picture and check mark of the item and the button.
  void Show(const QString& text, bool update);

  Reporter& reporter_;
  CurlTransport transport_;
  UpdateCheck check_;
  std::function<Items()> items_;
  UpdateCheck::Opener open_;
  bool offerShown_ = false;
  bool started_ = false;
  bool refusalTaken_ = false;
};

}  // namespace v2
