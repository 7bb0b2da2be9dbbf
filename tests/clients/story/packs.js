import fs from "node:fs";
import path from "node:path";

import { failed, needsCluster } from "./refusals.js";

// The stand-in takes a pack's CID on trust, so any well-formed one will do.
const OLD = "bafkreihdwdcefgh4dqkjv67uzcmw7ojee6xedzdetojuzjevtenxquvyku";
const NEW = "bafkreifzjut3te2nhyekklss27nh3k72ysco7y32koao5eei66wof36n5e";

export async function usesPacks(agent, home) {
  const file_path = path.join(home, "almanac.pack");
  const kept = { state: "PACK_STATE_READY", verification: "PACK_VERIFICATION_STATUS_UNVERIFIED" };
  const packs = [
    { pack_cid: OLD, uncompressed_bytes: 100, ...kept },
    { pack_cid: NEW, uncompressed_bytes: 3_000_000, ...kept },
  ];
  for (const pack of packs) {
    fs.writeFileSync(file_path, Buffer.alloc(pack.uncompressed_bytes, pack.pack_cid));
    const source = { source_type: "local_file", file_path };
    await agent.call("pack_install", { pack_cid: pack.pack_cid, source }, pack);
  }
  const page = await agent.call("pack_list", { limit: 1 }, { packs: [packs[0]] });
  await agent.call(
    "pack_list",
    { page_token_base64: page.next_page_token_base64 },
    { packs: [packs[1]], next_page_token_base64: "" },
  );

  const settings = { trust_weight: 0.25, allow_procedures: true };
  const mounted = (pack_cid) => ({ pack_cid, state: "mounted", ...settings });
  await agent.call("pack_mount", { pack_cid: OLD, ...settings }, mounted(OLD));
  const update = { current_pack_cid: OLD, target_pack_cid: NEW };
  await agent.call("pack_update", { ...update, confirm: false }, { ...update, confirmed: false });
  await agent.call(
    "pack_update",
    { ...update, confirm: true },
    { confirmed: true, mount: mounted(NEW) },
  );
  await agent.refused(
    "pack_unmount",
    { pack_cid: OLD },
    failed("NotFound", "the pack is not mounted in the group"),
  );
  await agent.call("pack_unmount", { pack_cid: NEW }, { pack_cid: NEW, state: "unmounted" });

  const opaque = failed("Unimplemented", needsCluster("cannot look inside a pack"));
  await agent.refused("pack_inspect", { file_path }, opaque);
  await agent.refused("pack_diff", { base_pack_cid: OLD, target_pack_cid: NEW }, opaque);
  await agent.refused("pack_fork", { pack_cid: NEW }, opaque);
  await agent.refused(
    "pack_install",
    { pack_cid: NEW, source: { source_type: "https_url", url: "https://example.com/a.pack" } },
    failed("Unimplemented", needsCluster("fetches no URL")),
  );
}
