/*
 * Looks an enum number up in its protobuf descriptor; a missing 7 becomes "UNKNOWN(7)" instead of
 * an error.
 */
#include "src/tools/enum_names.h"

#include <fmt/format.h>

namespace corvenna {

std::string enum_name(const google::protobuf::EnumDescriptor& type, int number) {
  const auto* value = type.FindValueByNumber(number);
  return value != nullptr ? value->name() : fmt::format("UNKNOWN({})", number);
}

}  // namespace corvenna
