#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "standin/exchange.h"
#include "standin/gate.h"
#include "standin/refusal.h"

namespace corvenna::standin {

/// Room for the largest pack that the client stages, and for its framing.
inline constexpr std::size_t MAX_CALL_SIZE = 528 << 20;

/// All the request messages of a call, of which there is at least one.
template <class Request>
StatusResult<std::vector<Request>> read_requests(Exchange& exchange) {
  std::vector<Request> requests;
  std::size_t size = 0;
  while (const auto encoded = exchange.read()) {
    size += sizeof(Request) + encoded->size();
    if (size > MAX_CALL_SIZE) {
      return refusal(StatusCode::ResourceExhausted, "the upload is too large for the stand-in");
    }
    if (!requests.emplace_back().ParseFromString(*encoded)) {
      return refusal(StatusCode::InvalidArgument, "the request does not decode");
    }
  }
  if (exchange.is_cancelled()) return refusal(StatusCode::Cancelled, "the call was cancelled");
  if (requests.empty()) return refusal(StatusCode::InvalidArgument, "the call has no request");
  return requests;
}

template <class Request>
struct Admitted {
  Caller caller;
  std::vector<Request> requests;
};

/// The way in for every signed call: its invocation and each of its messages must pass the gate.
template <class Request>
StatusResult<Admitted<Request>> admit(const Gate& gate, std::string_view method,
                                      Exchange& exchange) {
  ASSIGN_OR_RETURN(auto caller, gate.admit(method, exchange.invocation()));
  ASSIGN_OR_RETURN(auto requests, read_requests<Request>(exchange));
  for (const Request& request : requests) RETURN_IF_ERROR(caller.check_signed(request));
  return Admitted<Request>{std::move(caller), std::move(requests)};
}

}  // namespace corvenna::standin
