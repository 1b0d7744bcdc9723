#include "engine/AppServices.hpp"

#include <fstream>
#include <sstream>

namespace eng {

bool hasNetwork(AppServices& app) { return app.reachability() != Reachability::NotReachable; }

Reachability systemReachability() {
    // Linux: a route with destination 00000000 on an interface that is up.
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line); // header
    while (std::getline(routes, line)) {
        std::istringstream in(line);
        std::string iface, dest, gateway, flags;
        if (in >> iface >> dest >> gateway >> flags && dest == "00000000" && iface != "lo")
            return Reachability::ViaLocalAreaNetwork;
    }
    return Reachability::NotReachable;
}

} // namespace eng
