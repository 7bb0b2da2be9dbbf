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
  void enter(std::size_t count) {
    for (std::size_t reply = 0; reply < count; ++reply) {
      const std::size_t number = entered_++;
      gate->enter([this, number](ReplyGate::Place place) {
        const std::scoped_lock lock(mutex_);
        if (places_.size() <= number) places_.resize(number + 1);
        places_[number] = std::move(place);
        ++let_in_;
      });
    }
  }

  std::size_t let_in() {
    const std::scoped_lock lock(mutex_);
    return let_in_;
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

TEST_F(ReplyGateTest, AnOutputThatHoldsRepliesBackLetsNoneIn) {
  gate->hold();
  enter(1);
  EXPECT_EQ(let_in(), 0);
  gate->let_go();
  EXPECT_EQ(let_in(), 1);
}

}  // namespace
}  // namespace corvenna
