#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qxstest {

// A fresh temporary folder, removed at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qx-server-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

// The real quarrix-server binary on a free loopback port with its own data folder.
class ServerProcess {
public:
    explicit ServerProcess(const std::filesystem::path& dataDir, const std::string& database = {},
                           std::vector<std::string> extra = {}) {
        log_ = dataDir / ("server-" + std::to_string(counter_++) + ".log");
        std::vector<std::string> args{QX_SERVER_PATH, "--listen", "127.0.0.1:0", "--data-dir", dataDir.string()};
        if (!database.empty()) args.insert(args.end(), {"--database", database});
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            FILE* out = std::freopen(log_.c_str(), "w", stderr);
            (void)out;
            ::execv(argv[0], argv.data());
            std::_Exit(127);
        }
        // The server names its port once it listens.
        std::regex listening(R"(listening on https?://[^ ]*:(\d+))");
        for (int i = 0; i < 1000 && port == 0; ++i) {
            std::smatch m;
            std::string text = Log();
            if (std::regex_search(text, m, listening)) port = std::stoi(m[1]);
            else if (Exited()) break;
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 300; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    // Stops and resumes the whole process (SIGSTOP, SIGCONT): the kernel
    // still completes handshakes into the listening socket's queue meanwhile.
    void Pause(bool paused) {
        if (pid_ > 0) ::kill(pid_, paused ? SIGSTOP : SIGCONT);
    }
    bool Exited() {
        if (pid_ <= 0) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            return true;
        }
        return false;
    }
    // The server writes a request's line after sending its answer, so the line
    // can lag the answer a little: wait for it.
    bool LogShows(const std::string& text) const {
        for (int i = 0; i < 300; ++i) {
            if (Log().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string Log() const {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int port = 0;

private:
    static inline int counter_ = 0;
    std::filesystem::path log_;
    pid_t pid_ = 0;
};

}  // namespace qxstest
