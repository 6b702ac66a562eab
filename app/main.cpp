#include <cstdio>

// The runtime's entry point. Start-up grows here as the runtime core lands.
int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "lumivex: the runtime core is not built yet\n");
  return 1;
}
