#pragma once
// vellory2-cli --dry-run: what each step of the run would do, on stdout,
// from the core's dry run; nothing is made, cleaned, copied or deleted.

#include <ostream>
#include <string>

#include "backup/dry_run.h"

namespace v2 {

class CliDryRun final : public DryRunEvents {
 public:
  // listPaths: every path a step would act on, under its line.
  // interactive: steps that ask first can be answered.
  CliDryRun(std::ostream& out, bool listPaths, bool interactive)
      : out_(out), listPaths_(listPaths), interactive_(interactive) {}

  void Step(const DryRunStep& step) override;
  // The closing lines: whether the run would succeed, and its totals.
  void Finish(const DryRun& run, bool success);
  // A step asks first and nobody can answer: the real run is cancelled there.
  bool Unanswered() const { return unanswered_; }

 private:
  std::ostream& out_;
  bool listPaths_;
  bool interactive_;
  bool unanswered_ = false;
};

}  // namespace v2
