#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

/// JSON form of plain records (saved car records, remote configuration records).
///
/// Declare a record once, at namespace scope in the record's own namespace:
///
///     struct WinRateConfig { int a = 5; float b = 1.5f; std::vector<int> d{1, 2}; Nested n; };
///     SR_JSON_RECORD(WinRateConfig, a, b, d, n)
///
/// then `sr::ToJson(record)`, `sr::FromJson(text, record, "winrate")`,
/// `nlohmann::ordered_json j = record;` and `j.get<WinRateConfig>()` all work,
/// also for nested records, vectors, arrays and string maps of records.
///
/// Writing: fields in the order listed in the macro, compact text. A NaN or an
/// infinity is never written: the field is written as 0 and a warning names it
/// (JSON has no such numbers, and a 0 reads back as a plain number everywhere).
/// A float is written as the shortest decimal that reads back as the same float
/// ("0.1", not "0.10000000149011612"). Enums are written as their integer value.
///
/// Reading is forgiving, field by field, and never throws:
/// - keys are matched by name, their order does not matter, unknown keys are ignored;
/// - a missing key keeps the field's current value (its default);
/// - a value of the wrong type, a number out of the field type's range (3e10 into
///   int, -1 into unsigned) or a fraction into an integer field (1.5) keeps the
///   field's value and logs a warning naming the field ("winrate.a"); a whole
///   number written as 2.0 is accepted;
/// - a container (vector, array, map) is taken whole or not at all: one bad element
///   keeps the whole field's value, with a warning naming the element
///   ("winrate.d[3]"); a std::array needs exactly its own number of elements;
/// - a record element of a vector starts from the element type's defaults.
///
/// Supported field types: bool, every integer type, enums, float, double,
/// std::string, std::vector, std::array, std::map<std::string, T>, nested
/// SR_JSON_RECORD types, and any type with its own nlohmann conversion for ordered_json.

namespace sr {

using OrderedJson = nlohmann::ordered_json;

namespace json_detail {

/// Where a value sits inside the record being read or written, for log lines.
/// A chain on the stack: nothing is built unless a warning is written.
struct FieldPath {
    const FieldPath* parent = nullptr;
    std::string_view name;  ///< field or map key; the context at the root
    std::size_t index = 0;  ///< element index when isIndex
    bool isIndex = false;

