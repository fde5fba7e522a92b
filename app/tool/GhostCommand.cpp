// `quarrix-tool ghost read|record|play`: inspect ghost files, make one from a
// stream of chassis poses, and print the poses a ghost shows when played. The
// recorder and player are the game's own classes.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ArgumentChecks.h"
#include "app/tool/ToolCommand.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/ContentStore.h"
#include "game/ghosts/GhostFile.h"
#include "game/ghosts/GhostVehiclePlayer.h"
#include "game/ghosts/GhostVehicleRecorder.h"

namespace {
using qx::tool::kExitFailure;
using qx::tool::kExitOk;
using qx::tool::kExitUsage;

// Poses beyond this many world units (either way) are no pose of a level:
// the ghost's origin holds hundredths of a unit in 32 bits.
constexpr double kMaxPose = 1e6;

// One set of options serves the three subcommands: read and play use the file, record uses the
// vehicle, the output path and the step.
struct GhostOptions {
    std::string file;
    std::string vehicle;
    std::string out;
    float step = 0.02f;
};

bool Load(const std::string& path, qx::GhostFile& ghost) {
    if (ghost.Read(path)) return true;
    std::fprintf(stderr, "quarrix-tool: %s is not a valid ghost: %s\n", path.c_str(), ghost.error.c_str());
    return false;
}

// Shortest text that reads back as the same float.
std::string Number(float value) {
    // to_chars writes no terminating zero, so the string is built up to the end pointer it
    // returns. The shortest form of a float fits well within 32 characters.
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

// Puts the JSON together by hand, which keeps each record on a line of its own, and takes records
// from the ghost until Get returns nothing. Only the vehicle name goes through the JSON library,
// for its quotes and escapes.
int Read(const GhostOptions& o) {
    qx::GhostFile ghost;
    if (!Load(o.file, ghost)) return kExitFailure;
    std::string out = "{\n  \"version\": " + std::to_string(ghost.Version) +
                      ",\n  \"vehicle\": " + nlohmann::json(*ghost.Vehicle).dump() + ",\n  \"origin\": [" +
                      std::to_string(ghost.OriginX) + ", " + std::to_string(ghost.OriginY) + ", " +
                      std::to_string(ghost.OriginR) + "],\n  \"records\": [";
    bool first = true;
    while (auto r = ghost.Get()) {
        out += first ? "\n    [" : ",\n    [";
        first = false;
        for (int i = 0; i < 4; ++i) out += (i ? ", " : "") + std::to_string((*r)[i]);
        out += "]";
    }
    // Without records the bracket closes at once, as "records": []; otherwise it goes on its own
    // line below the last record.
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return kExitOk;
}

// Parses "x y r" (world units and degrees); false for anything else.
bool ParsePose(const std::string& line, qx::GhostPosition& pose) {
    std::istringstream in(line);
    double x, y, r;
    std::string rest;
    // There must be three numbers and nothing after them: "1 2" fails on the third read, and "1 2
    // 3 4" fails because a further word can be read.
    if (!(in >> x >> y >> r) || (in >> rest)) return false;
    for (double v : {x, y, r})
        if (!std::isfinite(v) || std::fabs(v) > kMaxPose) return false;
    pose = qx::GhostPosition::FromPose(x, y, r);
    return true;
}

// Turns stdin into a ghost: the first pose starts the recording, each later pose is one physics
// step, and freeze lines add pauses between them. Nothing is written until the whole input has
// been read, so a bad line leaves no output file behind.
int Record(const GhostOptions& o) {
    if (!qe::ContentStore::Exists("Vehicles/" + o.vehicle)) {
        std::fprintf(stderr, "quarrix-tool ghost record: unknown vehicle \"%s\"\n", o.vehicle.c_str());
        return kExitUsage;
    }
    // Set before the recorder is made and before a pose is read, so one step length holds for the
    // whole recording. At the default of 0.02, fifty pose lines after the start pose make one
    // second.
    qe::Time::SetFixedDeltaTime(o.step);
    qx::GhostVehicleRecorder recorder;
    recorder.vehicleIdentifier = o.vehicle;
    bool started = false;
    std::string line;
    // The count goes up for blank lines and comments too, since continue still runs the increment.
    // Error messages therefore give the line's true place in the input.
    for (int number = 1; std::getline(std::cin, line); ++number) {
        // The carriage return is among the skipped characters, so an empty line with a Windows
        // line ending still counts as blank.
        auto begin = line.find_first_not_of(" \t\r");
        if (begin == std::string::npos || line[begin] == '#') continue;
        auto fail = [&](const char* why) {
            std::fprintf(stderr, "quarrix-tool: line %d: %s\n", number, why);
            return kExitFailure;
        };
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "freeze") {
            float seconds;
            std::string rest;
            if (!(words >> seconds) || (words >> rest) || !std::isfinite(seconds) || seconds < 0)
                return fail("expected \"freeze SECONDS\"");
            if (!started) return fail("freeze before the start pose");
            recorder.Freeze(seconds);
            // A freeze leaves the frame number alone; the next pose takes the frame right after
            // the last one.
            continue;
        }
        qx::GhostPosition pose;
        if (!ParsePose(line, pose))
            return fail("expected a pose \"x y r\" (numbers from -1000000 to 1000000) or \"freeze SECONDS\"");
        // The start pose does not advance the frame here, so three pose lines advance it twice.
        if (!started) {
            recorder.BeginRecording(pose);
            started = true;
        } else {
            recorder.frame += 1;
            recorder.Record(recorder.frame, pose);
        }
    }
    if (!started) {
        std::fprintf(stderr, "quarrix-tool: no start pose on the input\n");
        return kExitFailure;
    }
    bool saved;
    std::string why;
    {
        // The save logs its own reasons; they go into the one error line.
        qe::LogCapture log;
        // The messages are captured for the error line below, so they are kept off stderr during
        // the save. Output must be switched on again straight after it, or later log messages
        // would be lost there too.
        qe::Log::SetStderrEnabled(false);
        saved = recorder.file->Save(o.out);
        qe::Log::SetStderrEnabled(true);
        if (!log.entries().empty()) why = ": " + log.entries().front().message;
    }
    if (!saved) {
        std::fprintf(stderr, "quarrix-tool: cannot write %s%s\n", o.out.c_str(), why.c_str());
        return kExitFailure;
    }
    // A record takes four bytes, matching the four values the read command prints for each: 400
    // record bytes are 100 records.
    std::printf("%lld steps, %zu records, %zu bytes\n", static_cast<long long>(recorder.frame),
                recorder.file->recordBytes() / 4, recorder.file->bytes().size());
    return kExitOk;
}

// Steps the player one frame at a time and prints the pose it shows after each step, as "x y
// rotation".
int Play(const GhostOptions& o) {
    qx::GhostVehiclePlayer player;
    player.file = std::make_shared<qx::GhostFile>();
    if (!Load(o.file, *player.file)) return kExitFailure;
    player.BeginPlayback();
    std::string out;
    // The pose is added before the loop tests the result of Play, so the pose of the final step is
    // printed too, and there is at least one line.
    for (bool more = true; more;) {
        player.frame += 1;
        more = player.Play(player.frame);
        out += Number(player.restoredPosition.x) + " " + Number(player.restoredPosition.y) + " " +
               Number(player.restoredRotation) + "\n";
        // Text goes out in pieces of a little over 64 KiB, so a long ghost does not pile up in
        // memory. The second condition writes what is left after the last step.
        if (out.size() > (1u << 16) || !more) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    return kExitOk;
}

// The registrar is built during static initialization. The options are static because the parser
// writes to them by reference and the commands read them later: the callbacks only store a
// function in ctx.run, and the work is done when that is called.
qx::tool::ToolCommandRegistrar reg("ghost", [](CLI::App& app, qx::tool::ToolContext& ctx) {
    static GhostOptions options;
    auto* ghost = app.add_subcommand("ghost", "Inspect, record and play ghost files");
    ghost->require_subcommand(1);

    auto* read = ghost->add_subcommand("read", "Print a ghost file as JSON");
    read->add_option("FILE", options.file, "Ghost file")->required();
    read->callback([&ctx] { ctx.run = [] { return Read(options); }; });

    auto* record = ghost->add_subcommand(
        "record", "Record a ghost from chassis poses on stdin: one \"x y r\" line per physics step (world "
                  "units, degrees; the first line is the start pose), \"freeze SECONDS\" for a refuel pause");
    record->add_option("--vehicle", options.vehicle, "Identifier of the recorded vehicle")->required();
    record->add_option("--out", options.out, "Ghost file to write")->required();
    record->add_option("--step", options.step, "Physics step length in seconds (default 0.02)")
        ->check(qx::app::ArgumentChecks::Number(0.0001, 1));
    record->callback([&ctx] { ctx.run = [] { return Record(options); }; });

    auto* play = ghost->add_subcommand("play", "Print the pose a ghost shows at each physics step until it freezes");
    play->add_option("FILE", options.file, "Ghost file")->required();
    play->callback([&ctx] { ctx.run = [] { return Play(options); }; });
});
}  // namespace
