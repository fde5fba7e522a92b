// quarrix-tool: the maintainer's and level designer's command line.
#include <cstdio>
#include <filesystem>
#include <map>

#include "app/ArgumentChecks.h"
#include "app/tool/ToolCommand.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"

namespace qx::tool {
namespace {
std::map<std::string, ToolCommandSetup>& Commands() {
    // Built on the first call, so a registrar in another source file can use the map during static
    // initialisation, whatever order the files are initialised in.
    static std::map<std::string, ToolCommandSetup> commands;
    return commands;
}
}  // namespace

ToolCommandRegistrar::ToolCommandRegistrar(const char* name, ToolCommandSetup setup) {
    // Registering a name again replaces the earlier setup.
    Commands()[name] = std::move(setup);
}

}  // namespace qx::tool

int main(int argc, char** argv) {
    using namespace qx::tool;
    CLI::App app{"quarrix-tool: inspect and write Quarrix files, check levels, run levels headless"};
    app.set_version_flag("--version", qe::Application::version());
    app.require_subcommand(1);
    std::string dataDir, cacheDir;
    app.add_option("--data-dir", dataDir, "Folder for saved progress and preferences")
        ->configurable()
        ->check(qx::app::ArgumentChecks::Folder());
    app.add_option("--cache-dir", cacheDir, "Folder for cached files")->check(qx::app::ArgumentChecks::Folder());
    ToolContext context;
    // Must come before the parse, which knows only the sub-commands added by then. The map is
    // sorted, so "save" is set up before "version".
    for (auto& [name, setup] : Commands()) setup(app, context);
    try {
        // Runs the chosen sub-command's callback, which fills context.run.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests derive from ParseError, so they are caught ahead of it. exit
        // prints the text and returns 0.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "quarrix-tool: %s\n", e.what());
        return kExitUsage;
    }
    // Set after the parse and before run, so the command sees the chosen folders. An option left
    // out keeps the default.
    if (!dataDir.empty()) qe::Application::SetPersistentDataPath(std::filesystem::absolute(dataDir));
    if (!cacheDir.empty()) qe::Application::SetTemporaryCachePath(std::filesystem::absolute(cacheDir));
    // Calling an empty std::function would throw.
    if (!context.run) {
        std::fprintf(stderr, "quarrix-tool: nothing to do\n");
        return kExitUsage;
    }
    return context.run();
}
