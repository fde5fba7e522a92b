// Generates every sound of the game into <content>/Sounds (effects and
// engine loops as WAV, music loops as OGG in Sounds/Music).
// Usage: qx_synth <content folder>
#include <cstdio>
#include <functional>
#include <vector>

#include "Synth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path sounds = fs::path(argv[1]) / "Sounds";
    std::error_code ec;
    fs::create_directories(sounds / "Music", ec);
    if (ec) {
        std::fprintf(stderr, "synth: can't make %s: %s\n", (sounds / "Music").c_str(), ec.message().c_str());
        return 1;
    }

    struct Effect {
        const char* name;
        std::function<synth::Buffer()> make;
    };
    const std::vector<Effect> effects = {
        {"engine_idle", synth::EngineIdle}, {"engine_high", synth::EngineHigh}, {"coin", synth::Coin},
        {"fuel_can", synth::FuelCan},       {"fuel_warning", synth::FuelWarning}, {"head_smash", synth::HeadSmash},
        {"cheering", synth::Cheering},      {"fireworks", synth::Fireworks},     {"splash", synth::Splash},
        {"click", synth::Click},            {"win", synth::Win},                 {"lose", synth::Lose},
    };
    bool ok = true;
    for (auto& e : effects) ok = synth::WriteWav(sounds / (std::string(e.name) + ".wav"), e.make()) && ok;
    ok = synth::WriteOgg(sounds / "Music" / "menu.ogg", synth::MenuMusic(), 0.5) && ok;
    ok = synth::WriteOgg(sounds / "Music" / "gameplay.ogg", synth::GameplayMusic(), 0.5) && ok;
    return ok ? 0 : 1;
}
