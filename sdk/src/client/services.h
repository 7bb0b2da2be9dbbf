/*
 * Names the services that an Rpc pairs with a method. The signed command is looked up by the
 * method alone, so the service name does not influence it.
 */
#pragma once

#include <string_view>

namespace corvenna {

inline constexpr std::string_view MEMORY_SERVICE = "MemoryService";
inline constexpr std::string_view QUERY_SERVICE = "QueryService";
inline constexpr std::string_view PACK_SERVICE = "PackService";
inline constexpr std::string_view ADMIN_SERVICE = "AdminService";
inline constexpr std::string_view ADMIN_INSPECT_SERVICE = "AdminInspectService";
inline constexpr std::string_view DELEGATION_SERVICE = "DelegationService";

}  // namespace corvenna
