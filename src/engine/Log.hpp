#pragma once
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    std::string context; // name of the context object, if any
};

// The diagnostic log. Lines are kept for tests and the headless report and,
// when a sink is set, passed on as they come.
class Log {
public:
    void info(const std::string& text, const GameObject* context = nullptr) { add(LogLevel::Info, text, context); }
    void warning(const std::string& text, const GameObject* context = nullptr) {
        add(LogLevel::Warning, text, context);
    }
    void error(const std::string& text, const GameObject* context = nullptr) { add(LogLevel::Error, text, context); }

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(const std::string& text) const;
    std::size_t count(const std::string& text) const;
    void clear() { lines_.clear(); }
    // Passes on every line from now on, and at once those logged before (the
    // settings are read before a window's sink is set).
    void setSink(std::function<void(const LogLine&)> sink);

private:
    void add(LogLevel level, const std::string& text, const GameObject* context);
    std::vector<LogLine> lines_;
    std::function<void(const LogLine&)> sink_;
};

const char* toString(LogLevel level);

// Writes the pieces to a C stream (stdout, stderr) as they are: messages for
// the terminal without the standard C++ streams, whose start-up costs memory.
void printTo(std::FILE* stream, std::initializer_list<std::string_view> pieces);

} // namespace eng
