#pragma once
// The main window's command ids: menu items, toolbar buttons, accelerators
// and the window's own steps all arrive as one of these.

namespace v2::cmd {

inline constexpr int kCloseOk = 1;
inline constexpr int kCloseCancel = 2;
inline constexpr int kAbout = 0x68;
inline constexpr int kCloseWindow = 0x69;

// File
inline constexpr int kOpen = 0x2530;
inline constexpr int kSaveAs = 0x2532;
inline constexpr int kSave = 0x2533;
inline constexpr int kPrint = 0x2534;
inline constexpr int kWebSite = 0x2535;
inline constexpr int kExit = 0x2536;
inline constexpr int kRestore = 0x2537;

// Options
inline constexpr int kDefaultPositionsButton = 0x253a;
inline constexpr int kDefaultPositions = 0x800d;
inline constexpr int kInternetSetupButton = 0x1fa4;
inline constexpr int kInternetSetup = 0x800c;
inline constexpr int kStatusBar = 0x8007;
inline constexpr int kTwelveHour = 0x8008;
inline constexpr int kBeep = 0x8022;
inline constexpr int kAutoDisplay = 0x1b85;
inline constexpr int kDisplayColour = 0x1b87;
inline constexpr int kDisplayBitmaps = 0x1b8a;
inline constexpr int kDisplayCheckboxes = 0x1b88;
inline constexpr int kDisplayHilighted = 0x1b89;
inline constexpr int kSortOrder = 0x1b86;
inline constexpr int kKeepVersions = 0x8029;
inline constexpr int kMapDrive = 0x243f;
inline constexpr int kDisconnectDrive = 0x2440;
inline constexpr int kSelectDirectories = 0x800f;
inline constexpr int kEditControlFile = 0x8010;
inline constexpr int kAllowedDrives = 0x8023;
inline constexpr int kAllowedMultipleDrives = 0x8027;
inline constexpr int kSwap = 0x8013;
inline constexpr int kDuplicate = 0x801a;
inline constexpr int kSynchronize = 0x801b;
inline constexpr int kCopyDelete = 0x801c;
inline constexpr int kExecute = 0x8015;
inline constexpr int kStepList = 0x8016;
inline constexpr int kStepDecide = 0x8017;
inline constexpr int kStepAct = 0x8018;
inline constexpr int kStepNext = 0x8019;
inline constexpr int kContinue = 0x23f6;
inline constexpr int kToggleConfirm = 0x23f7;
inline constexpr int kCancel = 0x2402;
inline constexpr int kErrorLogging = 0x8009;
inline constexpr int kErrorLogClear = 0x800a;
inline constexpr int kViewErrorLog = 0x800b;
inline constexpr int kSaveSettings = 0x800e;

// Ids of the engine display and the main display that leave the pending
// message and the status text alone.
inline constexpr int kEngineDisplayQuiet[] = {0x23f4, 0x23f9, 0x23fa, 0x23fb, 0x23fc, 0x2407};
inline constexpr int kResultLineFirst = 0x459;
inline constexpr int kResultLineLast = 0x45d;
inline constexpr int kControlFileLine = 0x8011;
inline constexpr int kHeaderLine = 0x8012;

// The main display's selectors and lines
inline constexpr int kVerifySelector = 0x445;
inline constexpr int kMakeSelector = 0x446;  // Make, Clean, Total, Copy, Delete follow in order
inline constexpr int kDeleteSelector = 0x44a;
inline constexpr int kSourceSelector = 0x44b;
inline constexpr int kBackupSelector = 0x456;
inline constexpr int kVerifyLine = 0x497;
inline constexpr int kMakeResult = 0x459;  // Clean, Total, Copy, Delete follow in order
inline constexpr int kSaveControl = 8207;
inline constexpr int kReloadControl = 32788;

// Drives: A to Z are kDriveA + 0..25 (the id less 0x2459 is the letter's code).
inline constexpr int kDriveBase = 0x2459;
inline constexpr int kDriveA = 0x249a;
inline constexpr int kDriveZ = 0x24b3;
inline constexpr int kDriveStar = 0x24b4;

// Help topics
inline constexpr int kHelpInitialSetup = 0x801d;
inline constexpr int kHelpInitialSetupButton = 0x2403;
inline constexpr int kHelpAutomaticBackup = 0x801e;
inline constexpr int kHelpVellory2Display = 0x8020;
inline constexpr int kHelpQuillon2Display = 0x8021;
inline constexpr int kHelpHelpDisplay = 0x45e;
inline constexpr int kHelpFileMenu = 0x438;
inline constexpr int kHelpOptionsMenu = 0x43b;
inline constexpr int kHelpInternetSetup = 0x43a;
inline constexpr int kHelpCommandLine = 0x439;
inline constexpr int kHelpTaggedFile = 0x443;
inline constexpr int kHelpTaggedCommands = 0x8025;
inline constexpr int kHelpTaggedExample = 0x8026;
inline constexpr int kHelpRestore = 0x8028;
inline constexpr int kHelpQuillon2Information = 0x801f;

// The id of a drive letter ('A'-'Z') or '*'.
constexpr int DriveCommand(char letter) { return letter == '*' ? kDriveStar : kDriveBase + letter; }

}  // namespace v2::cmd
