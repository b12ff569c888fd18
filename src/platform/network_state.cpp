/*
 * Decides whether the machine is on a network. getifaddrs gives the interfaces that are up,
 * running and not loopback with an IPv4 or IPv6 address. The kernel's /proc route tables give the
 * interfaces holding a default route. LanConnected is true when the two sets share a name.
 */
#include "platform/network_state.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <fstream>
#include <set>
#include <sstream>

namespace v2 {

namespace {

// Interfaces that are up and running with an address other than loopback.
std::set<std::string> UsableInterfaces() {
  std::set<std::string> names;
  ifaddrs* list = nullptr;
  // On failure the set stays empty, so LanConnected answers false.
  if (::getifaddrs(&list) != 0) return names;
  for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_name == nullptr) continue;
    const int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = a->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) names.insert(a->ifa_name);
  }
  ::freeifaddrs(list);
  return names;
}

// Interfaces that carry a default route, IPv4 or IPv6, from the kernel's tables.
std::set<std::string> DefaultRouteInterfaces() {
  std::set<std::string> names;
  std::ifstream v4("/proc/net/route");
  std::string line;
  std::getline(v4, line);  // the column titles
  while (std::getline(v4, line)) {
    std::istringstream row(line);
    std::string name, destination, gateway, flags, refs, use, metric, mask;
    // In /proc/net/route, fields are hexadecimal and a default route has destination and mask
    // 00000000. Bit 0 of the flags marks the route as up.
    if (row >> name >> destination >> gateway >> flags >> refs >> use >> metric >> mask && destination == "00000000" &&
        mask == "00000000" && (std::stoul(flags, nullptr, 16) & 1))  // RTF_UP
      names.insert(name);
  }
  // This table has no title line. A default route has a 32-digit zero destination and prefix
  // length 00, and entries on "lo" are dropped. Its flags are not checked.
  std::ifstream v6("/proc/net/ipv6_route");
  while (std::getline(v6, line)) {
    std::istringstream row(line);
    std::string destination, prefix, source, sourcePrefix, next, metric, refs, use, flags, name;
    if (row >> destination >> prefix >> source >> sourcePrefix >> next >> metric >> refs >> use >> flags >> name &&
        destination == std::string(32, '0') && prefix == "00" && name != "lo")
      names.insert(name);
  }
  return names;
}

}  // namespace

bool LanConnected() {
  const std::set<std::string> usable = UsableInterfaces();
  // With no usable interface the route tables are not read at all.
  if (usable.empty()) return false;
  for (const std::string& name : DefaultRouteInterfaces())
    if (usable.count(name) != 0) return true;
  return false;
}

}  // namespace v2
