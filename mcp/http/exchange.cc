/*
 * Takes one request from its head to the last part of its response. Either admission succeeds and
 * request_ is set, or response_ already holds the refusal; respond() fills it otherwise. From then
 * on due() and take() hand out the parts.
 */
#include "mcp/http/exchange.h"

#include <new>
#include <utility>

namespace corvenna::mcp {

Exchange::Exchange(HttpService& service, const RequestHead& head) : service_(service) {
  if (auto admitted = service.admit(head)) {
    request_ = *std::move(admitted);
  } else {
    response_ = std::move(admitted).error();
    if (head.method == "HEAD") response_->body.clear();
  }
}

void Exchange::add_body(std::string_view bytes) {
  if (response_) return;
  // Subtracting cannot wrap, as body_ never exceeds the limit: with a limit of 100 and 90 held, 10
  // more bytes fit and 11 are refused.
  if (bytes.size() > service_.settings().max_body_size - body_.size()) return refuse_as_too_large();
  try {
    body_ += bytes;
  } catch (const std::bad_alloc&) {
    refuse_as_too_large();
  }
}

void Exchange::refuse_as_too_large() {
  // Swapping with a temporary frees the memory, which clear() need not do.
  std::string().swap(body_);
  response_ = Response::too_large();
}

bool Exchange::may_call_tool() const {
  return !response_ && HttpService::may_call_tool(*request_, body_);
}

void Exchange::respond(const Strand& strand, Backlog& backlog, std::function<void()> on_due) {
  if (response_) return;
  auto stream = std::make_shared<EventStream>(service_.settings(), backlog, std::move(on_due));
  response_ = service_.respond(*request_, std::exchange(body_, {}),
                               {strand, stream, backlog.weak_from_this()}, backlog.replies());
  // For a whole response the stream dies here, and its handle then finds it expired.
  if (response_->kind != Response::Kind::Whole) stream_ = std::move(stream);
}

Clock::time_point Exchange::due() const {
  if (!response_ || is_over_) return NEVER;
  // A response without a stream is due at once, as a single part.
  return stream_ ? stream_->due() : Clock::time_point::min();
}

std::optional<Exchange::Part> Exchange::take(Clock::time_point now) {
  if (now < due()) return std::nullopt;
  is_over_ = !stream_ || stream_->has_ended();
  return Part{.head = std::exchange(head_taken_, true) ? nullptr : &*response_,
              .body = stream_ ? stream_->take(now) : std::move(response_->body),
              .is_last = is_over_};
}

}  // namespace corvenna::mcp
