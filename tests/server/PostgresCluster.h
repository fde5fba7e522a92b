/*
 * Runs a private database server for tests that need a real PostgreSQL. The first call to Get
 * creates the folder, initialises and starts the server, and records either a URL or the reason
 * for failing; callers check ok before they use it. NewDatabase then gives a test its own empty
 * database on that server. At program exit the server is stopped and its folder removed.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qxstest {

// A throw-away PostgreSQL 15 cluster on a free loopback port, started once
// for the test program. initdb refuses to run as root, so as root the
// cluster belongs to the "postgres" (or "nobody") account.
class PostgresCluster {
public:
    static PostgresCluster& Get() {
        static PostgresCluster cluster;
        return cluster;
    }
    // The URL is set as the very last step of the start, so a non-empty one means that everything
    // before it worked.
    bool ok() const { return !url.empty(); }
    std::string url;     // postgresql://… of the "postgres" database
    std::string reason;  // why the cluster could not start

    // A new empty database; its URL. With `connectionLimit`, the database
    // belongs to a new role that may hold at most that many connections.
    std::string NewDatabase(int connectionLimit = -1) {
        std::string name = "qx" + std::to_string(++databases_) + "_" + std::to_string(::getpid());
        std::string user = "postgres", sql = "CREATE DATABASE " + name;
        if (connectionLimit >= 0) {
            user = name + "_owner";
            // Closes the quoted command and opens a second -c, because psql runs several
            // statements in one -c as a single transaction and CREATE DATABASE is refused inside
            // one. The role comes first, as the database names it as owner.
            sql = "CREATE ROLE " + user + " LOGIN CONNECTION LIMIT " + std::to_string(connectionLimit) + "' -c '" + sql +
                  " OWNER " + user;
        }
        std::string cmd = Bin("psql") + " -q -h 127.0.0.1 -p " + std::to_string(port_) + " -U postgres -d postgres -c '" +
                          sql + "' >/dev/null 2>&1";
        // An empty string tells the caller that the database could not be made.
        if (std::system(cmd.c_str()) != 0) return {};
        return "postgresql://" + user + "@127.0.0.1:" + std::to_string(port_) + "/" + name;
    }

    ~PostgresCluster() {
        if (!dir_.empty()) {
            // The server must be down before its files go. An immediate stop skips the clean
            // shutdown, which does not matter for data about to be deleted.
            std::string stop = As() + Bin("pg_ctl") + " -D " + dir_ + "/data -m immediate -w stop >/dev/null 2>&1";
            (void)std::system(stop.c_str());
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }

private:
    // Only psql may come from the search path. For the other tools the fixed path is returned even
    // if absent, so the constructor's check for initdb can fail.
    static std::string Bin(const std::string& name) {
        std::string local = "/usr/lib/postgresql/15/bin/" + name;
        if (std::filesystem::exists(local)) return local;
        return name == "psql" ? "psql" : local;
    }
    std::string As() const { return user_.empty() ? std::string() : "runuser -u " + user_ + " -- "; }
    // Binding to port 0 lets the system choose a free port; getsockname then tells which one it
    // was.
    static int FreePort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return ntohs(addr.sin_port);
    }

    PostgresCluster() {
        if (!std::filesystem::exists(Bin("initdb"))) {
            reason = "PostgreSQL 15 is not installed (scripts/install-deps installs it)";
            return;
        }
        if (::geteuid() == 0) user_ = ::getpwnam("postgres") ? "postgres" : "nobody";
        char pattern[] = "/tmp/qx-pg-XXXXXX";
        if (!::mkdtemp(pattern)) {
            reason = "no temporary folder";
            return;
        }
        // Set only once the folder exists; the destructor takes an empty dir_ to mean there is
        // nothing to stop or remove.
        dir_ = pattern;
        if (!user_.empty()) {
            std::string own = "chown " + user_ + " " + dir_;
            if (std::system(own.c_str()) != 0) {
                reason = "cannot hand the cluster folder to " + user_;
                return;
            }
        }
        port_ = FreePort();
        std::string init = As() + Bin("initdb") + " -D " + dir_ + "/data -U postgres -A trust --no-sync >" + dir_ +
                           "/initdb.log 2>&1";
        if (std::system(init.c_str()) != 0) {
            reason = "initdb failed (see " + dir_ + "/initdb.log)";
            return;
        }
        // -w waits until the server accepts connections, so the URL works at once. -k keeps its
        // socket file inside the cluster folder.
        std::string start = As() + Bin("pg_ctl") + " -D " + dir_ + "/data -l " + dir_ + "/data/server.log -w -o \"-p " +
                             std::to_string(port_) + " -k " + dir_ +
                             " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=300\" start >/dev/null 2>&1";
        if (std::system(start.c_str()) != 0) {
            reason = "the cluster did not start (see " + dir_ + "/data/server.log)";
            return;
        }
        url = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/postgres";
    }

    std::string dir_, user_;
    int port_ = 0;
    int databases_ = 0;
};

}  // namespace qxstest
