// Shows the file view in the window, filled from real engine runs on a
// temporary drive table, and saves what a person sees (not a test):
//   file_view_shots OUTDIR
// OUTDIR/file_view_confirm.png  waiting for a copy confirmation (dual display, colours)
// OUTDIR/file_view_copy.png     during a large copy, with both progress lines

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/argument_table.h"
#include "fileview/engine_file_view.h"
#include "fileview/engine_tree.h"
#include "frontend/qt_user_interface.h"
#include "gui_fixture.h"

using namespace v2;
using namespace v2::test;

namespace {

void Save(QWidget& window, const std::string& path) {
  QApplication::processEvents();
  window.grab().save(QString::fromStdString(path));
  std::printf("%s\n", path.c_str());
}

void BigFile(const std::string& path, std::size_t megabytes) {
  std::ofstream out(path, std::ios::binary);
  std::string block(1 << 20, 'x');
  for (std::size_t i = 0; i < megabytes; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const std::string out = argv[1];
  GuiFixture f;
  for (const char* name :
       {"Mail/inbox.msg", "Mail/sent.msg", "Photos/beach.jpg", "Photos/party.gif", "Photos/clip.mp4", "report.docx",
        "budget.xlsx", "notes.txt", "setup.exe", "backup.zip", "main.cpp", "main.h", "index.html", "old.bak", "readme"})
    f.dir.WriteFile(std::string("c/Data/") + name, name);
  f.dir.WriteFile("e/Data/notes.txt", "notes.txt");
  f.dir.WriteFile("e/Data/archive.7z", "old");
  f.dir.WriteFile("e/Data/Photos/beach.jpg", "beach.jpg");
  f.dir.WriteFile("e/Data/Photos/summer.png", "old");
  f.session->Options().SetAutoDisplayReference(true);
  f.session->Options().SetDisplayModeBits(ViewOptions::kHilighted | ViewOptions::kColor | ViewOptions::kBitmaps);
  MainWindow& window = f.Start("");
  window.resize(900, 680);

  EngineFileView view(*f.session, [](int) {});
  view.ConnectUserInterface(f.ui);
  delete window.takeCentralWidget();
  window.setCentralWidget(&view);

  const auto run = [&](const std::string& line) {
    ArgumentTable args;
    SplitCommandLine(f.session->Errors(), line, "vellory2", args);
    f.session->Engine().Run(args);
    view.ShowLists();
    view.SetWaiting(true);
  };
  run("C:\\Data E:\\Data /fm/a-s/cp/s/rs/nf/k/w");
  // One file unselected, as a person would before confirming.
  view.Tree(EngineFileView::kFiles).setFocus();
  view.Tree(EngineFileView::kFiles).ToggleCaretOrRow(4);
  Save(window, out + "/file_view_confirm.png");

  f.dir.MakeDir("c/Big");
  for (int i = 0; i < 4; ++i) BigFile(f.dir.Path() + "/c/Big/video" + std::to_string(i) + ".mov", 400);
  f.dir.MakeDir("e/Big");
  run("C:\\Big E:\\Big /fm/cp/s/rs/nf/k/w");
  bool shot = false;
  QObject::connect(&f.ui, &QtUserInterface::ProgressChanged, &view, [&](int line) {
    if (shot || line != 1 || f.ui.ProgressThousandths(1) < 450) return;
    shot = true;
    Save(window, out + "/file_view_copy.png");
  });
  // The fixture's clock stands still: time passes with every pumped event,
  // so the copy shows its speed and its bars move.
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&f] { f.clock.Advance(20); });
  tick.start(0);
  view.SetWaiting(false);
  f.session->Engine().ActionStep();
  window.takeCentralWidget();
  return shot ? 0 : 1;
}
