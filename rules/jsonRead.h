// Checked reads of saved JSON: a value of the wrong type reads as "absent" instead of throwing,
// so a damaged file can be refused with a reason rather than taking the game down.
#pragma once
#include <cmath>
#include <climits>

#include <nlohmann/json.hpp>

namespace sol::jsonread {

// An integer, or a number with no fraction that fits an int (a hand-edited "3.0").
inline bool asInt(const nlohmann::json& v, int& out) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() ? v.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)
                                   : (v.get<long long>() < INT_MIN || v.get<long long>() > INT_MAX))
            return false;
        out = v.get<int>();
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

// The member `key` of object o, or nullptr.
inline const nlohmann::json* member(const nlohmann::json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

inline bool intMember(const nlohmann::json& o, const char* key, int& out) {
    const nlohmann::json* m = member(o, key);
    return m && asInt(*m, out);
}

inline bool boolMember(const nlohmann::json& o, const char* key, bool& out) {
    const nlohmann::json* m = member(o, key);
    if (!m || !m->is_boolean()) return false;
    out = m->get<bool>();
    return true;
}

inline bool stringMember(const nlohmann::json& o, const char* key, std::string& out) {
    const nlohmann::json* m = member(o, key);
    if (!m || !m->is_string()) return false;
    out = m->get<std::string>();
    return true;
}

}  // namespace sol::jsonread
