/*
 * Checks how the node stores and finds what a group remembers: search ranking, separation of
 * groups, tree depth, subscriptions and paging. The helpers build a request, send it and unwrap
 * the reply. The order in which episodes are added matters, since ties in rank and the
 * subscription's first match depend on it.
 */
#include "tests/standin/standin_fixture.h"

namespace corvenna {
namespace {

using enum StatusCode;
using testing::ElementsAre;
using testing::IsEmpty;

class MemoryTest : public StandinFixture {
 protected:
  std::string remember(const std::string& content) {
    auto request = parse_proto<v1::AddEpisodeRequest>(R"(group_id: "team")");
    request.set_content(content);
    return run(client.add_episode(request)).value().episode_uuid();
  }

  std::vector<std::string> search(const std::string& group_id, const std::string& query) {
    v1::SearchRequest request;
    request.add_group_ids(group_id);
    request.set_query(query);
    const auto response = run(client_for(group_id).search(request)).value();
    std::vector<std::string> uuids;
    for (const auto& result : response.results()) uuids.push_back(result.uuid());
    return uuids;
  }

  v1::GroupStats stats(const std::string& group_id) {
    v1::GetGroupStatsRequest request;
    request.set_group_id(group_id);
    return run(client_for(group_id).get_group_stats(request)).value();
  }
};

TEST_F(MemoryTest, SearchMatchesWholeWordsInAnyCaseAndRanksByHowMany) {
  // Curly quotes and the capital É do not hide the word. `both` matches two query words and leads;
  // `newer` and `older` match one each, and the later comes first. The stray byte `\xFF` does not
  // spoil the word before it.
  const auto both = remember("“Émile” owns the DATABASE.");
  const auto older = remember("database\xFF");
  const auto newer = remember("database");
  remember("databases");
  EXPECT_THAT(search("team", "émile's database?"), ElementsAre(both, newer, older));
  EXPECT_THAT(search("team", "?"), IsEmpty());
}

TEST_F(MemoryTest, KeepsGroupsApart) {
  remember("ours");
  const auto tree = run(client.upsert_tree(parse_proto<v1::UpsertTreeRequest>(
      R"(group_id: "team" root_name: "plan" children { name: "step" })")));
  auto request = parse_proto<v1::GetTreeRequest>(R"(group_id: "other")");
  request.set_root_uuid(tree.value().uuid());

  // The uuid is real but belongs to `team`, so for `other` it must not be found.
  EXPECT_EQ(code_of(client_for("other").get_tree(request)), NotFound);
  EXPECT_THAT(search("other", "ours"), IsEmpty());
  EXPECT_THAT(stats("other"), equals_proto(R"(group_id: "other")"));
  EXPECT_EQ(stats("team").element_count(), 4);  // An episode, its session and two tree nodes.
}

TEST_F(MemoryTest, ATreeGrowsNoDeeperThanCanBeReadBack) {
  const auto root =
      run(client.upsert_tree(parse_proto<v1::UpsertTreeRequest>(R"(group_id: "team")"))).value();
  auto child = parse_proto<v1::AddChildRequest>(R"(group_id: "team" name: "next")");
  child.set_parent_uuid(root.uuid());
  // Each added node becomes the parent of the next, so the chain ends 100 levels below the root,
  // with the deepest node left in `parent_uuid`. One more level is refused, whether through
  // `add_child` or `upsert_tree`.
  for (int depth = 1; depth <= 100; ++depth) {
    child.set_parent_uuid(run(client.add_child(child)).value().uuid());
  }
  EXPECT_EQ(code_of(client.add_child(child)), InvalidArgument);

  auto extension = parse_proto<v1::UpsertTreeRequest>(R"(group_id: "team" children {})");
  extension.set_root_uuid(child.parent_uuid());
  EXPECT_EQ(code_of(client.upsert_tree(extension)), InvalidArgument);

  auto whole = parse_proto<v1::GetTreeRequest>(R"(group_id: "team")");
  whole.set_root_uuid(root.uuid());
  EXPECT_EQ(code_of(client.get_tree(whole)), Ok);
}

TEST_F(MemoryTest, ASubscriptionFiresFromItsThresholdAndEndsWithItsCall) {
  {
    auto stream = run(client.subscribe(parse_proto<v1::SubscribeRequest>(
                          R"(group_id: "team" context_text: "a b c d" threshold: 0.5)")))
                      .value();
    // The first item comes before an episode has been added; taking it here leaves the match as
    // the next one.
    ASSERT_TRUE(run(stream.next()).value());
    remember("a");
    remember("a b");
    // `a` covers 1 of the 4 context words, 0.25, and stays silent; `a b` covers 2 of 4 and fires
    // at exactly the threshold of 0.5.
    EXPECT_EQ(run(stream.next()).value().value().score(), 0.5);
    EXPECT_EQ(stats("team").subscription_count(), 1);
  }
  // The stream ended with its block, but the node may notice a little later, so the count is
  // polled.
  EXPECT_TRUE(eventually([&] { return stats("team").subscription_count() == 0; }));
}

TEST_F(MemoryTest, PagesThroughCheckpointsAndRefusesAForeignToken) {
  for (const char* content : {"one", "two", "three"}) remember(content);
  auto request =
      parse_proto<v1::ListEnrichmentCheckpointsRequest>(R"(group_id: "team" page_size: 2)");
  std::vector<std::uint64_t> sequence;
  // Three checkpoints at two a page give 1 and 2, then 3 with an empty token, which marks the end.
  for (int page = 0; page < 2; ++page) {
    const auto list = run(client.list_enrichment_checkpoints(request)).value();
    for (const auto& checkpoint : list.checkpoints()) sequence.push_back(checkpoint.seq());
    request.set_page_token(list.next_page_token());
  }
  EXPECT_THAT(sequence, ElementsAre(1, 2, 3));
  EXPECT_EQ(request.page_token(), "");

  for (const char* token : {"4", "-1", "1x"}) {
    request.set_page_token(token);
    EXPECT_EQ(code_of(client.list_enrichment_checkpoints(request)), InvalidArgument) << token;
  }
}

}  // namespace
}  // namespace corvenna
