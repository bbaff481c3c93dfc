/*
 * Maps host names to fixed 11-byte FAT names and keeps them distinct within a folder. MapShortName
 * cleans and splits one name through MapParts and CopyNameField; AssignShortNames does so for the
 * whole list and then gives the repeats a tail with WithTail. Results stay in input order, so a
 * short name has the same index as its host name.
 */
#include "tools/pellow/src/short_name.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr int kNameWidth = 8;
constexpr int kExtensionWidth = 3;
constexpr std::uint8_t kDeletedMark = 0xE5;
constexpr std::uint8_t kDeletedMarkStandIn = 0x05;

// Bytes from $80 up pass, so a UTF-8 letter of two bytes takes two places in the field.
bool FatAllows(unsigned char c) {
    if (c < 0x20 || c == 0x7F || c == ' ') return false;
    return std::string_view("\"*+,/:;<=>?[\\]|").find(static_cast<char>(c)) == std::string_view::npos;
}

std::string UpperFatCharacters(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z') c = static_cast<char>(byte - 'a' + 'A');
        else if (c != '.' && !FatAllows(byte)) c = '_';
    }
    return result;
}

ShortName MapParts(std::string_view hostName) {
    const std::size_t lastDot = hostName.rfind('.');
    std::string_view base = hostName;
    std::string_view extension;
    if (lastDot != std::string_view::npos) {
        base = hostName.substr(0, lastDot);
        extension = hostName.substr(lastDot + 1);
    }
    ShortName name;
    // Dots left inside the base end it early: "a.b.txt" has the base "A.B", which is stored as "A"
    // with the extension "TXT".
    CopyNameField(name.data(), UpperFatCharacters(base), kNameWidth);
    CopyNameField(name.data() + kNameWidth, UpperFatCharacters(extension), kExtensionWidth);
    return name;
}

// The tail follows a short base and overwrites the end of a long one: with 1, "A" gives "A~1" and
// "LONGNAME" gives "LONGNA~1"; with 10 it gives "LONGN~10". The extension is kept.
ShortName WithTail(const ShortName& name, int number) {
    const std::string tail = "~" + std::to_string(number);
    int baseLength = kNameWidth;
    while (baseLength > 0 && name[baseLength - 1] == ' ') --baseLength;
    const int kept = std::min(baseLength, kNameWidth - static_cast<int>(tail.size()));
    ShortName result = name;
    std::fill(result.begin(), result.begin() + kNameWidth, ' ');
    std::copy(name.begin(), name.begin() + kept, result.begin());
    std::copy(tail.begin(), tail.end(), result.begin() + kept);
    return result;
}

}  // namespace

void CopyNameField(std::uint8_t* field, std::string_view source, int width) {
    std::size_t next = 0;
    for (int i = 0; i < width; ++i) {
        // Once a dot is met, next stays on it, so the rest of the field is filled with spaces.
        if (next < source.size() && source[next] != '.') field[i] = static_cast<std::uint8_t>(source[next++]);
        else field[i] = ' ';
    }
}

ShortName MapShortName(std::string_view hostName) {
    ShortName name = MapParts(hostName);
    // Spaces in the host name are '_' by now, so a space here means an empty base.
    if (name[0] == ' ') {
        // Blank base: the name starts with a dot. Drop the leading dots, as Windows does.
        const std::size_t firstNonDot = hostName.find_first_not_of('.');
        name = firstNonDot == std::string_view::npos ? MapParts("_") : MapParts(hostName.substr(firstNonDot));
    }
    // FAT marks a deleted entry with $E5 in this place.
    if (name[0] == kDeletedMark) name[0] = kDeletedMarkStandIn;
    return name;
}

std::vector<ShortName> AssignShortNames(const std::vector<std::string>& hostNames) {
    std::vector<ShortName> names;
    names.reserve(hostNames.size());
    std::set<ShortName> taken;
    std::vector<std::size_t> repeats;
    for (const std::string& hostName : hostNames) {
        names.push_back(MapShortName(hostName));
        if (!taken.insert(names.back()).second) repeats.push_back(names.size() - 1);
    }
    // Tails are handed out after every plain name is known, so a tail never takes the name of
    // a later entry. Each plain name continues its numbering where it left off.
    std::map<ShortName, int> lastTail;
    // Three names that map to "A" become "A", "A~1" and "A~2"; a number whose name is already
    // taken is passed over.
    for (std::size_t index : repeats) {
        int& number = lastTail[names[index]];
        ShortName candidate;
        do candidate = WithTail(names[index], ++number);
        while (!taken.insert(candidate).second);
        names[index] = candidate;
    }
    return names;
}
