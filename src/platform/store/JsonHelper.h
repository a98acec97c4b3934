#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/JsonRecord.h"

namespace sr {

/// Stored lists travel as an object with one field, {"array":[...]}, because
/// the record serializer writes objects only.
class JsonHelper {
public:
    template <typename T>
    struct Wrapper {
        std::vector<T> array;
    };

    /// The wrapper JSON of `array`: {"array":[...]}, each element in its own JSON form.
    template <typename T>
    static std::string ArrayToJsonObject(const std::vector<T>& array) {
        return ToJson(Wrapper<T>{array});
    }

    /// The `array` of wrapper JSON; empty (with the reader's error or warning
    /// logged under `context`) when the text is not such an object.
    template <typename T>
    static std::vector<T> GetJsonArray(std::string_view json, std::string_view context = "JsonHelper") {
        Wrapper<T> wrapper;
        FromJson(json, wrapper, context);
        return wrapper.array;
    }
};

SR_JSON_RECORD_TEMPLATE(template <typename T>, JsonHelper::Wrapper<T>, array)

}  // namespace sr
