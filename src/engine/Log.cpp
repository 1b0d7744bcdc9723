/*
 * Stores each log line in memory and hands it to an optional sink, so that text can be searched
 * afterwards.
 */
#include "engine/Log.hpp"

#include "engine/GameObject.hpp"

#include <algorithm>

namespace eng {

void Log::add(LogLevel level, const std::string& text, const GameObject* context) {
    // The object's name is copied, not its pointer, so the line does not depend on the object
    // living on.
    lines_.push_back({level, text, context ? context->name : std::string()});
    if (sink_) sink_(lines_.back());
}

void Log::setSink(std::function<void(const LogLine&)> sink) {
    sink_ = std::move(sink);
    // A new sink first receives the lines stored so far, in order; an empty function just turns
    // forwarding off.
    if (sink_)
        for (const LogLine& line : lines_) sink_(line);
}

bool Log::contains(const std::string& text) const { return count(text) > 0; }

std::size_t Log::count(const std::string& text) const {
    // Whole texts are compared: "load" does not count "loaded".
    return std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void printTo(std::FILE* stream, std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) std::fwrite(piece.data(), 1, piece.size(), stream);
}

} // namespace eng
