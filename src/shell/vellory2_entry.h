#pragma once
// The desktop program's entry: pre-reads the window positions, creates the
// main window and runs the event loop; returns the exit code.

namespace v2 {

int Vellory2Main(int argc, char** argv);

}  // namespace v2
