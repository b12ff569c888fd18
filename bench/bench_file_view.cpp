// The file view with large engine lists: the time from a filled item list to
// the first painted view, and the memory the view needs per item beyond the
// engine's own list.
//
//   bench_file_view [ITEMS...]     default 100000 300000
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
// Prints one line per size: items, fill and first paint in ms, bytes per item.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fileview/engine_file_view.h"
#include "fileview/engine_tree.h"
#include "platform/clock.h"
#include "platform/drive_table.h"
#include "services/user_interface.h"
#include "session/vellory2_session.h"

namespace {

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// A listing as a /S copy run leaves it: 100 files per directory.
void FillItems(v2::EngineItemList& items, std::size_t count) {
  std::size_t made = 0;
  for (std::size_t d = 0; made < count; ++d) {
    const std::string directory = "C:\\Data\\Dir" + std::to_string(d / 10) + "\\Sub" + std::to_string(d) + "\\";
    items.AddDirectory({directory + "*.*",
                        directory,
                        "E:\\Data\\Dir" + std::to_string(d / 10) + "\\Sub" + std::to_string(d) + "\\",
                        {}});
    for (int f = 0; f < 100 && made < count; ++f, ++made) {
      v2::EngineEntry e;
      e.name = "document_" + std::to_string(f) + (f % 3 == 0 ? ".txt" : (f % 3 == 1 ? ".jpg" : ".cpp"));
      e.size = 1000 + made;
      e.attributes = 0x20;
      e.date = 0x5a21;
      e.time = 0x6000;
      items.AddEntry(std::move(e), v2::kItemSelected | v2::kItemSelected2 | v2::kItemCopy);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {100000, 300000};

  char home[] = "/tmp/vellory2-bench-view-XXXXXX";
  if (mkdtemp(home) == nullptr) return 1;
  v2::HeadlessUserInterface ui;
  v2::SystemClock clock;
  v2::Vellory2Session session(ui, clock);
  v2::Vellory2Session::Setup setup;
  setup.home = home;
  setup.drives = v2::DriveTable::Parse(std::string("C=") + home + ";E=" + home);
  std::string why;
  if (!setup.drives || !session.Open(setup, &why)) return 1;

  std::printf("%10s %12s %12s %14s\n", "items", "fill ms", "paint ms", "bytes/item");
  for (const std::size_t count : sizes) {
    session.Engine().Items().Clear();
    FillItems(session.Engine().Items(), count);
    const long before = ResidentBytes();
    v2::EngineFileView view(session, nullptr);
    view.resize(900, 700);
    QElapsedTimer timer;
    timer.start();
    view.ShowLists();
    view.SetWaiting(true);
    const double fillMs = double(timer.nsecsElapsed()) / 1e6;
    QImage image(view.size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    view.render(&painter);
    painter.end();
    const double totalMs = double(timer.nsecsElapsed()) / 1e6;
    const long after = ResidentBytes();
    std::printf("%10zu %12.1f %12.1f %14.1f\n", count, fillMs, totalMs - fillMs,
                double(after - before) / double(count));
  }
  std::string rm = std::string("rm -rf ") + home;
  return std::system(rm.c_str()) == 0 ? 0 : 1;
}
