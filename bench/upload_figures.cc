/*
 * Measures uploads of packs and documents, both their time and the memory they add to the server.
 * Each Upload keeps one server through all its rounds and notes its resident size before the first
 * upload. The timed calls are also what raises the peak, so the memory rows come after the rounds.
 */
#include <deque>

#include "base/temporary_file.h"
#include "bench/bare_client.h"
#include "bench/check.h"
#include "bench/figures.h"
#include "bench/rounds.h"
#include "bench/stdio_client.h"
#include "bench/table.h"

namespace corvenna::bench {
namespace {

/// Time counts as linear while a byte costs at most this many times what it does in the smallest
/// document, which fits in the processor's caches.
constexpr double LINEAR_RATIO = 2;

/// One upload, repeated on a server of its own so that the server's peak is the upload's.
class Upload {
 public:
  Upload(const Rig& rig, ToolCall call) : client_(rig.server()), call_(std::move(call)) {
    // Starting gRPC is the cost of any first call.
    client_.search(1);
    resident_before_ = client_.server().resident_bytes();
  }

  double seconds() {
    return seconds_for([this] { client_.call(call_); });
  }

  // The kernel's peak does not fall again, so this is the worst of all the uploads so far, the
  // uncounted first round included.
  double extra_bytes() const { return client_.server().peak_resident_bytes() - resident_before_; }

 private:
  StdioClient client_;
  ToolCall call_;
  double resident_before_ = 0;
};

ToolCall install_pack(const Path& file) {
  const Json source = json_object({{"source_type", "local_file"}, {"file_path", file.native()}});
  return {"pack_install", json_object({{"pack_cid", "bafkqaa3omv3q"}, {"source", source}})};
}

ToolCall add_document(const Path& file) {
  return {"add_document", json_object({{"media_class", "binary"}, {"file_path", file.native()}})};
}

/// Like staging, it forces the copy to disk and deletes it afterwards.
void copy_and_stream(const Path& path, BareClient& client) {
  const auto source = must(FileDescriptor::open(path, O_RDONLY));
  const auto copy = must(TemporaryFile::create_unique(path));
  Bytes block(MIB, '\0');
  // A count of 0 is the end of the source and ends the loop; a short read writes only the bytes it
  // got.
  while (const std::size_t count = must(source.read_some(block))) {
    must(copy.file().write_all({block.data(), count}));
  }
  must(copy.file().sync());
  client.stream_pack(copy.file());
}

}  // namespace

void measure_pack(const Rig& rig) {
  const Path file = rig.create_file("pack", rig.scale.pack_mib);
  Upload upload(rig, install_pack(file));
  BareClient floor(rig.node_address());
  // The baseline copies, syncs and streams the same file without the server, so the ratio shows
  // what the server adds.
  const auto medians = interleaved_medians(
      rig.scale.pack_rounds, {[&] { return upload.seconds(); },
                              [&] { return seconds_for([&] { copy_and_stream(file, floor); }); }});

  const std::string subject = fmt::format("a pack of {} MiB", rig.scale.pack_mib);
  print_row({subject + ", time against a file copy plus a bare stream", MILLISECONDS, medians[0],
             medians[1]});
  print_row({.figure = subject + ", extra memory",
             .unit = MEBIBYTES,
             .ours = upload.extra_bytes(),
             .goal = {Goal::Kind::AtMost, 16 * MIB}});
}

void measure_documents(const Rig& rig) {
  const std::vector<std::size_t>& mibs = rig.scale.document_mibs;
  // A deque, because emplace_back leaves references to its earlier elements valid. The
  // measurements below hold such references, which a vector would invalidate as it grows.
  std::deque<Upload> uploads;
  std::vector<Measurement> seconds_per_byte;
  for (const std::size_t mib : mibs) {
    Upload& upload = uploads.emplace_back(
        rig, add_document(rig.create_file(fmt::format("document-{}", mib), mib)));
    // Time per byte makes the sizes comparable: 0.064 s for 4 MiB is printed as 16.00 ms/MiB,
    // since the unit multiplies by 1e3 and by the bytes in a MiB.
    seconds_per_byte.emplace_back(
        [&upload, mib] { return upload.seconds() / static_cast<double>(mib * MIB); });
  }
  const auto medians = interleaved_medians(rig.scale.rounds, seconds_per_byte);

  // The first size is the baseline for the others, so the list must not be empty and its smallest
  // size belongs in front.
  print_row(
      {fmt::format("`add_document` of {} MiB, time", mibs[0]), MILLISECONDS_PER_MIB, medians[0]});
  for (std::size_t i = 1; i < mibs.size(); ++i) {
    print_row({fmt::format("`add_document` of {} MiB, time against {} MiB", mibs[i], mibs[0]),
               MILLISECONDS_PER_MIB, medians[i], medians[0],
               Goal{Goal::Kind::RatioAtMost, LINEAR_RATIO}});
  }
  for (std::size_t i = 0; i < mibs.size(); ++i) {
    // The limit grows with the document: 1 MiB may add 17.5 MiB, and 64 MiB may add 112 MiB.
    print_row({.figure = fmt::format("`add_document` of {} MiB, extra memory", mibs[i]),
               .unit = MEBIBYTES,
               .ours = uploads[i].extra_bytes(),
               .goal = {Goal::Kind::AtMost, (1.5 * static_cast<double>(mibs[i]) + 16) * MIB}});
  }
}

}  // namespace corvenna::bench
