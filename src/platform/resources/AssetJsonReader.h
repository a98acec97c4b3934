#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/store/JsonRecord.h"

namespace sr {

/// Strict reading of an authored JSON file. Unlike stored player data, which is
/// read forgivingly, an asset with a missing, unknown or wrongly typed field is a
/// mistake to stop on: the reader keeps the first problem as "file: field: what".
/// Once a problem is recorded every further read fails quietly, so a loader can
/// read on and check `ok()` once at the end.
class AssetJsonReader {
public:
    AssetJsonReader(std::string file, std::string_view text);

    bool ok() const { return error_.empty(); }
    /// The first problem, "file: field: what"; empty when there was none.
    const std::string& error() const { return error_; }
    const OrderedJson& root() const { return root_; }
    const std::string& file() const { return file_; }

    /// Records a problem with `field` (kept only when it is the first).
    void Fail(std::string_view field, std::string_view problem);

    /// Path of `key` under `parent` ("cars[2]" + "MaxWeight" -> "cars[2].MaxWeight").
    static std::string Field(std::string_view parent, std::string_view key);
    static std::string Element(std::string_view parent, std::size_t index);

    /// The member `key` of `object` when it is an object / an array; null (and a problem) otherwise.
    const OrderedJson* Object(const OrderedJson& object, std::string_view key, std::string_view parentPath);
    const OrderedJson* Array(const OrderedJson& object, std::string_view key, std::string_view parentPath);

    /// Required members with their allowed ranges. False (and a problem) when
    /// missing, of another type or out of range; `out` is then unchanged.
    bool Int(const OrderedJson& object, std::string_view key, std::string_view parentPath, int& out, int min,
             int max);
    bool Float(const OrderedJson& object, std::string_view key, std::string_view parentPath, float& out,
               float min, float max);
    bool String(const OrderedJson& object, std::string_view key, std::string_view parentPath,
                std::string& out);

    /// A problem for every key of `object` not in `allowed` (catches misspelt fields).
    void OnlyKeys(const OrderedJson& object, std::string_view path,
                  std::initializer_list<std::string_view> allowed);

    /// Reads `value` as a plain record over `out`'s current values: the keys it
    /// has must be fields of the record, with values of the field's own type.
    template <typename T>
    bool Record(const OrderedJson& value, std::string_view path, T& out) {
        if (!ok()) return false;
        const OrderedJson shape = ToJsonValue(out);
        if (!MatchesShape(value, shape, path)) return false;
        return FromJsonValue(value, out, path);
    }

private:
    bool MatchesShape(const OrderedJson& value, const OrderedJson& shape, std::string_view path);
    const OrderedJson* Member(const OrderedJson& object, std::string_view key, std::string_view parentPath);

    std::string file_;
    std::string error_;
    OrderedJson root_;
};

}  // namespace sr
