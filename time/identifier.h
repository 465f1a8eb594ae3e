// The instants identifiers carry: UUIDs of versions 1, 6 and 7, ULIDs,
// MongoDB's ObjectIds and Snowflake IDs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "instant.h"

namespace kelvane {

enum class IdKind : std::uint8_t { uuid, ulid, objectId, snowflake };

struct IdChoice {
    IdKind kind = IdKind::uuid;
    std::int64_t snowflakeEpochMs = 0;  // its service's epoch, in ms since 1970
};

// "uuid", "ulid", "objectid", "snowflake=EPOCH_MS", "twitter", "discord".
bool idByName(std::u16string_view name, IdChoice& choice);

enum class IdFailure : std::uint8_t { none, notId, noTime, otherVariant, outOfRange };

// The instant of an identifier, white space around it aside. For noTime,
// `version` is the UUID's.
IdFailure readIdentifier(std::string_view text, const IdChoice& choice, Instant& out, int& version);
IdFailure readIdentifier(std::u16string_view text, const IdChoice& choice, Instant& out, int& version);

// "is not a UUID", "is a UUID of version 4, which holds no time", ...
std::string whyNoIdTime(IdFailure failure, IdKind kind, int version);

}  // namespace kelvane
