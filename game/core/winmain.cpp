// Program entry point.
#include "game/core/startup.h"

int main(int argc, char** argv) { return RunGame(argc, argv); }
