#pragma once

#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/generated_enum_reflection.h>

namespace corvenna {

/// The protocol's name of `number`, or "UNKNOWN({n})" for one that a newer node has made up.
std::string enum_name(const google::protobuf::EnumDescriptor& type, int number);

template <class Enum>
std::string enum_name(Enum value) {
  return enum_name(*google::protobuf::GetEnumDescriptor<Enum>(), value);
}

}  // namespace corvenna
