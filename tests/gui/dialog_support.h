#pragma once
// What the control-file dialog tests share: answers chosen per box title,
// a Save As that names a file without asking, and writes that fail.

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <map>
#include <string>

#include <QString>

#include "dialogs/control_file_dialog.h"
#include "gui_fixture.h"

namespace v2::test {

// Boxes answered by their title ("Save Changes?" -> Yes); others as the
// fixture answers them. Every box is still recorded.
inline void AnswerByTitle(GuiFixture& f, std::map<std::string, MessageResult> answers) {
  f.ui.SetAnswerer([&f, answers](const QtUserInterface::Question& question) {
    f.asked.push_back(question);
    const auto it = answers.find(question.title);
    if (it != answers.end()) return it->second;
    return HeadlessUserInterface().Ask(question.text, question.title, question.buttons, question.icon);
  });
}

// Save As names `hostPath` (nothing: the user cancels); counts the asks.
inline DialogHooks SaveAsTo(std::optional<QString> hostPath, int* asked = nullptr) {
  DialogHooks hooks;
  hooks.chooseSaveAs = [hostPath, asked](QWidget*) {
    if (asked != nullptr) ++*asked;
    return hostPath;
  };
  return hooks;
}

// While it lives, no file can be written in `folder`: the folder is made
// read-only and, for a user whom that does not stop (root), files may grow
// to no more than one byte.
class FailingWrites {
 public:
  explicit FailingWrites(std::string folder) : folder_(std::move(folder)) {
    ::chmod(folder_.c_str(), 0555);
    const std::string probe = folder_ + "/probe";
    if (FILE* file = std::fopen(probe.c_str(), "w")) {
      std::fclose(file);
      std::remove(probe.c_str());
      ::getrlimit(RLIMIT_FSIZE, &old_);
      rlimit tight = old_;
      tight.rlim_cur = 1;
      ::setrlimit(RLIMIT_FSIZE, &tight);
      oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
      limited_ = true;
    }
  }
  ~FailingWrites() {
    if (limited_) {
      ::setrlimit(RLIMIT_FSIZE, &old_);
      std::signal(SIGXFSZ, oldSignal_);
    }
    ::chmod(folder_.c_str(), 0755);
  }

 private:
  std::string folder_;
  rlimit old_{};
  void (*oldSignal_)(int) = nullptr;
  bool limited_ = false;
};

}  // namespace v2::test
