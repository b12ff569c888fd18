#pragma once
// The message for a file the text-file functions refused to read or write
// (a FIFO, device or socket, or a file above the size limit), naming the
// file as the user gave it.

#include <string>

#include "services/reporter.h"

namespace v2 {

// Reports "Not a Regular File: "name"" or "File Too Large (over 64 MB):
// "name"" with the error kind given and returns true; returns false and
// reports nothing for any other failure, which the caller words itself.
bool ReportRefusedFile(Reporter& reporter, int kind, int error, const std::string& name);

}  // namespace v2
