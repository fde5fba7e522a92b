// quarrix-server: the game server. SQLite in the data folder by default,
// PostgreSQL with --database postgresql://...
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "server/ServerConfig.h"
#include "server/http/GameServer.h"
#include "server/storage/DatabaseFactory.h"
#include "server/storage/Migrations.h"
#include "server/storage/SqlRepository.h"

namespace {

// An empty XDG_DATA_HOME or HOME counts as unset. With neither of them, the result is the relative
// path ./.local/share/quarrix-server, so it depends on the folder the server is started from.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "quarrix-server";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/quarrix-server";
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Quarrix game server"};
    std::string listen = "127.0.0.1:8765", dataDir, database, configFile, cert, key;
    app.add_option("--listen", listen, "HOST:PORT to listen on (port 0: any free port)");
    app.add_option("--data-dir", dataDir, "data folder (default $XDG_DATA_HOME/quarrix-server)");
    app.add_option("--database", database, "postgresql://... or a SQLite file (default quarrix.db in the data folder)");
    app.add_option("--config", configFile, "JSON settings file");
    auto* certOption = app.add_option("--cert", cert, "TLS certificate (PEM)");
    auto* keyOption = app.add_option("--key", key, "TLS private key (PEM)");
    // Each option needs the other, so the parser refuses a lone --cert or --key. Past the parse
    // both are set or both are empty, which is why the listening message can pick http or https
    // from cert alone.
    certOption->needs(keyOption);
    keyOption->needs(certOption);
    CLI11_PARSE(app, argc, argv);

    // The last colon splits host from port, because an IPv6 host has colons of its own:
    // "[::1]:8765" gives the host "[::1]" and the port 8765.
    auto colon = listen.rfind(':');
    if (colon == std::string::npos) {
        std::fprintf(stderr, "quarrix-server: --listen needs HOST:PORT\n");
        return 2;
    }
    std::string host = listen.substr(0, colon);
    int port = std::atoi(listen.c_str() + colon + 1);
    // The brackets only mark off an IPv6 address in HOST:PORT, so "[::1]" goes to Bind as "::1".
    // The size test leaves a bare "[]" as it is.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

    try {
        qxs::ServerConfig config = configFile.empty() ? qxs::ServerConfig::Defaults() : qxs::ServerConfig::Load(configFile);
        std::filesystem::path data = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
        std::filesystem::create_directories(data);
        auto db = qxs::DatabaseFactory::Open(database, data, static_cast<int>(config.databaseConnections));
        // The schema is brought up to date before the repository and the server are made on the
        // same database. An exception from here on ends in the catch below, with exit code 1.
        int applied = qxs::Migrations::Apply(*db);
        if (applied) std::fprintf(stderr, "quarrix-server: applied %d schema migration(s)\n", applied);
        qxs::SqlRepository repository(db);
        qxs::GameServer server(repository, config, cert, key);
        if (!server.valid()) {
            std::fprintf(stderr, "quarrix-server: cannot set up TLS with the given certificate and key\n");
            return 1;
        }
        int bound = server.Bind(host, port);
        if (bound < 0) {
            std::fprintf(stderr, "quarrix-server: cannot listen on %s\n", listen.c_str());
            return 1;
        }
        // SIGINT and SIGTERM are taken by one thread (blocked everywhere
        // else, workers included), which stops the server outside any handler.
        std::signal(SIGPIPE, SIG_IGN);
        // A shell starts background jobs with SIGINT ignored; an ignored
        // signal never reaches sigwait.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        // Threads inherit the signal mask of the thread that starts them, so this comes before the
        // stopper starts and before Serve. The stopper needs the block as well: sigwait takes
        // signals that are blocked and pending.
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        // The thread holds references to the signal set and the server, both locals of this try
        // block. It sleeps in sigwait until the first SIGINT or SIGTERM, so a join would not
        // return without one.
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.Stop();
        });
        stopper.detach();
        // Written after Bind has succeeded and before Serve takes over this thread, so a caller
        // that asked for port 0 can read the chosen port here.
        std::fprintf(stderr, "quarrix-server: listening on %s://%s:%d (%s)\n", cert.empty() ? "http" : "https",
                     host.c_str(), bound, db->Dialect().c_str());
        std::fflush(stderr);
        server.Serve();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarrix-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
