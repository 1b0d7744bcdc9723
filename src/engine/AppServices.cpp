/*
 * Decides whether there is a network connection. systemReachability reads the Linux routing table
 * and reachabilityOfRoutes looks for a default route in its text, while hasNetwork asks whichever
 * AppServices it is given. An empty table counts as not reachable.
 */
#include "engine/AppServices.hpp"

#include "engine/ContentDir.hpp"

namespace eng {

bool hasNetwork(AppServices& app) { return app.reachability() != Reachability::NotReachable; }

Reachability reachabilityOfRoutes(std::string_view table) {
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    bool header = true;
    while (!table.empty()) {
        const std::size_t end = table.find('\n');
        std::string_view line = table.substr(0, end);
        // A last line without a newline needs its own case: npos + 1 wraps to 0, which would
        // remove nothing and loop forever.
        table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
        if (header) {
            header = false;
            continue;
        }
        // Interface, destination, gateway and flags: a line with fewer says nothing.
        std::string_view field[4];
        int fields = 0;
        for (std::size_t i = 0; fields < 4;) {
            while (i < line.size() && isSpace(line[i])) ++i;
            if (i == line.size()) break;
            const std::size_t start = i;
            while (i < line.size() && !isSpace(line[i])) ++i;
            field[fields++] = line.substr(start, i - start);
        }
        // For example, "eth0 00000000 0101A8C0 0003" counts, but the same line for "lo" does not.
        if (fields == 4 && field[1] == "00000000" && field[0] != "lo") return Reachability::ViaLocalAreaNetwork;
    }
    return Reachability::NotReachable;
}

Reachability systemReachability() {
    // Linux: a route with destination 00000000 on an interface other than loopback.
    std::string table;
    readWholeFile("/proc/net/route", table);
    return reachabilityOfRoutes(table);
}

} // namespace eng
