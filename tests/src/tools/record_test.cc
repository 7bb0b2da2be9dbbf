/*
 * Checks how JSON becomes the argument structs of the tools, through `read_record`. The helpers
 * either unwrap a record or return its error text; one test covers accepted forms and edge values,
 * the other pins the exact message for the first fault found. Two helpers wrap a fragment in a
 * larger record, so that the fault sits below the top level.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "src/tools/live/delegations.h"
#include "src/tools/live/dreams.h"
#include "src/tools/live/episodes.h"
#include "src/tools/live/goals.h"
#include "src/tools/live/packs/fork.h"
#include "src/tools/live/packs/install.h"
#include "src/tools/live/packs/list.h"
#include "src/tools/live/packs/mount.h"
#include "src/tools/live/sessions.h"
#include "src/tools/live/trees.h"
#include "src/tools/record/read.h"
#include "tests/support/server_process.h"

namespace corvenna {
namespace {

template <class T>
T must_read(std::string_view json) {
  return read_record<T>(json_from(json)).value();
}

template <class T>
std::string error_of(std::string_view json) {
  // Success comes back as the text `no error`, so input that was wrongly accepted shows up as an
  // ordinary mismatch in the table.
  const auto record = read_record<T>(json_from(json));
  return record ? "no error" : record.error();
}

std::string source_error(const std::string& source) {
  // `group_id` and `pack_cid` are absent here, yet the expected messages concern `source`: a bad
  // value is reported before a missing field.
  return error_of<PackInstallArgs>(R"({"source": )" + source + "}");
}

std::string child_error(const std::string& child) {
  // The number in `group_id` is also a fault, but `children` sorts before it and is read first, so
  // the child's error is the one returned.
  return error_of<TreeUpsertArgs>(R"({"group_id": 1, "children": [)" + child + "]}");
}

TEST(RecordTest, ReadsEveryKindAndPresence) {
  // A null optional reads as absent, the unknown `extra` is ignored by this record, and `content`
  // keeps its spaces.
  const auto episode = must_read<AddEpisodeArgs>(
      R"({"group_id": "", "session_id": "s", "content": " c ", "kind": null, "extra": [{}],
          "t_ref_us": -9223372036854775808})");
  EXPECT_EQ(episode.content, " c ");
  EXPECT_EQ(episode.kind, std::nullopt);
  EXPECT_EQ(episode.t_ref_us, INT64_MIN);
  EXPECT_EQ(must_read<PackListArgs>(R"({"group_id": "g", "limit": 4294967295})").limit, UINT32_MAX);

  const auto mount =
      must_read<PackMountArgs>(R"({"group_id": "g", "pack_cid": "c", "trust_weight": -1e39})");
  // -1e39 lies beyond the range of a 32-bit float, whose largest magnitude is about 3.4e38, so it
  // becomes negative infinity and not an error. The omitted flag reads as false.
  EXPECT_EQ(mount.trust_weight, -INFINITY);
  EXPECT_FALSE(mount.allow_procedures.value);

  // A struct may be given as an array of its fields in order: `a` is the name and the next array
  // its children. `["b"]` stops early and leaves out its children, and both forms can be mixed.
  const auto tree = must_read<TreeUpsertArgs>(
      R"({"group_id": "g", "root_name": "r", "children": [["a", [["b"], {"name": "c"}]]]})");
  EXPECT_EQ(tree.children.at(0).children.at(1).name, "c");

  // The tag need not come first in an object, but in an array it is the first element, followed by
  // the variant's fields.
  for (const std::string source :
       {R"({"url": "u", "source_type": "https_url"})", R"(["https_url", "u"])"}) {
    const auto install = must_read<PackInstallArgs>(
        R"({"group_id": "g", "pack_cid": "c", "source": )" + source + "}");
    EXPECT_EQ(std::get<PackInstallSource::HttpsUrl>(install.source.variant).url, "u");
  }
}

TEST(RecordTest, NamesTheFirstFault) {
  // Keys are taken in sorted order, not as written: `force` is reported before a bad `group_id`,
  // but a bad `group_id` before `zeta`. Integers just outside a field's range are invalid values,
  // whereas 100000000000000000000 fits no 64-bit integer, becomes the float `1e20` and is an
  // invalid type. For an enum in array form the length leaves out the tag, so `["local_file"]` has
  // length 0 and `["local_file", "a", "b"]` length 2.
  const std::pair<std::string, std::string> cases[] = {
      {error_of<AddEpisodeArgs>("{}"), "missing field `group_id`"},
      {error_of<AddEpisodeArgs>(R"({"group_id": "", "Session_ID": ""})"),
       "missing field `session_id`"},
      {error_of<PackUpdateArgs>(
           R"({"group_id": "", "current_pack_cid": "", "target_pack_cid": ""})"),
       "missing field `confirm`"},
      {error_of<SessionCloseArgs>(R"({"session_id": 5})"),
       "invalid type: integer `5`, expected a string"},
      {error_of<SessionCloseArgs>(R"({"session_id": null})"),
       "invalid type: null, expected a string"},
      {error_of<SessionBufferArgs>(R"({"session_id": 7, "min_attention": true})"),
       "invalid type: boolean `true`, expected f32"},
      {error_of<WhereLeftOffArgs>(R"({"limit": -1})"), "invalid value: integer `-1`, expected u32"},
      {error_of<WhereLeftOffArgs>(R"({"limit": 4294967296})"),
       "invalid value: integer `4294967296`, expected u32"},
      {error_of<WhereLeftOffArgs>(R"({"limit": 1e1})"),
       "invalid type: floating point `10.0`, expected u32"},
      {error_of<WhereLeftOffArgs>(R"({"limit": "1\"\u0007"})"),
       R"(invalid type: string "1\"\u{7}", expected u32)"},
      {error_of<TriggerDreamArgs>(R"({"op": -2147483649})"),
       "invalid value: integer `-2147483649`, expected i32"},
      {error_of<AddEpisodeArgs>(R"({"t_ref_us": 9223372036854775808})"),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {error_of<AddEpisodeArgs>(R"({"t_ref_us": 100000000000000000000})"),
       "invalid type: floating point `1e20`, expected i64"},
      {error_of<GoalsUpsertArgs>(R"({"attributes": []})"),
       "invalid type: sequence, expected a map"},
      {error_of<GoalsUpsertArgs>(R"({"attributes": {"a": {}}})"),
       "invalid type: map, expected a string"},
      {error_of<PackMountArgs>(R"({"allow_procedures": null})"),
       "invalid type: null, expected a boolean"},
      {error_of<PackForkArgs>(R"({"local_ids_hex": null})"),
       "invalid type: null, expected a sequence"},
      {error_of<PackUnmountArgs>(R"({"group_id": 1, "force": true})"),
       "unknown field `force`, expected `group_id` or `pack_cid`"},
      {error_of<PackListArgs>(R"({"zeta": 1})"),
       "unknown field `zeta`, expected one of `group_id`, `limit`, `page_token_base64`"},
      {error_of<PackListArgs>(R"({"zeta": 1, "group_id": 1})"),
       "invalid type: integer `1`, expected a string"},
      {error_of<PushDelegationsArgs>(R"({"delegations": [["ab"]]})"),
       "invalid length 1, expected struct DelegationEnvelopeArg with 2 elements"},
      {child_error("5"), "invalid type: integer `5`, expected struct TreeChildArg"},
      {child_error(R"(["a", [], 0])"), "invalid length 3, expected fewer elements in array"},
      {child_error(R"(["a", [{}]])"), "missing field `name`"},
      {source_error("null"),
       "invalid type: null, expected internally tagged enum PackInstallSource"},
      {source_error(R"({"url": 1})"), "missing field `source_type`"},
      {source_error("[]"), "missing field `source_type`"},
      {source_error(R"({"a": 0, "source_type": 1})"),
       "invalid type: integer `1`, expected variant identifier"},
      {source_error(R"(["URL"])"), "unknown variant `URL`, expected `local_file` or `https_url`"},
      {source_error(R"({"source_type": "local_file", "url": ""})"),
       "unknown field `url`, expected `file_path`"},
      {source_error(R"({"source_type": "https_url"})"), "missing field `url`"},
      {source_error(R"(["local_file"])"),
       "invalid length 0, expected struct variant PackInstallSource::LocalFile with 1 element"},
      {source_error(R"(["local_file", "a", "b"])"),
       "invalid length 2, expected 1 element in sequence"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace corvenna
