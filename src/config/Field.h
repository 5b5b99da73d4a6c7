#pragma once

// A record of a table described once, next to its struct: each key with the
// member it fills. One generic reader reads every such record, so a struct's
// keys are not listed again in a reader of its own.
//
//     struct PushTuning {
//         double delay = 0;
//         int minFrames = 0;
//         static constexpr auto fields() {
//             return std::tuple{field("delay", &PushTuning::delay),
//                               field("minFrames", &PushTuning::minFrames)};
//         }
//     };
//
// The member's initialiser is the key's default; `optionalField` keys keep it
// when they are missing, `field` keys are required.

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "config/DataFile.h"

namespace pb {

namespace detail {
// Outside the struct, whose own `read` would hide the table readers.
template <class T>
void readNode(const Node& node, T& out) {
    read(node, out);
}
}  // namespace detail

template <class Owner, class Member>
struct Field {
    const char* key;
    Member Owner::*member;
    bool required = true;
    // For whole numbers: the lowest value the key may hold.
    std::optional<int> atLeast;
    // A nested record read as it is found: a missing one is "expected a
    // record, found nothing", as for any value that is no record.
    bool group = false;

    template <class T>
    void read(Record& record, T& out) const {
        Member& value = out.*member;
        if (group) {
            detail::readNode(record.take(key), value);
            return;
        }
        if constexpr (std::is_same_v<Member, int>) {
            if (atLeast && !required) {
                record.optionalAtLeast(key, value, *atLeast);
                return;
            }
        }
        if (required)
            record.required(key, value);
        else
            record.optional(key, value);
    }
};

// A key the record must have.
template <class Owner, class Member>
constexpr Field<Owner, Member> field(const char* key, Member Owner::*member) {
    return {key, member, true, std::nullopt};
}
// A key that keeps the member's default when it is missing.
template <class Owner, class Member>
constexpr Field<Owner, Member> optionalField(const char* key, Member Owner::*member) {
    return {key, member, false, std::nullopt};
}
// An optional whole number of at least `low`.
template <class Owner>
constexpr Field<Owner, int> optionalAtLeast(const char* key, int Owner::*member, int low) {
    return {key, member, false, low};
}
// A nested record that must be there.
template <class Owner, class Member>
constexpr Field<Owner, Member> group(const char* key, Member Owner::*member) {
    return {key, member, true, std::nullopt, true};
}

// A struct that describes its keys with `fields()`.
template <class T>
concept FieldRecord = requires {
    T::fields();
};

// Reads the fields of a table in their order into `out`, leaving `record`
// open for more: a struct may have a table for each of its uses.
template <class T, class Table>
void readTable(Record& record, T& out, const Table& table) {
    std::apply([&](const auto&... f) { (f.read(record, out), ...); }, table);
}

// Reads the struct's own table.
template <class T>
void readFields(Record& record, T& out) {
    readTable(record, out, T::fields());
}

// Reads a described record; a key nobody knows is an error.
template <FieldRecord T>
void read(const Node& node, T& out) {
    Record record(node);
    readFields(record, out);
    record.finish();
}

}  // namespace pb
