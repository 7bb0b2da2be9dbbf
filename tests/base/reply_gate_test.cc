#include "base/reply_gate.h"

#include <mutex>
#include <vector>

#include "tests/support/async.h"

namespace corvenna {
namespace {

constexpr std::size_t PLACES = ReplyGate::PLACES;

/// The replies let in through a gate, by the order in which they entered it.
class ReplyGateTest : public AsyncTest {
 protected:
  // Those that still wait must not be let in as the places go.
  ~ReplyGateTest() override { gate->stop(); }

  /// Enters `count` replies, for `output` if there is one, and returns the number of the first.
  std::size_t enter(std::size_t count, ReplyGate::Output* output = nullptr) {
    const std::size_t first = entered_;
    for (std::size_t reply = 0; reply < count; ++reply) {
      const std::size_t number = entered_++;
      auto entry = [this, number](ReplyGate::Place place) {
        const std::scoped_lock lock(mutex_);
        if (places_.size() <= number) places_.resize(number + 1);
        places_[number] = std::move(place);
        order_.push_back(number);
        ++let_in_;
      };
      if (output != nullptr) {
        output->enter(std::move(entry));
      } else {
        gate->enter(std::move(entry));
      }
    }
    return first;
  }

  std::size_t let_in() {
    const std::scoped_lock lock(mutex_);
    return let_in_;
  }

  /// The numbers of the replies from the `count`th let in on.
  std::vector<std::size_t> let_in_from(std::size_t count) {
    const std::scoped_lock lock(mutex_);
    return {order_.begin() + static_cast<std::ptrdiff_t>(count), order_.end()};
  }

  std::shared_ptr<ReplyGate::Output> make_output() const {
    return std::make_shared<ReplyGate::Output>(gate);
  }

  /// Says that reply `number` has come, and returns whether it may be taken in already.
  std::shared_ptr<std::atomic<bool>> arrive(std::size_t number) {
    auto may_take_in = std::make_shared<std::atomic<bool>>(false);
    const std::scoped_lock lock(mutex_);
    places_.at(number).arrive([may_take_in] { *may_take_in = true; });
    return may_take_in;
  }

  void take_in(std::size_t number) {
    ReplyGate::Place taken;
    const std::scoped_lock lock(mutex_);
    taken = std::move(places_.at(number));
  }

  const std::shared_ptr<ReplyGate> gate = ReplyGate::of(runtime.make_strand());

 private:
  std::mutex mutex_;
  std::vector<ReplyGate::Place> places_;
  std::vector<std::size_t> order_;
  std::size_t entered_ = 0;
  std::size_t let_in_ = 0;
};

TEST_F(ReplyGateTest, AReplyThatHasComeKeepsItsPlaceUntilItIsTakenIn) {
  enter(PLACES);
  for (std::size_t reply = 0; reply < PLACES; ++reply) EXPECT_TRUE(*arrive(reply));
  enter(1);
  EXPECT_EQ(let_in(), PLACES);
  take_in(0);
  EXPECT_EQ(let_in(), PLACES + 1);
}

TEST_F(ReplyGateTest, AReplyThatIsStillComingAfterATurnMakesRoomAndWaitsForOneOnceItHasCome) {
  enter(PLACES);
  for (std::size_t reply = 1; reply < PLACES; ++reply) EXPECT_TRUE(*arrive(reply));
  enter(1);
  // Once no reply has come for a turn, the one that is still coming gives its place up.
  ASSERT_TRUE(eventually([&] { return let_in() == PLACES + 1; }));
  EXPECT_TRUE(*arrive(PLACES));

  // Once it has come, it waits for a place, and gets one ahead of a reply yet to be let in.
  enter(1);
  const auto late = arrive(0);
  EXPECT_FALSE(*late);
  take_in(1);
  EXPECT_TRUE(*late);
  EXPECT_EQ(let_in(), PLACES + 1);
  take_in(2);
  EXPECT_EQ(let_in(), PLACES + 2);
}

TEST_F(ReplyGateTest, AnOutputThatHoldsItsRepliesBackHoldsBackNoOther) {
  const auto slow = make_output();
  const auto other = make_output();
  slow->hold();
  const std::size_t held = enter(2, slow.get());
  enter(1, other.get());
  enter(1);
  EXPECT_EQ(let_in(), 2);
  slow->let_go();
  EXPECT_EQ(let_in(), 4);
  EXPECT_EQ(let_in_from(2), (std::vector{held, held + 1}));
}

TEST_F(ReplyGateTest, AReplyThatLostItsPlaceWaitsWhileItsOutputHoldsBack) {
  const auto slow = make_output();
  enter(PLACES, slow.get());
  enter(1);
  ASSERT_TRUE(eventually([&] { return let_in() == PLACES + 1; }));
  slow->hold();
  const auto held = arrive(0);
  take_in(PLACES);
  EXPECT_FALSE(*held);
  slow->let_go();
  EXPECT_TRUE(*held);
}

TEST_F(ReplyGateTest, TheOutputsWhoseRepliesWaitTakeTurns) {
  const auto busy = make_output();
  const auto other = make_output();
  enter(PLACES);
  // Replies that have come keep their places for as long as it takes.
  for (std::size_t reply = 0; reply < PLACES; ++reply) arrive(reply);
  const std::size_t first = enter(3, busy.get());
  const std::size_t second = enter(1, other.get());
  for (std::size_t reply = 0; reply < 3; ++reply) take_in(reply);
  EXPECT_EQ(let_in_from(PLACES), (std::vector{first, second, first + 1}));
}

TEST_F(ReplyGateTest, WhatWaitsInAnOutputThatGoesAwayIsLetIn) {
  auto gone = make_output();
  gone->hold();
  enter(PLACES - 1);
  for (std::size_t reply = 0; reply < PLACES - 1; ++reply) arrive(reply);
  enter(2, gone.get());
  gone.reset();
  EXPECT_EQ(let_in(), PLACES);
  take_in(0);
  EXPECT_EQ(let_in(), PLACES + 1);
}

}  // namespace
}  // namespace corvenna
