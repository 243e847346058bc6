// DOS names: 8.3, the characters DOS allows, upper case as DOS compares.
#include <string>
#include <string_view>

#include "platform/dos_fs_host.h"

namespace vermala::dos_host {

namespace {

constexpr std::string_view kForbiddenNameChars = " \"*+,/:;<=>?[\\]|";

}  // namespace

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperName(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Upper(c);
    return out;
}

namespace {

bool NameCharAllowed(char c, bool wildcards) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) return false;
    if (wildcards && (c == '*' || c == '?')) return true;
    return kForbiddenNameChars.find(c) == std::string_view::npos;
}


}  // namespace

bool CheckDosName(std::string_view name, bool wildcards, std::string* normal) {
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (ext.find('.') != std::string_view::npos) return false;
    for (char c : base)
        if (!NameCharAllowed(c, wildcards)) return false;
    for (char c : ext)
        if (!NameCharAllowed(c, wildcards)) return false;
    if (normal != nullptr) *normal = ext.empty() ? std::string(base) : std::string(name);
    return true;
}

// A host name DOS can list: a valid name in its canonical form (no trailing dot).
bool IsListableHostName(std::string_view name) {
    std::string normal;
    return CheckDosName(name, false, &normal) && normal == name;
}
}  // namespace vermala::dos_host
