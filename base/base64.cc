#include "base/base64.h"

#include "base/bit_codec.h"
#include "base/result.h"

namespace corvenna {
namespace {

std::size_t padding_after(std::size_t symbols) { return (4 - symbols % 4) % 4; }

std::unexpected<std::string> bad_symbol(std::string_view what, std::string_view text,
                                        std::size_t offset) {
  return failure("Invalid {} {}, offset {}.", what, static_cast<unsigned char>(text[offset]),
                 offset);
}

}  // namespace

std::string base64_encode(BytesView bytes) {
  std::string text = encode_bits(BASE64, bytes);
  text.append(padding_after(text.size()), '=');
  return text;
}

std::expected<Bytes, std::string> base64_decode(std::string_view text) {
  using enum BitDecodeError::Kind;
  // One stray byte after whole groups, typically a line feed, is blamed before the padding that it
  // has pushed out of the last group.
  if (text.size() % 4 == 1 && text.back() != '=' &&
      BASE64.value(text.back()) == Alphabet::INVALID) {
    return bad_symbol("symbol", text, text.size() - 1);
  }

  const std::size_t symbols = text.find_last_not_of('=') + 1;
  const std::size_t padding = text.size() - symbols;
  auto bytes = decode_bits(BASE64, text.substr(0, symbols));
  if (!bytes && bytes.error().kind == Symbol) {
    return bad_symbol("symbol", text, bytes.error().offset);
  }
  // Padding may only fill up a group that has two or three symbols.
  if (padding > 0 && (symbols % 4 < 2 || padding > padding_after(symbols))) {
    return bad_symbol("symbol", text, symbols);
  }
  if (!bytes && bytes.error().kind == Length) {
    return failure("Invalid input length: {}", symbols);
  }
  if (padding != padding_after(symbols)) return std::unexpected("Invalid padding");
  if (!bytes) return bad_symbol("last symbol", text, bytes.error().offset);
  return *std::move(bytes);
}

}  // namespace corvenna
