#pragma once
#include <functional>
#include <string>

#include <CLI/CLI.hpp>

namespace qx::tool {

// Exit statuses shared by the commands.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A command group adds its sub-command to the tool's CLI11 application and
// sets `run` to what it does once the arguments are parsed.
struct ToolContext {
    std::function<int()> run;
};

using ToolCommandSetup = std::function<void(CLI::App& app, ToolContext& context)>;

// Registers a command group from a static initialiser in its own file.
struct ToolCommandRegistrar {
    ToolCommandRegistrar(const char* name, ToolCommandSetup setup);
};

}  // namespace qx::tool