    FieldPath Field(std::string_view field) const { return {this, field, 0, false}; }
    FieldPath Element(std::size_t i) const { return {this, {}, i, true}; }
    std::string ToString() const;  ///< "winrate.rivals[2].pr"
};

void WarnMismatch(const FieldPath& path, std::string_view expected, const OrderedJson& found);
void WarnOutOfRange(const FieldPath& path, const OrderedJson& found, std::string_view allowed);
void WarnNotFinite(const FieldPath& path, double value);
void ErrorRecordText(std::string_view context, std::string_view problem);
/// The double nearest the shortest decimal form of `value`, so it prints as that decimal.
double ShortestDecimal(float value);
std::string Dump(const OrderedJson& json, std::string_view context);
/// The text with every value JSON cannot hold made readable: NaN and infinities
/// (bare or signed) and numbers beyond the double range become null, bytes
/// that are not UTF-8 and raw control characters inside strings become U+FFFD,
/// a leading plus sign is dropped. Everything else is kept byte for byte, so a
/// text that was valid JSON comes back unchanged.
std::string RepairText(std::string_view text);

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <typename T>
struct IsStringMap : std::false_type {};
template <typename T, typename C, typename A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

/// A type declared with SR_JSON_RECORD (its field functions are found by ADL).
template <typename T>
concept Record = requires(const OrderedJson& json, OrderedJson& out, T& record, const T& constRecord,
                          const FieldPath& path) {
    SrJsonReadFields(json, record, path);
    SrJsonWriteFields(out, constRecord, path);
};

template <typename T>
concept ForeignConvertible = requires(const OrderedJson& json, const T& value) {
    json.template get<T>();
    OrderedJson(value);
};

template <typename T>
inline constexpr bool kAlwaysFalse = false;

template <typename T>
bool ReadInteger(const OrderedJson& json, T& out, const FieldPath& path) {
    constexpr T kMin = std::numeric_limits<T>::min();
    constexpr T kMax = std::numeric_limits<T>::max();
    const auto allowed = [] { return std::to_string(kMin) + " to " + std::to_string(kMax); };
    if (json.is_number_unsigned()) {
        const std::uint64_t value = json.get<std::uint64_t>();
        if (!std::in_range<T>(value)) return WarnOutOfRange(path, json, allowed()), false;
        out = static_cast<T>(value);
        return true;
    }
    if (json.is_number_integer()) {
        const std::int64_t value = json.get<std::int64_t>();
        if (!std::in_range<T>(value)) return WarnOutOfRange(path, json, allowed()), false;
        out = static_cast<T>(value);
        return true;
    }
    if (json.is_number_float()) {
        const double value = json.get<double>();
        if (value != std::trunc(value)) return WarnMismatch(path, "a whole number", json), false;
        // kMax + 1 is a power of two, exact as a double, unlike kMax itself for 64-bit types.
        if (value < static_cast<double>(kMin) || value >= static_cast<double>(kMax) + 1.0) {
            return WarnOutOfRange(path, json, allowed()), false;
        }
        out = static_cast<T>(value);
        return true;
    }
    return WarnMismatch(path, "an integer", json), false;
}

/// Reads `json` into `out`. On any mismatch `out` is left exactly as it was, a
/// warning names the path, and false is returned.
template <typename T>
bool ReadValue(const OrderedJson& json, T& out, const FieldPath& path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) return WarnMismatch(path, "true or false", json), false;
        out = json.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadInteger(json, raw, path)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(json, out, path);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) return WarnMismatch(path, "a number", json), false;
        const double value = json.get<double>();
        if constexpr (std::is_same_v<T, float>) {
            // Halfway between the largest float and the next power of two: beyond
            // it a double no longer rounds to a finite float (3.4028235e+38 still does).
            constexpr double kFloatOverflow = 0x1.ffffffp+127;
            if (std::abs(value) >= kFloatOverflow) return WarnOutOfRange(path, json, "a finite float"), false;
        }
        out = static_cast<T>(value);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) return WarnMismatch(path, "a string", json), false;
        out = json.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) return WarnMismatch(path, "an array", json), false;
        T result;
        result.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename T::value_type element{};
            if (!ReadValue(json[i], element, path.Element(i))) return false;
            result.push_back(std::move(element));
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsStdArray<T>::value) {
        constexpr std::size_t kSize = std::tuple_size_v<T>;
        if (!json.is_array() || json.size() != kSize) {
            return WarnMismatch(path, "an array of " + std::to_string(kSize), json), false;
        }
        T result = out;
        for (std::size_t i = 0; i < kSize; ++i) {
            if (!ReadValue(json[i], result[i], path.Element(i))) return false;
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (!json.is_object()) return WarnMismatch(path, "an object", json), false;
        T result;
        for (const auto& [key, value] : json.items()) {
            typename T::mapped_type element{};
            if (!ReadValue(value, element, path.Field(key))) return false;
            result.emplace(key, std::move(element));
        }
        out = std::move(result);
        return true;
    } else if constexpr (Record<T>) {
        if (!json.is_object()) return WarnMismatch(path, "an object", json), false;
        SrJsonReadFields(json, out, path);
        return true;
    } else if constexpr (ForeignConvertible<T>) {
        try {
            out = json.template get<T>();
            return true;
        } catch (const nlohmann::json::exception&) {
            return WarnMismatch(path, "a value of its own form", json), false;
        }
    } else {
        static_assert(kAlwaysFalse<T>, "this type has no JSON form: declare it with SR_JSON_RECORD");
    }
}

template <typename T>
OrderedJson WriteValue(const T& value, const FieldPath& path) {
    if constexpr (std::is_same_v<T, bool>) {
        return OrderedJson(value);
    } else if constexpr (std::is_enum_v<T>) {
        return OrderedJson(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return OrderedJson(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            WarnNotFinite(path, static_cast<double>(value));
            return OrderedJson(0.0);
        }
        if constexpr (std::is_same_v<T, float>) return OrderedJson(ShortestDecimal(value));
        return OrderedJson(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return OrderedJson(value);
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
        OrderedJson array = OrderedJson::array();
        std::size_t i = 0;
        for (const auto& element : value) {
            // Named type: a vector<bool> element is a proxy, not a bool.
            array.push_back(WriteValue<typename T::value_type>(element, path.Element(i++)));
        }
        return array;
    } else if constexpr (IsStringMap<T>::value) {
        OrderedJson object = OrderedJson::object();
        for (const auto& [key, element] : value) object[key] = WriteValue(element, path.Field(key));
        return object;
    } else if constexpr (Record<T>) {
        OrderedJson object = OrderedJson::object();
        SrJsonWriteFields(object, value, path);
        return object;
    } else if constexpr (ForeignConvertible<T>) {
        return OrderedJson(value);
    } else {
        static_assert(kAlwaysFalse<T>, "this type has no JSON form: declare it with SR_JSON_RECORD");
    }
}

template <typename T>
void WriteField(OrderedJson& object, std::string_view name, const T& value, const FieldPath& parent) {
    object[std::string(name)] = WriteValue(value, parent.Field(name));
}

template <typename T>
void ReadField(const OrderedJson& object, std::string_view name, T& value, const FieldPath& parent) {
    const auto found = object.find(name);
    if (found != object.end()) ReadValue(*found, value, parent.Field(name));
}

}  // namespace json_detail

/// The JSON value of a record (or of any supported value). `context` names it in
/// warnings about fields that could not be written as they are.
template <typename T>
OrderedJson ToJsonValue(const T& value, std::string_view context = {}) {
    return json_detail::WriteValue(value, json_detail::FieldPath{nullptr, context});
}

/// Compact JSON text of a record, fields in declaration order.
template <typename T>
std::string ToJson(const T& value, std::string_view context = {}) {
    return json_detail::Dump(ToJsonValue(value, context), context);
}

/// Reads a JSON object into `record`, field by field (see the rules above).
/// Returns false, leaving `record` untouched and logging an error naming
/// `context`, when `json` is not an object.
template <json_detail::Record T>
bool FromJsonValue(const OrderedJson& json, T& record, std::string_view context = {}) {
    if (!json.is_object()) {
        json_detail::ErrorRecordText(context,
                                     std::string("expected a JSON object, found ") + json.type_name());
        return false;
    }
    SrJsonReadFields(json, record, json_detail::FieldPath{nullptr, context});
    return true;
}

/// Parses stored or received JSON text. A text that is not JSON only because of
/// values JSON cannot hold (NaN, Infinity, 1e999, bytes that are not UTF-8) is
/// read with those values as null, with a warning naming `context`, so one bad
/// value costs its own field and not the whole record. Anything else that does
/// not parse gives a discarded value.
OrderedJson ParseJsonText(std::string_view text, std::string_view context = {});

/// Parses `text` and reads it into `record`. Returns false, leaving `record`
/// untouched and logging an error naming `context`, when the text is not JSON
/// or not a JSON object.
template <json_detail::Record T>
bool FromJson(std::string_view text, T& record, std::string_view context = {}) {
    const OrderedJson json = ParseJsonText(text, context);
    if (json.is_discarded()) {
        json_detail::ErrorRecordText(context, "the text is not valid JSON");
        return false;
    }
    return FromJsonValue(json, record, context);
}

}  // namespace sr

