#pragma once
// The help topic each Help menu item and the help toolbar button opens.

#include "shell/command_ids.h"

namespace v2 {

struct HelpTopicCommand {
  int id;
  const char* title;
};

inline constexpr HelpTopicCommand kHelpTopicCommands[] = {
    {cmd::kHelpInitialSetup, "*** Initial Setup ***"},
    {cmd::kHelpInitialSetupButton, "*** Initial Setup ***"},
    {cmd::kHelpAutomaticBackup, "*** Automatic Backup Setup ***"},
    {cmd::kHelpVellory2Display, "*** Vellory2 Main Display ***"},
    {cmd::kHelpQuillon2Display, "*** Quillon2 Main Display ***"},
    {cmd::kHelpHelpDisplay, "*** Help Display ***"},
    {cmd::kHelpFileMenu, "*** File Menu ***"},
    {cmd::kHelpRestore, "*** Getting a File Back ***"},
    {cmd::kHelpOptionsMenu, "*** Options Menu ***"},
    {cmd::kHelpInternetSetup, "*** Internet Test Setup ***"},
    {cmd::kHelpCommandLine, "*** Command Line and File Open ***"},
    {cmd::kHelpTaggedFile, "*** Tagged File ***"},
    {cmd::kHelpTaggedCommands, "*** Tagged File Imbedded Commands ***"},
    {cmd::kHelpTaggedExample, "*** Tagged File Example ***"},
    {cmd::kHelpQuillon2Information, "*** Command> Description/Quick Help ***"},
};

// The topic title of a help command, or null for any other id.
constexpr const char* HelpTopicFor(int id) {
  for (const HelpTopicCommand& c : kHelpTopicCommands)
    if (c.id == id) return c.title;
  return nullptr;
}

}  // namespace v2
