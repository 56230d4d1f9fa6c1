// Anchors the game library so it links even before its first subsystem exists.
namespace {
[[maybe_unused]] int linked = 1;
}