// clang-format off
// Calls macro(x) for every further argument (up to 256 of them).
#define SR_JSON_PARENS ()
#define SR_JSON_EXPAND(...) SR_JSON_EXPAND4(SR_JSON_EXPAND4(SR_JSON_EXPAND4(SR_JSON_EXPAND4(__VA_ARGS__))))
#define SR_JSON_EXPAND4(...) SR_JSON_EXPAND3(SR_JSON_EXPAND3(SR_JSON_EXPAND3(SR_JSON_EXPAND3(__VA_ARGS__))))
#define SR_JSON_EXPAND3(...) SR_JSON_EXPAND2(SR_JSON_EXPAND2(SR_JSON_EXPAND2(SR_JSON_EXPAND2(__VA_ARGS__))))
#define SR_JSON_EXPAND2(...) SR_JSON_EXPAND1(SR_JSON_EXPAND1(SR_JSON_EXPAND1(SR_JSON_EXPAND1(__VA_ARGS__))))
#define SR_JSON_EXPAND1(...) __VA_ARGS__
#define SR_JSON_FOR_EACH(macro, ...) __VA_OPT__(SR_JSON_EXPAND(SR_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define SR_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(SR_JSON_FOR_EACH_AGAIN SR_JSON_PARENS(macro, __VA_ARGS__))
#define SR_JSON_FOR_EACH_AGAIN() SR_JSON_FOR_EACH_STEP

#define SR_JSON_WRITE_FIELD(field) ::sr::json_detail::WriteField(srJson, #field, srRecord.field, srPath);
#define SR_JSON_READ_FIELD(field) ::sr::json_detail::ReadField(srJson, #field, srRecord.field, srPath);

#define SR_JSON_RECORD_FUNCTIONS(Prefix, Type, ...)                                                          \
    Prefix void SrJsonWriteFields(::sr::OrderedJson& srJson, const Type& srRecord,                           \
                                  const ::sr::json_detail::FieldPath& srPath) {                              \
        SR_JSON_FOR_EACH(SR_JSON_WRITE_FIELD, __VA_ARGS__)                                                   \
    }                                                                                                        \
    Prefix void SrJsonReadFields(const ::sr::OrderedJson& srJson, Type& srRecord,                            \
                                 const ::sr::json_detail::FieldPath& srPath) {                               \
        SR_JSON_FOR_EACH(SR_JSON_READ_FIELD, __VA_ARGS__)                                                    \
    }                                                                                                        \
    Prefix void to_json(::sr::OrderedJson& json, const Type& record) { json = ::sr::ToJsonValue(record); }  \
    Prefix void from_json(const ::sr::OrderedJson& json, Type& record) { ::sr::FromJsonValue(json, record); }

/// Gives a plain record its JSON form: the record type, then its fields in the
/// order they are to be written. Place it at namespace scope, in the record's namespace.
#define SR_JSON_RECORD(Type, ...) SR_JSON_RECORD_FUNCTIONS(inline, Type, __VA_ARGS__)

/// The same for a class template: SR_JSON_RECORD_TEMPLATE(template <typename T>, Wrapper<T>, array)
#define SR_JSON_RECORD_TEMPLATE(TemplateHead, Type, ...) SR_JSON_RECORD_FUNCTIONS(TemplateHead, Type, __VA_ARGS__)
// clang-format on
