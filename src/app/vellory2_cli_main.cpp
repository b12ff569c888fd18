#include <cstdio>

int main() {
  std::puts("vellory2-cli: not built yet");
  return 0;
}
