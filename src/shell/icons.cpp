/*
 * Loads SVG sources from the Qt resource, edits placeholder text in some of them, renders each one
 * to a multi-resolution QIcon and caches it by key for the life of the process. The drive icons
 * share one source, and so do the connection icons. Their variants differ only in the substituted
 * text, so each variant gets its own cache key.
 */
#include "shell/icons.h"

#include <functional>

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Kept outside the namespace because Q_INIT_RESOURCE must be used from the global namespace.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace v2::icons {

namespace {

QByteArray Source(const QString& name) {
  // A function-local static runs the resource registration once, on the first lookup.
  static const bool loaded = (InitIconResources(), true);
  (void)loaded;
  QFile file(":/icons/" + name + ".svg");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Renders at 1x, 2x and 3x so the picture stays sharp on scaled screens.
QIcon Render(const QByteArray& svg) {
  QSvgRenderer renderer(svg);
  QIcon icon;
  // A missing source gives an empty byte array and so an invalid renderer. The null icon that
  // results is cached like any other.
  if (!renderer.isValid()) return icon;
  const QSize size = renderer.defaultSize();
  for (const int scale : {1, 2, 3}) {
    // Each pixmap is scale times larger but marked with that device pixel ratio, so all three have
    // the same logical size.
    QPixmap pixmap(size * scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(scale);
    icon.addPixmap(pixmap);
  }
  return icon;
}

QIcon Cached(const QString& key, const std::function<QByteArray()>& make) {
  static QHash<QString, QIcon> cache;
  const auto found = cache.constFind(key);
  if (found != cache.constEnd()) return *found;
  return *cache.insert(key, Render(make()));
}

}  // namespace

QIcon Named(const QString& name) {
  return Cached(name, [&] { return Source(name); });
}

QIcon Program() { return Named("app"); }

QIcon Drive(char letter) {
  if (letter == '*') return Named("drives_multiple");
  if (letter < 'A' || letter > 'Z') return {};
  const QString key = QStringLiteral("drive-") + QChar(letter);
  return Cached(key, [&] { return Source("drive").replace("LETTER", QByteArray(1, letter)); });
}

QIcon Connection(int image) {
  // LAN and Internet colours of images 13 to 18.
  static const char* const kColours[6][2] = {
      {"#FFFFFF", "#FFFFFF"},  // 13: nothing known yet
      {"#2E9E44", "#FFFFFF"},  // 14: LAN up, Internet not tested
      {"#2E9E44", "#F2C12E"},  // 15: LAN up, Internet being tested
      {"#2E9E44", "#D64541"},  // 16: LAN up, Internet down
      {"#2E9E44", "#2E9E44"},  // 17: both up
      {"#D64541", "#D64541"},  // 18: both down
  };
  if (image < 13 || image > 18) return {};
  const auto& colours = kColours[image - 13];
  return Cached(QStringLiteral("connection-%1").arg(image), [&] {
    return Source("connection")
        .replace("\"LAN\"", QByteArray("\"") + colours[0] + "\"")
        .replace("\"NET\"", QByteArray("\"") + colours[1] + "\"");
  });
}

QIcon WebSite(bool update) { return Named(update ? "web_update" : "web"); }

}  // namespace v2::icons
