// `quarrix-tool save read|write|convert`: inspect and write progress files
// and convert an old save.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/tool/ToolCommand.h"
#include "engine/core/Log.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerState.h"
#include "game/core/Utility.h"

namespace {

using qx::tool::kExitFailure;
using qx::tool::kExitOk;

// 16 × 1,048,576 = 16,777,216 bytes. Input of exactly this size is still accepted, since Write
// refuses only what is larger.
constexpr size_t kMaxInput = 16u << 20;

// Keeps the engine log off the terminal and remembers the first problem, so
// a failure is reported as one line.
class QuietLog {
public:
    QuietLog() {
        // Sinks do not silence the log's own terminal output, so turn it off.
        qe::Log::SetStderrEnabled(false);
        // The sink holds a raw pointer to this object, so the object must stay at the same address
        // until the destructor removes the sink.
        id_ = qe::Log::AddSink([this](qe::LogLevel level, std::string_view message) {
            // Info messages are skipped. Once a warning or error has been stored, later ones are
            // ignored, because the first is usually nearest the cause.
            if (level != qe::LogLevel::Info && first_.empty()) first_ = message;
        });
    }
    // The sink goes first, so no log message can reach first_ while the members are being
    // destroyed. Terminal output is then switched on whatever its earlier setting, so keep one
    // instance alive at a time.
    ~QuietLog() {
        qe::Log::RemoveSink(id_);
        qe::Log::SetStderrEnabled(true);
    }
    std::string Reason(const std::string& fallback) const { return first_.empty() ? fallback : first_; }

private:
    int id_;
    std::string first_;
};

// Returns the failure status so that a caller can report and leave in one statement. Line breaks
// become spaces because parser and log messages may span several lines: "a\nb" prints as "a b".
int Fail(const std::string& message) {
    std::string line = message;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "quarrix-tool: %s\n", line.c_str());
    return kExitFailure;
}

int Read(const std::string& file) {
    QuietLog log;
    std::error_code ec;
    // With an error_code, exists returns false on an error instead of throwing, so that case also
    // ends here.
    if (!std::filesystem::exists(file, ec)) return Fail("cannot read " + file + ": no such file");
    auto state = qx::PlayerState::Read(file);
    if (!state) return Fail(log.Reason("cannot read " + file));
    // The replace handler swaps invalid UTF-8 in a string for U+FFFD. The default handler would
    // throw, and nothing between here and main catches it.
    std::string out = state->ToJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::printf("%s\n", out.c_str());
    return kExitOk;
}

// Parses JSON text, refusing a key given twice in one object.
std::optional<nlohmann::json> ParseStrict(const std::string& text, std::string& error) {
    // One set of keys for each object still open, innermost last. {"a":{"b":1},"b":2} passes
    // because the two "b" keys fall in different sets, while {"a":1,"a":2} fails on the second
    // insert.
    std::vector<std::set<std::string>> keys;
    std::string duplicate;
    auto callback = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start) keys.emplace_back();
        else if (event == E::object_end && !keys.empty()) keys.pop_back();
        else if (event == E::key && !keys.empty() && !keys.back().insert(parsed.get<std::string>()).second &&
                 duplicate.empty())
            duplicate = parsed.get<std::string>();
        // True keeps every parsed value. A duplicate is only noted here and refused after the
        // parse, so a syntax error anywhere in the text is reported in preference to it.
        return true;
    };
    try {
        auto json = nlohmann::json::parse(text, callback);
        if (!duplicate.empty()) {
            error = "the key \"" + duplicate + "\" is given twice";
            return std::nullopt;
        }
        return json;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("invalid JSON: ") + e.what();
        return std::nullopt;
    }
}

// The target file is not touched until the input has been read whole, parsed and accepted by
// FromJson, so bad input leaves an existing file as it was. Empty input fails as invalid JSON.
int Write(const std::string& file) {
    QuietLog log;
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), stdin)) > 0) {
        text.append(buffer, n);
        // Checked after each block, so text never grows past the limit by more than one
        // 65,536-byte buffer.
        if (text.size() > kMaxInput) return Fail("the input is larger than a progress record can be");
    }
    std::string error;
    auto json = ParseStrict(text, error);
    if (!json) return Fail(error);
    auto state = qx::PlayerState::FromJson(*json, &error);
    if (!state) return Fail("not a progress record: " + error);
    if (!state->Write(file)) return Fail(log.Reason("cannot write " + file));
    return kExitOk;
}

// Loads the old save as PlayerData, builds a PlayerState from it and writes that. An old save that
// cannot be read ends the command before newFile is opened.
int Convert(const std::string& oldFile, const std::string& newFile) {
    QuietLog log;
    std::error_code ec;
    if (!std::filesystem::exists(oldFile, ec)) return Fail("cannot read " + oldFile + ": no such file");
    auto old = qx::Utility::ReadFile<qx::PlayerData>(oldFile);
    if (!old) return Fail(log.Reason("cannot read an old save from " + oldFile));
    if (!qx::PlayerState(*old).Write(newFile)) return Fail(log.Reason("cannot write " + newFile));
    return kExitOk;
}

struct Arguments {
    std::string file, oldFile, newFile;
};

qx::tool::ToolCommandRegistrar reg("save", [](CLI::App& app, qx::tool::ToolContext& ctx) {
    // Static because CLI11 fills these strings during the parse and the stored actions read them
    // later, both after this setup function has returned. It also lets the inner lambdas use args
    // without a capture.
    static Arguments args;
    auto* save = app.add_subcommand("save", "Read, write and convert progress files");
    // Exactly one of the three must be given, which is why read and write can share args.file.
    save->require_subcommand(1);

    auto* read = save->add_subcommand("read", "Print a progress file as JSON");
    read->add_option("FILE", args.file, "Progress file (\"player_data\")")->required();
    // The callback runs during the parse and only stores the action. The file is read when main
    // calls run.
    read->callback([&ctx] { ctx.run = [] { return Read(args.file); }; });

    auto* write = save->add_subcommand("write", "Write a progress file from JSON on standard input");
    write->add_option("FILE", args.file, "Progress file to write")->required();
    write->callback([&ctx] { ctx.run = [] { return Write(args.file); }; });

    auto* convert = save->add_subcommand("convert", "Convert an old save (\"data\") to a progress file");
    convert->add_option("OLD", args.oldFile, "Old save file")->required();
    convert->add_option("NEW", args.newFile, "Progress file to write")->required();
    convert->callback([&ctx] { ctx.run = [] { return Convert(args.oldFile, args.newFile); }; });
});

}  // namespace
