#include <new>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/json.h"

namespace corvenna {
namespace {

std::string syntax_error_at(std::size_t offset) {
  return fmt::format("invalid JSON at byte {}", offset);
}

/// Empties `value` from the leaves up. Its own destructor would first gather the elements in a
/// vector, and end the process if there is no memory for that.
void dismantle(Json& value) {
  if (!value.is_structured()) return;
  for (Json& element : value) dismantle(element);
  value.clear();
}

/// Throws std::bad_alloc unless there is memory left to destroy a value of `count` parts.
void check_room_to_destroy(std::size_t count) {
  constexpr std::size_t NEGLIGIBLE = 4096;
  // While that vector grows it takes up to three times its size.
  if (count > NEGLIGIBLE) ::operator delete(::operator new(3 * count * sizeof(Json)));
}

/// Builds a value from the parser's events and stops the parser where the value gets too deep.
class ValueBuilder {
 public:
  ~ValueBuilder() { dismantle(root_); }

  std::expected<Json, std::string> build(std::string_view text) && {
    if (!Json::sax_parse(text, this)) return std::unexpected(std::move(error_));
    check_room_to_destroy(count_);
    return std::move(root_);
  }

  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  bool number_integer(Json::number_integer_t value) { return add(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
  bool number_float(double value, const std::string& /*text*/) { return add(value); }
  bool string(std::string& value) { return add(std::move(value)); }
  static bool binary(Json::binary_t& /*value*/) { return false; }

  bool start_array(std::size_t /*size*/) { return open(Json::value_t::array); }
  bool start_object(std::size_t /*size*/) { return open(Json::value_t::object); }
  bool end_array() { return close(); }
  bool end_object() { return close(); }

  bool key(std::string& name) {
    member_ = &open_.back()->get_ref<Json::object_t&>()[std::move(name)];
    dismantle(*member_);
    return true;
  }

  bool parse_error(std::size_t bytes_read, const std::string& /*token*/,
                   const Json::exception& /*error*/) {
    error_ = syntax_error_at(bytes_read - 1);
    return false;
  }

 private:
  Json& next_place() {
    ++count_;
    if (open_.empty()) return root_;
    if (open_.back()->is_object()) return *member_;
    return open_.back()->get_ref<Json::array_t&>().emplace_back();
  }

  bool add(Json value) {
    next_place() = std::move(value);
    return true;
  }

  bool open(Json::value_t type) {
    if (open_.size() == MAX_JSON_DEPTH) {
      error_ = fmt::format("JSON nested more than {} levels deep", MAX_JSON_DEPTH);
      return false;
    }
    open_.push_back(&(next_place() = Json(type)));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Json*> open_;
  Json* member_ = nullptr;
  std::size_t count_ = 0;
  std::string error_;
};

}  // namespace

std::expected<Json, std::string> parse_json(std::string_view text) {
  // The library would skip a byte-order mark, and take a NUL for the end of the text.
  if (text.starts_with("\xEF\xBB\xBF")) return std::unexpected(syntax_error_at(0));
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    return std::unexpected(syntax_error_at(nul));
  }
  return ValueBuilder().build(text);
}

}  // namespace corvenna
