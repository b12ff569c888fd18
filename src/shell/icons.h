#pragma once
// The program's own pictures, drawn from the SVGs in the icons resource:
// the program icon, menu and toolbar images, drive images and the
// connection-state globes.

#include <QIcon>
#include <QString>

namespace v2::icons {

// A picture by its file name in the resource ("save", "open", ...).
QIcon Named(const QString& name);
// The program icon.
QIcon Program();
// The image of drive letter 'A'-'Z', or of "*" (the multiple backup drives).
QIcon Drive(char letter);
// Connection image 13-18: LAN on the left half, Internet on the right, green
// for up, red for down, yellow for testing and white for not tested.
QIcon Connection(int image);
// The web-site image: blue, or green when an update waits.
QIcon WebSite(bool update);

}  // namespace v2::icons
