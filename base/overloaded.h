#pragma once

namespace corvenna {

/// One visitor for std::visit out of a lambda for each alternative.
template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

}  // namespace corvenna
