/*
 * Takes a call from node to node until it ends. execute() asks the routing cache for a target,
 * runs the attempt on its channel and has the failure classified; follow() then acts on the advice
 * and names the next target. All state is in a Cluster, which the public methods tie to the tasks
 * they return, so that these may outlive the Transport. The routing cache and the channel map have
 * separate locks, and neither is held while a call is awaited.
 */
#include "sdk/src/transport/transport.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "base/result.h"
#include "sdk/src/transport/grpc_channel.h"
#include "sdk/src/transport/node_address.h"
#include "sdk/src/transport/retry_class.h"
#include "sdk/src/transport/routing_cache.h"

namespace corvenna {
namespace {

template <class Cause>
std::unexpected<TransportError> transport_error(Cause cause) {
  return std::unexpected(TransportError{std::move(cause)});
}

/// Runs `task`, which refers to `owner`.
Task<TransportResult<void>> keeping_alive([[maybe_unused]] std::shared_ptr<void> owner,
                                          Task<TransportResult<void>> task) {
  // `owner` stays in this coroutine's frame while the inner task, which uses the Cluster through a
  // bare `this`, is running.
  co_return co_await std::move(task);
}

}  // namespace

/// The transport's state, which the calls under way share with it.
class Transport::Cluster {
 public:
  Cluster(std::optional<std::string> seed, RetryPolicy retry)
      : retry_(retry), routing_(std::move(seed)) {}

  std::optional<std::string> current_target() const { return routing_.current_target(); }

  TransportResult<std::shared_ptr<Channel>> channel_for(const std::string& address) {
    const auto node = NodeAddress::parse(address);
    if (!node) return transport_error(TransportError::Connect{address});

    // Held while the channel is made, so that two threads cannot make two for one node. A failure
    // is not stored, and the next call tries again.
    const std::scoped_lock lock(channels_mutex_);
    if (const auto known = channels_.find(*node); known != channels_.end()) return known->second;
    auto channel = make_grpc_channel(*node);
    if (!channel) return transport_error(TransportError::Connect{address});
    channels_.emplace(*node, channel);
    return channel;
  }

  Task<TransportResult<void>> refresh_routing() {
    const auto target = current_target();
    if (!target) co_return transport_error(TransportError::NoTarget{});
    ASSIGN_OR_CO_RETURN(const auto channel, channel_for(*target));

    const v1::GetRoutingRequest request;
    v1::RoutingTable table;
    // Goes straight to the channel, not through execute(), which itself gets here through
    // follow(): a refresh is one attempt and cannot recurse.
    auto outcome = co_await channel->unary({.rpc = {"MetaService", "GetRouting"}}, request, table);
    if (!outcome) co_return transport_error(std::move(outcome).error());
    routing_.update(table);
    co_return TransportResult<void>();
  }

  Task<TransportResult<void>> execute(Attempt attempt) {
    // The cache is read once here; later attempts go where follow() says.
    auto target = current_target();
    if (!target) co_return transport_error(TransportError::NoTarget{});

    for (std::uint64_t attempts = 1;; ++attempts) {
      auto channel = channel_for(*target);
      if (!channel) {
        // The address may have come from a node's redirection and not parse. The call ends, but
        // later ones can start elsewhere.
        routing_.report_unreachable(*target);
        co_return std::unexpected(std::move(channel).error());
      }
      // Each round calls `attempt` afresh, so it must bear being run several times.
      auto outcome = co_await attempt(**channel);
      if (outcome) co_return TransportResult<void>();

      const RetryClass advice = classify_status(outcome.error());
      if (const auto* final = std::get_if<NotRetried>(&advice)) {
        if (final->node_unreachable) routing_.report_unreachable(*target);
        co_return transport_error(std::move(outcome).error());
      }
      // Checked before follow(), so the last failure costs no more waiting. With max_attempts at 4
      // the fourth failure ends the call; even 0 allows one attempt.
      if (attempts >= retry_.max_attempts) {
        co_return transport_error(
            TransportError::RetriesExhausted{attempts, std::move(outcome).error()});
      }
      target = co_await follow(advice, *std::move(target), attempts);
    }
  }

 private:
  /// Does what a node asked for, waits, and returns the target of the next attempt.
  Task<std::string> follow(const RetryClass& advice, std::string target, std::uint64_t attempts) {
    if (const auto* limit = std::get_if<v1::ResourceExhausted>(&advice)) {
      const std::chrono::nanoseconds asked = std::chrono::milliseconds(limit->retry_after_ms());
      // Advice to wait 60000 ms is cut to 5 s by the default policy. The node stays the target,
      // and no backoff is added.
      co_await sleep_for(std::min(asked, retry_.max_retry_after));
      co_return target;
    }
    // execute() has already ended the call on NotRetried, so what is left besides NotLeader is
    // RoutingStale.
    if (const auto* redirect = std::get_if<v1::NotLeader>(&advice)) {
      // The address in the redirection wins, then the one known for the node's number; failing
      // both, the same node is tried again.
      target = redirect->leader_addr().empty()
                   ? routing_.addr_for_node(redirect->leader_node()).value_or(target)
                   : redirect->leader_addr();
      routing_.set_leader(redirect->leader_node(), target);
    } else {
      // If the table cannot be had, the next attempt may succeed all the same.
      std::ignore = co_await refresh_routing();
      target = current_target().value_or(target);
    }
    co_await sleep_for(retry_.backoff(attempts));
    co_return target;
  }

  const RetryPolicy retry_;
  RoutingCache routing_;
  std::mutex channels_mutex_;
  std::map<NodeAddress, std::shared_ptr<Channel>> channels_;
};

// Only the first endpoint is kept, as the seed. Without one, calls end in NoTarget.
Transport::Transport(std::vector<std::string> endpoints, RetryPolicy retry)
    : cluster_(std::make_shared<Cluster>(
          endpoints.empty() ? std::nullopt : std::optional(std::move(endpoints.front())), retry)) {}

std::optional<std::string> Transport::current_target() const { return cluster_->current_target(); }

TransportResult<std::shared_ptr<Channel>> Transport::channel_for(const std::string& address) {
  return cluster_->channel_for(address);
}

Task<TransportResult<void>> Transport::refresh_routing() {
  return keeping_alive(cluster_, cluster_->refresh_routing());
}

Task<TransportResult<void>> Transport::execute(Attempt attempt) {
  return keeping_alive(cluster_, cluster_->execute(std::move(attempt)));
}

}  // namespace corvenna
