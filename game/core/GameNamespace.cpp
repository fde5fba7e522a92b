// The game layer's static library needs at least one source of its own.
namespace qx {
[[maybe_unused]] static const char* const kGameName = "Quarrix";
}
