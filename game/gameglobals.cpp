// Process-wide values of the game; filled in by the game manager.
namespace {}
