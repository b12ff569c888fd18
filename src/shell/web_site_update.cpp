/*
 * Drives an UpdateCheck from the window. Start runs the check with a callback that queues
 * ShowOffer onto this object's thread. ShowOffer relabels the menu item and button only if the
 * check is still ready when the queued call runs. Command hands the web-site or install action to
 * the check and reverts the items when the offer is gone. The destructor aborts the check and
 * waits until it has ended.
 */
#include "shell/web_site_update.h"

#include <QAction>

#include "platform/process.h"
#include "shell/icons.h"
#include "shell/main_menus.h"

namespace v2 {

WebSiteUpdate::WebSiteUpdate(Reporter& reporter, std::string programDirectory, std::function<Items()> items)
    : reporter_(reporter),
      check_(transport_, UpdateHomeUrl(), std::move(programDirectory)),
      items_(std::move(items)),
      open_([](const std::string& target, const std::string& directory) { return ShellOpen(target, directory); }) {}

WebSiteUpdate::~WebSiteUpdate() {
  check_.Abort();
  check_.Join();
}

void WebSiteUpdate::Start() {
  started_ = true;
  check_.Start([this](const std::string& menuText) {
    // Widgets belong to the window's thread.
    const QString text = QString::fromStdString(menuText);
    // With this as the context object the lambda runs later in this object's thread, not in the
    // thread that found the offer.
    QMetaObject::invokeMethod(
        this, [this, text] { ShowOffer(text); }, Qt::QueuedConnection);
  });
}

std::string WebSiteUpdate::TakeRefusal() {
  // Empty before Start, while running, and on every call after the first.
  if (!started_ || refusalTaken_ || check_.Running()) return {};
  refusalTaken_ = true;
  return check_.Refused();
}

void WebSiteUpdate::ShowOffer(const QString& menuText) {
  // The status is checked again because it may have changed between queuing and running.
  if (check_.Status() == UpdateCheck::kReady) Show(menuText, true);
}

void WebSiteUpdate::Show(const QString& text, bool update) {
  const Items items = items_();
  if (items.menuItem != nullptr) {
    items.menuItem->setText(text);
    items.menuItem->setCheckable(update);
    items.menuItem->setChecked(update);
  }
  if (items.button != nullptr) {
    QString tip = text;
    // Ampersands mark menu mnemonics; the button text and tooltip show the name without them.
    tip.remove('&');
    items.button->setIcon(icons::WebSite(update));
    items.button->setText(tip);
    items.button->setToolTip(tip);
  }
  offerShown_ = update;
}

void WebSiteUpdate::Command() {
  check_.OpenWebSiteOrUpdate(reporter_, open_);
  // A package that failed its check again is no longer offered.
  if (offerShown_ && check_.Status() != UpdateCheck::kReady) Show(QString::fromStdString(WebSiteItemText()), false);
}

}  // namespace v2
