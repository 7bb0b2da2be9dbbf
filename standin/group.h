#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "corvenna/v1/goal.pb.h"
#include "corvenna/v1/pack.pb.h"
#include "corvenna/v1/session.pb.h"
#include "corvenna/v1/subscription.pb.h"
#include "corvenna/v1/tree.pb.h"
#include "sdk/src/canonical/content.h"
#include "standin/uuid.h"
#include "standin/words.h"

namespace corvenna::standin {

struct Episode {
  Bytes uuid;
  Bytes session_uuid;
  v1::SessionBufferItem turn;
  Words words;
};

struct Session {
  v1::SessionInfo info;
  std::vector<const Episode*> episodes;
};

struct Challenge {
  Bytes content_id;
  std::int64_t expires_at_us;
};

struct TreePlace {
  v1::TreeNode* node;  ///< Owned by its parent, or by the group if it is a root.
  int depth;           ///< 0 for a root.
};

struct Subscription {
  Words words;
  float threshold;
  std::deque<v1::TriggerNotification> undelivered;
};

struct Pack {
  v1::InstalledPack info;
  Bytes artefact;
};

/// All that is kept for one tenant group. Only subscriptions, challenges and mounts ever go away.
struct Group {
  /// The uuid of something that has no name to derive one from.
  Bytes new_uuid() { return derive_uuid({id, "serial", std::to_string(++last_serial)}); }

  std::string id;
  std::uint64_t last_serial = 0;

  std::deque<Episode> episodes;                 ///< Oldest first.
  std::map<std::string, Session> sessions;      ///< By session id.
  std::map<Bytes, DerivedContent> documents;    ///< By content id.
  std::map<Bytes, Challenge> challenges;        ///< By nonce.
  std::vector<v1::GoalInfo> goals;              ///< Oldest first.
  std::deque<v1::TreeNode> trees;               ///< The roots.
  std::map<Bytes, TreePlace> tree_places;       ///< Every node of every tree, by uuid.
  std::set<Bytes> dream_jobs;                   ///< Their uuids.
  std::map<Bytes, Subscription> subscriptions;  ///< By uuid.
  std::condition_variable subscriptions_changed;
  std::vector<Pack> packs;                ///< Oldest first.
  std::map<Bytes, v1::PackMount> mounts;  ///< By pack CID.
  std::map<Bytes, Bytes> update_tokens;   ///< By preview digest.
};

}  // namespace corvenna::standin
