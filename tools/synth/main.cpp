// Generates every sound of the game into <content>/Sounds (effects and
// engine loops as WAV, the menu music and each named world's theme as OGG in
// Sounds/Music/<world>.ogg).
// Usage: qx_synth <content folder> [world ...]
#include <cstdio>
#include <functional>
#include <vector>

#include "Synth.h"

// Runs as one pass: make the folders, render the effects, then the menu music, then a theme for
// each world argument. A failed write or a bad world name doesn't stop the run, so exit code 1 can
// still leave usable files behind; 2 means the content folder argument was missing.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <content folder> [world ...]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path sounds = fs::path(argv[1]) / "Sounds";
    std::error_code ec;
    // Makes Sounds too, as the parent, and folders that already exist are no error, so the tool
    // can be rerun.
    fs::create_directories(sounds / "Music", ec);
    if (ec) {
        std::fprintf(stderr, "synth: can't make %s: %s\n", (sounds / "Music").c_str(), ec.message().c_str());
        return 1;
    }

    struct Effect {
        const char* name;
        // Lets plain functions share the table with the lambdas that fix Star's index.
        std::function<synth::Buffer()> make;
    };
    const std::vector<Effect> effects = {
        {"engine_idle", synth::EngineIdle}, {"engine_high", synth::EngineHigh}, {"coin", synth::Coin},
        {"fuel_can", synth::FuelCan},       {"fuel_warning", synth::FuelWarning}, {"head_smash", synth::HeadSmash},
        {"cheering", synth::Cheering},      {"fireworks", synth::Fireworks},     {"splash", synth::Splash},
        {"click", synth::Click},            {"win", synth::Win},                 {"lose", synth::Lose},
        {"star1", [] { return synth::Star(0); }}, {"star2", [] { return synth::Star(1); }},
        {"star3", [] { return synth::Star(2); }},
    };
    bool ok = true;
    // The write stands left of && so an earlier failure can't short-circuit it.
    for (auto& e : effects) ok = synth::WriteWav(sounds / (std::string(e.name) + ".wav"), e.make()) && ok;
    ok = synth::WriteOgg(sounds / "Music" / "menu.ogg", synth::MenuMusic(), 0.5) && ok;
    for (int i = 2; i < argc; ++i) {
        const std::string world = argv[i];
        // The name becomes a file name: "a/b" would point into another folder, and an empty one
        // would give just ".ogg".
        if (world.empty() || world.find_first_of("/\\.") != std::string::npos) {
            std::fprintf(stderr, "synth: \"%s\" is not a world identifier\n", argv[i]);
            ok = false;
            continue;
        }
        ok = synth::WriteOgg(sounds / "Music" / (world + ".ogg"), synth::WorldTheme(world), 0.5) && ok;
    }
    return ok ? 0 : 1;
}
