#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qe {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// The engine log. Messages go to stderr unless a capture is active; tests
// install a LogCapture to assert on them.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Messages below this level are dropped (stderr only; captures see all).
    static void SetMinimumLevel(LogLevel level);

    // Adds a sink; returns an id for RemoveSink. While any sink is present the
    // default stderr output is suppressed unless `alsoStderr` was set.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderrEnabled(bool enabled);
};

// Records every message written while it lives.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    int id_;
};

}  // namespace qe
