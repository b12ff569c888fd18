#pragma once
// The run engine on Quillon2: a node's command line is split and run by
// Win32Quillon; its action step carries out the operation on what was
// listed and left selected.

#include <functional>
#include <string>

#include "backup/run_engine.h"
#include "engine/argument_table.h"
#include "engine/win32_quillon.h"

namespace v2 {

class QuillonRunEngine final : public RunEngine {
 public:
  // The engine's action step on its current listing: its return code.
  using ActionStep = std::function<int(Win32Quillon&)>;

  // modulePath: entry 0 of every argument table.
  QuillonRunEngine(Win32Quillon& engine, std::string modulePath, ActionStep act)
      : engine_(engine), modulePath_(std::move(modulePath)), act_(std::move(act)) {}

  void ClearLists() override;
  bool Parse(std::string_view commandLine) override;
  int List() override;
  bool ConfirmOn() const override { return engine_.Options().confirm != 0; }
  void SetConfirm(bool on) override { engine_.Options().confirm = on ? 1 : 0; }
  bool HasWork() const override;
  int Act() override;
  RunEngineCounts Counts() const override;
  std::string CountsLine() const override { return engine_.CountsLine(); }

  Win32Quillon& Engine() { return engine_; }
  const Win32Quillon& Engine() const { return engine_; }

 private:
  Win32Quillon& engine_;
  std::string modulePath_;
  ActionStep act_;
  ArgumentTable args_;
};

}  // namespace v2
