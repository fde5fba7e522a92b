// `quarrix-tool version`: prints the version and the content folder in use.
#include <cstdio>

#include "app/tool/ToolCommand.h"
#include "engine/platform/Application.h"
#include "engine/platform/ContentStore.h"

namespace {
qx::tool::ToolCommandRegistrar reg("version", [](CLI::App& app, qx::tool::ToolContext& ctx) {
    auto* sub = app.add_subcommand("version", "Print the version, platform and content folder");
    sub->callback([&ctx] {
        // The values are fetched when run is called, after main has applied the folder options,
        // not during the parse. The temporary strings behind c_str() last until printf returns.
        ctx.run = [] {
            std::printf("quarrix %s (%s)\ncontent: %s\n", qe::Application::version().c_str(),
                        qe::Application::platform().c_str(), qe::ContentStore::root().c_str());
            return qx::tool::kExitOk;
        };
    });
});
}  // namespace
