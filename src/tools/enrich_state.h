#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "corvenna/v1/admin.pb.h"

// The stages of enrichment go by short names: the protocol's, without "ENRICH_STATE_".

namespace corvenna {

/// The short name, or "UNKNOWN({n})".
std::string enrich_state_name(int code);

/// Takes a short or a full name, in any case and with white space around it.
std::optional<v1::EnrichState> enrich_state_from_name(std::string_view text);

/// Every short name in the order of the stages, joined by ", ".
std::string enrich_state_names();

}  // namespace corvenna
