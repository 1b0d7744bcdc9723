/*
 * Runs eng::reachabilityOfRoutes over routing tables kept as text, so the answer does not depend
 * on the network of the machine running the tests.
 */
#include "engine/AppServices.hpp"

#include <gtest/gtest.h>

// The routing table as the system lists it: a default route (destination
// 00000000) on any interface but loopback is a connection.
TEST(Reachability, ADefaultRouteOffLoopbackIsAConnection) {
    const char* header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // Beyond the plain case, a row may use spaces instead of tabs and lack the final newline. A
    // default route that ends before the flags column does not count, and neither does one on the
    // first line, where the header belongs.
    const struct {
        std::string routes;
        eng::Reachability expected;
    } cases[] = {
        {std::string(header) + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                               "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         eng::Reachability::ViaLocalAreaNetwork},
        {std::string(header) + "eth0\t0001A8C0\t00000000\t0001\n" + "wlan0  00000000  0101A8C0  0003",
         eng::Reachability::ViaLocalAreaNetwork},
        {std::string(header) + "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         eng::Reachability::NotReachable},
        {std::string(header) + "lo\t00000000\t00000000\t0001\n", eng::Reachability::NotReachable},
        {std::string(header) + "eth0\t00000000\t0101A8C0\n", eng::Reachability::NotReachable},
        {"eth0\t00000000\t0101A8C0\t0003\n", eng::Reachability::NotReachable},
        {header, eng::Reachability::NotReachable},
        {"", eng::Reachability::NotReachable},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::reachabilityOfRoutes(c.routes), c.expected) << c.routes;
}
