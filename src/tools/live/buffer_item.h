#pragma once

#include "base/json.h"
#include "corvenna/v1/session.pb.h"

namespace corvenna {

/// A turn in working memory, as `session_buffer` and `memory_context` show it.
Json session_buffer_item_json(const v1::SessionBufferItem& item);

}  // namespace corvenna
