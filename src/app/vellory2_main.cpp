/*
 * Hands the arguments to Vellory2Main and returns its exit code.
 */
#include "shell/vellory2_entry.h"

int main(int argc, char** argv) { return v2::Vellory2Main(argc, argv); }
