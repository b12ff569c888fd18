#pragma once
// The run engine on Quillon2: a node's command line is split and run by
// DirectoryEngine; its action step carries out the operation on what was
// listed and left selected.

#include <string>

#include "backup/run_engine.h"
#include "engine/argument_table.h"
#include "engine/directory_engine.h"

namespace v2 {

class QuillonRunEngine final : public RunEngine {
 public:
  // modulePath: entry 0 of every argument table.
  QuillonRunEngine(Reporter& reporter, DirectoryEngine& engine, std::string modulePath)
      : reporter_(reporter), engine_(engine), modulePath_(std::move(modulePath)) {}

  void SetModulePath(std::string modulePath) { modulePath_ = std::move(modulePath); }

  void ClearLists() override;
  bool Parse(std::string_view commandLine) override;
  int List() override;
  bool ConfirmOn() const override { return engine_.Options().confirm != 0; }
  void SetConfirm(bool on) override { engine_.Options().confirm = on ? 1 : 0; }
  bool HasWork() const override;
  int Act() override;
  void SetVersionKeeper(VersionKeeper* keeper) override { engine_.SetVersionKeeper(keeper); }
  RunEngineCounts Counts() const override;
  std::string CountsLine() const override { return engine_.CountsLine(); }
  const DirectoryEngine* Quillon() const override { return &engine_; }
  bool ActsOnlyOnDrive(char letter) const override;

 private:
  Reporter& reporter_;
  DirectoryEngine& engine_;
  std::string modulePath_;
  ArgumentTable args_;
};

}  // namespace v2
